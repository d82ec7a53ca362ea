#pragma once

#include <QString>
#include <cstdint>

class QImage;

// The five row filters of the PNG format.
enum class TPngFilter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

struct TPngOptions {
  int Level = 1;                       // zlib's compression level
  TPngFilter Filter = TPngFilter::Up;  // the same for every row
  int Threads = 0;                     // 0: one per core
  int BandRows = 0;                    // rows deflated as one piece; 0: about 1 MB of them
};

// Writes an 8-bit RGB PNG of an RGB32 or premultiplied ARGB32 image, its alpha dropped
// (premultiplied colours stay as over black), through a temporary file that replaces
// fileName only when complete. Horizontal bands are
// filtered and deflated on several threads and joined as one zlib stream; only a few
// compressed bands are held at a time. False when the image is of another format or the
// file cannot be written.
bool WritePng(const QImage& image, const QString& fileName, const TPngOptions& options = {});
