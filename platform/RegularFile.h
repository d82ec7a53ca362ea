// Reading a whole file that the program takes from its folder (documents, settings,
// language, city and ticker files) without trusting what stands at the path: only a
// regular file, or a link to one, of at most a bound is read. A FIFO, a device, a socket
// or a folder is never read, and a FIFO is never opened in a way that could wait for a
// writer; the kind and the size are checked on the path and again on the opened file, so
// a file swapped in between is caught as well.
#pragma once

#include <QByteArray>
#include <QString>

enum class TFileReadStatus {
  Read,
  Missing,     // nothing at the path, or a link that leads nowhere
  Unreadable,  // anything else that is not a regular file of at most the bound
};

struct TFileRead {
  TFileReadStatus Status = TFileReadStatus::Missing;
  QByteArray Bytes;  // the whole file when Read, else empty
  // Unless Read: "Cannot open "<path>": <why>", the why being the system's text or "it is
  // a folder", "it is not a regular file", "it is larger than <bound> bytes".
  QString Error;
  bool Folder = false;  // Unreadable because the path names a folder
};

TFileRead ReadRegularFile(const QString& path, qint64 maxBytes);
