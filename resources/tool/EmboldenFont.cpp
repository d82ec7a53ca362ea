// Writes a copy of a TrueType font with emboldened outlines: embolden_font INPUT OUTPUT.
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "resources/BoldOutlines.h"

// Exits with 2 on wrong usage and with 1 when reading, emboldening or writing fails, so a build
// step can stop.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
    return 2;
  }
  QFile input(QFile::decodeName(argv[1]));
  if (!input.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  const QByteArray bold = EmboldenedFace(input.readAll());
  if (bold.isEmpty()) {
    std::fprintf(stderr, "%s: %s has no TrueType outlines to embolden\n", argv[0], argv[1]);
    return 1;
  }
  // QSaveFile writes to a temporary file that commit() renames into place. A short write skips
  // commit(), so an existing OUTPUT stays as it was.
  QSaveFile output(QFile::decodeName(argv[2]));
  if (!output.open(QIODevice::WriteOnly) || output.write(bold) != bold.size() || !output.commit()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
