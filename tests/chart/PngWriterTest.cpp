#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

#include "chart/render/PngWriter.h"
#include "tests/AddressSpaceLimit.h"
#include "tests/FileSizeLimit.h"

namespace {

// Gradients, hard edges and noise, some of it translucent, so that every filter has
// something to predict and to miss.
QImage Pattern(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  uint32_t seed = 12345u + uint32_t(width) * 31u + uint32_t(height);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int alpha = (x / 3 + y) % 4 == 0 ? int(seed >> 24) : 255;
      const int r = (x * 7 + y) & 255, g = (x / 4 % 2) * 200 + (y & 31), b = int(seed >> 16) & 255;
      line[x] = format == QImage::Format_RGB32 ? qRgb(r, g, b)
                                                : qPremultiply(qRgba(r, g, b, alpha));
    }
  }
  return image;
}

// What the file must hold: the stored colour bytes, opaque.
QImage Expected(const QImage& image) {
  QImage copy = image.copy();
  for (int y = 0; y < copy.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
    for (int x = 0; x < copy.width(); ++x) line[x] |= 0xFF000000u;
  }
  copy.reinterpretAsFormat(QImage::Format_RGB32);
  return copy;
}

// The first pixel that differs, as text; empty when all are equal.
std::string FirstDifference(const QImage& decoded, const QImage& expected) {
  if (decoded.size() != expected.size()) return "sizes differ";
  const QImage a = decoded.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != expected.pixel(x, y))
        return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixel(x, y)) +
               " instead of " + std::to_string(expected.pixel(x, y));
  return {};
}

uint32_t BigEndian(const uchar* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The file checked as strictly as the format allows, where decoders only warn: every
// chunk's checksum, IHDR first and IEND last, and the joined IDAT data one zlib stream
// whose checksum holds, of a filter byte and three bytes a pixel for each row. Empty
// when all is well.
std::string StreamFault(const QString& path, int width, int height) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "unreadable";
  const QByteArray bytes = file.readAll();
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  if (bytes.size() < 8 || bytes.left(8) != QByteArray("\x89PNG\r\n\x1A\n", 8)) return "no signature";
  QByteArray idat;
  QList<QByteArray> types;
  for (qsizetype at = 8; at < bytes.size();) {
    if (bytes.size() - at < 12) return "a chunk cut short";
    const uint32_t length = BigEndian(data + at);
    if (qsizetype(length) > bytes.size() - at - 12) return "a chunk longer than the file";
    const QByteArray type = bytes.mid(at + 4, 4);
    if (uint32_t(crc32(0, data + at + 4, length + 4)) != BigEndian(data + at + 8 + length))
      return "checksum of " + type.toStdString();
    if (type == "IDAT") idat += bytes.mid(at + 8, length);
    types << type;
    at += 12 + length;
  }
  if (types.isEmpty() || types.first() != "IHDR" || types.last() != "IEND") return "chunk order";
  std::vector<uchar> rows(size_t(height) * (size_t(width) * 3 + 1) + 1);
  uLongf size = uLongf(rows.size());
  const int result = uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(idat.constData()), uLong(idat.size()));
  if (result != Z_OK) return "zlib stream: " + std::to_string(result);
  if (size != rows.size() - 1) return "inflated to " + std::to_string(size) + " bytes";
  return {};
}

class PngWriterTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir;
};

TEST_F(PngWriterTest, RoundTripsEverySizeFilterLevelAndBanding) {
  struct TCase {
    int Width, Height;
    QImage::Format Format;
    TPngOptions Options;
  };
  using F = TPngFilter;
  const TCase cases[] = {
      {1, 1, QImage::Format_ARGB32_Premultiplied, {1, F::Up, 0, 0}},
      {2, 3, QImage::Format_RGB32, {1, F::Sub, 0, 0}},
      // Bands of a row or a few, one thread or more than bands: the joins of the stream.
      {17, 9, QImage::Format_ARGB32_Premultiplied, {1, F::Up, 3, 2}},
      {5, 40, QImage::Format_ARGB32_Premultiplied, {1, F::Paeth, 4, 1}},
      {64, 33, QImage::Format_RGB32, {1, F::Average, 2, 5}},
      {31, 12, QImage::Format_ARGB32_Premultiplied, {0, F::None, 8, 4}},
      {300, 70, QImage::Format_ARGB32_Premultiplied, {9, F::Paeth, 3, 7}},
      {300, 70, QImage::Format_RGB32, {6, F::Sub, 1, 0}},
      {1, 50, QImage::Format_RGB32, {1, F::Average, 0, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " filter " +
                 std::to_string(int(c.Options.Filter)) + " level " + std::to_string(c.Options.Level));
    const QImage image = Pattern(c.Width, c.Height, c.Format);
    const QString path = Path("pattern.png");
    ASSERT_TRUE(WritePng(image, path, c.Options));
    EXPECT_EQ(StreamFault(path, c.Width, c.Height), "");
    QImage decoded;
    ASSERT_TRUE(decoded.load(path, "PNG"));
    EXPECT_FALSE(decoded.hasAlphaChannel());
    EXPECT_EQ(FirstDifference(decoded, Expected(image)), "");
  }
}

// ImageMagick decodes it strictly and finds the same pixels as in Qt's own file.
TEST_F(PngWriterTest, ImageMagickReadsTheSamePixelsAsFromQtsWriter) {
  const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
  if (identify.isEmpty()) GTEST_SKIP() << "ImageMagick's identify is not installed";
  auto describe = [&](const QString& path) {
    QProcess process;
    process.start(identify, {QStringLiteral("-regard-warnings"), QStringLiteral("-format"),
                             QStringLiteral("%w %h %[channels] %#"), path});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
  };
  for (const TPngOptions& options : {TPngOptions{1, TPngFilter::Up, 3, 4}, TPngOptions{6, TPngFilter::Paeth, 2, 1}}) {
    const QImage image = Pattern(123, 45, QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(WritePng(image, Path("ours.png"), options));
    ASSERT_TRUE(Expected(image).save(Path("qt.png"), "PNG"));
    const std::string ours = describe(Path("ours.png"));
    EXPECT_EQ(ours.substr(0, 7), "123 45 ");
    EXPECT_EQ(ours, describe(Path("qt.png")));
  }
}

TEST_F(PngWriterTest, RefusesWhatItCannotWriteAndReplacesAFile) {
  const QImage image = Pattern(20, 10, QImage::Format_ARGB32_Premultiplied);
  // Images it does not take, each refused before a file is made.
  EXPECT_FALSE(WritePng(QImage(), Path("null.png")));
  EXPECT_FALSE(WritePng(image.convertToFormat(QImage::Format_RGB888), Path("rgb888.png")));
  EXPECT_FALSE(WritePng(image.convertToFormat(QImage::Format_ARGB32), Path("argb.png")));
  EXPECT_FALSE(WritePng(image, Path("level.png"), TPngOptions{10, TPngFilter::Up, 0, 0}));
  EXPECT_FALSE(WritePng(image, Path("filter.png"), TPngOptions{1, TPngFilter(5), 0, 0}));
  for (const char* name : {"null.png", "rgb888.png", "argb.png", "level.png", "filter.png"})
    EXPECT_FALSE(QFile::exists(Path(name))) << name;
  // Places where no file can go.
  EXPECT_FALSE(WritePng(image, dir.path()));
  EXPECT_FALSE(WritePng(image, Path("missing/image.png")));
  // A full disk shows only when the bytes are written.
  if (QFile::exists(QStringLiteral("/dev/full"))) {
    EXPECT_FALSE(WritePng(image, QStringLiteral("/dev/full")));
  }

  QFile old(Path("image.png"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(100000, 'x'));
  old.close();
  ASSERT_TRUE(WritePng(image, Path("image.png")));
  QImage decoded;
  ASSERT_TRUE(decoded.load(Path("image.png"), "PNG"));
  EXPECT_EQ(FirstDifference(decoded, Expected(image)), "");
}

// An export cut short part-way (here by a cap on the file size, as a full disk would)
// leaves the image written before as it was, and nothing beside it; so does one that
// cannot replace it. Names of 255 bytes are written.
TEST_F(PngWriterTest, AFailedWriteKeepsTheEarlierImage) {
  const QString name = QString(251, u'c') + ".png";
  ASSERT_EQ(QFile::encodeName(name).size(), 255);
  const QString path = dir.filePath(name);
  ASSERT_TRUE(WritePng(Pattern(20, 10, QImage::Format_ARGB32_Premultiplied), path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray good = file.readAll();
  file.close();
  // The noise does not deflate below the cap.
  const QImage large = Pattern(600, 400, QImage::Format_RGB32);
  for (const int threads : {1, 4}) {
    const TFileSizeLimit limit(64 * 1024);
    EXPECT_FALSE(WritePng(large, path, TPngOptions{1, TPngFilter::Up, threads, 20})) << threads;
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), good);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
  ASSERT_TRUE(WritePng(large, path));
  EXPECT_EQ(StreamFault(path, 600, 400), "");
}

// Where no thread can start (here: too little address space for a thread's stack), the
// calling thread encodes it all.
TEST_F(PngWriterTest, WritesOnTheCallingThreadWhereNoThreadStarts) {
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
  GTEST_SKIP() << "the sanitizer's own threads need address space of their own";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QImage image = Pattern(300, 200, QImage::Format_ARGB32_Premultiplied);
  const QString path = Path("limited.png");
  EXPECT_EXIT(
      {
        LimitAddressSpaceTo(int64_t(6) << 20);
        const bool written = WritePng(image, path, TPngOptions{1, TPngFilter::Up, 4, 10});
        // The child runs in a folder of its own: it checks the file itself.
        QImage decoded;
        const bool sound = written && StreamFault(path, 300, 200).empty() && decoded.load(path, "PNG") &&
                           FirstDifference(decoded, Expected(image)).empty();
        dir.remove();
        std::_Exit(sound ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
