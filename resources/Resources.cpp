#include "resources/Resources.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <QtDebug>

namespace {

constexpr char kNumericFontFamily[] = "DejaVu Sans Condensed";

// An uncompressed resource is used where it lies in the binary: a copy would only cost
// fresh pages at start-up, and the font database keeps the bytes for the whole run.
QByteArray ReadFont(const QString& path) {
  const QResource resource(path);
  if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Resources in a static library are not linked in unless something refers to them.
static void InitEmbeddedResources() {
  static const bool initialized = [] {
    Q_INIT_RESOURCE(morvalith);
    return true;
  }();
  (void)initialized;
}

QString NumericFontFamily() { return QString::fromLatin1(kNumericFontFamily); }

void RegisterApplicationFonts() {
  static bool registered = false;
  if (registered) return;
  if (qGuiApp == nullptr) {
    qWarning("RegisterApplicationFonts: no QGuiApplication yet");
    return;
  }
  registered = true;
  InitEmbeddedResources();

  QDirIterator it(QStringLiteral(":/fonts"), QDir::Files);
  while (it.hasNext()) {
    const QString path = it.next();
    // From memory, not by path: a font known by a path is read again by every thread
    // that first draws with it (the chart paints on several), a copy and fresh pages each.
    const QByteArray data = ReadFont(path);
    if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(data) < 0)
      qWarning("RegisterApplicationFonts: cannot register %s", qPrintable(path));
  }
  // Substitutes are tried before the system's fallbacks, so these win over fontconfig.
  QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
  QFont::insertSubstitution(QStringLiteral("Numeric Sans Serif"), NumericFontFamily());
}

namespace {

struct TIconIndex {
  QHash<QString, QString> byFileName;  // lower-case file name -> resource path
  QHash<QString, QString> byBaseName;  // lower-case name without suffix -> resource path
};

const TIconIndex& IconIndex() {
  static const TIconIndex index = [] {
    InitEmbeddedResources();
    TIconIndex result;
    QDirIterator it(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QFileInfo info(path);
      const QString suffix = info.suffix().toLower();
      if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) continue;
      result.byFileName.insert(info.fileName().toLower(), path);
      const QString base = info.completeBaseName().toLower();
      if (suffix == QLatin1String("png") || !result.byBaseName.contains(base))
        result.byBaseName.insert(base, path);
    }
    return result;
  }();
  return index;
}

}  // namespace

QImage RenderSvg(const QString& path, QSize size) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return QImage();
  if (!size.isValid() || size.isEmpty()) size = renderer.defaultSize();
  if (!size.isValid() || size.isEmpty()) return QImage();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

QImage ReadPngFile(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  if (image.isNull()) image.load(path);
  return image;
}

QImage LoadResourceImage(const QString& name, QSize size) {
  const TIconIndex& index = IconIndex();
  const QString key = name.toLower();
  QString path = index.byFileName.value(key);
  if (path.isEmpty()) path = index.byBaseName.value(key);
  if (path.isEmpty()) return QImage();

  if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) return RenderSvg(path, size);

  QImage image = ReadPngFile(path);
  if (image.isNull()) return image;
  if (size.isValid() && !size.isEmpty() && size != image.size())
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
