// Replacing a file whole or not at all. The new contents go to a temporary file in the
// target's folder, which is renamed over the target once it is complete and on disk; on
// any failure only the temporary file is removed, and the target stays as it was.
//
// The temporary name is short and does not grow with the target's, so that a target
// whose name is already near the file system's limit of 255 bytes can be replaced too.
// It starts with "." and ends with ".tmp", so no listing of the program's files (by
// extension) takes one that a crash left behind.
//
// A target that is a symbolic link is resolved: the file it points to is replaced, the
// link stays. An existing target keeps its permission bits. A target that exists but is
// not a regular file (a device) is written directly, since it cannot be replaced.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

class TAtomicFile {
 public:
  explicit TAtomicFile(const QString& path);
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~TAtomicFile();

  // Creates the temporary file; false when that is not possible (a missing or
  // unwritable folder, a target that is a folder or a read-only file).
  bool Open();
  // Where the contents are written between Open and Commit.
  QFile& File() { return FFile; }
  // Flushes and syncs what was written and renames it over the target. False, with the
  // target untouched, when any write or this step failed.
  bool Commit();
  // Drops what was written.
  void Discard();

  QString ErrorString() const { return FError; }

 private:
  bool Fail(const QString& what, int error);

  QString FPath;
  QString FTarget;
  QString FTemporary;
  QFile FFile;
  bool FDirect = false;
  QString FError;
};

// The whole of bytes as the new contents of path.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
