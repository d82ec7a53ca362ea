#include "resources/Icons.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>

#include "resources/Resources.h"

// Resources in a static library are linked in only when something refers to them.
static void InitIconResources() {
  static const bool initialized = [] {
    Q_INIT_RESOURCE(morvalith);
    return true;
  }();
  (void)initialized;
}

namespace {

constexpr std::array kCursors{
    TCursorSpec{"Hand_Cursor", 11, 2},
    TCursorSpec{"Drag_Cursor", 15, 17},
    TCursorSpec{"Draw_Cursor", 15, 15},
    TCursorSpec{"Size_Cursor", 15, 15},
    TCursorSpec{"Size_Vertical_Cursor", 15, 15},
    TCursorSpec{"Size_Horizontal_Cursor", 15, 15},
};

constexpr std::array kRendererIcons{
    // Zodiac signs over the zodiac band.
    TIconSpec{"Aries", 48, 48, true}, TIconSpec{"Taurus", 48, 48, true},
    TIconSpec{"Gemini", 48, 48, true}, TIconSpec{"Cancer", 48, 48, true},
    TIconSpec{"Leo", 48, 48, true}, TIconSpec{"Virgo", 48, 48, true},
    TIconSpec{"Libra", 48, 48, true}, TIconSpec{"Scorpio", 48, 48, true},
    TIconSpec{"Sagittarius", 48, 48, true}, TIconSpec{"Capricorn", 48, 48, true},
    TIconSpec{"Aquarius", 48, 48, true}, TIconSpec{"Pisces", 48, 48, true},
    // Planet glyphs on the cosmogram lanes and the cycle badges.
    TIconSpec{"Quote", 16, 16, true}, TIconSpec{"Sun", 16, 16, true},
    TIconSpec{"Earth", 16, 16, true}, TIconSpec{"Moon", 16, 16, true},
    TIconSpec{"Mercury", 16, 16, true}, TIconSpec{"Venus", 16, 16, true},
    TIconSpec{"Mars", 16, 16, true}, TIconSpec{"Ceres", 16, 16, true},
    TIconSpec{"Jupiter", 16, 16, true}, TIconSpec{"Saturn", 16, 16, true},
    TIconSpec{"Uranus", 16, 16, true}, TIconSpec{"Neptune", 16, 16, true},
    TIconSpec{"Pluto", 16, 16, true}, TIconSpec{"Eris", 16, 16, true},
    TIconSpec{"Summary", 16, 16, true}, TIconSpec{"Average", 16, 16, true},
    // Planet pictures on price cells: circle views, then the other views.
    TIconSpec{"SunIcon", 19, 19, false}, TIconSpec{"EarthIcon", 16, 16, false},
    TIconSpec{"MoonIcon", 16, 16, false}, TIconSpec{"MercuryIcon", 16, 16, false},
    TIconSpec{"VenusIcon", 16, 16, false}, TIconSpec{"MarsIcon", 16, 16, false},
    TIconSpec{"CeresIcon", 16, 16, false}, TIconSpec{"JupiterIcon", 16, 16, false},
    TIconSpec{"SaturnIcon", 16, 16, false}, TIconSpec{"UranusIcon", 16, 16, false},
    TIconSpec{"NeptuneIcon", 16, 16, false}, TIconSpec{"PlutoIcon", 16, 16, false},
    TIconSpec{"ErisIcon", 16, 16, false},
    TIconSpec{"SunIconOdd", 19, 19, false}, TIconSpec{"EarthIconOdd", 17, 17, false},
    TIconSpec{"MoonIconOdd", 17, 17, false}, TIconSpec{"MercuryIconOdd", 17, 17, false},
    TIconSpec{"VenusIconOdd", 17, 17, false}, TIconSpec{"MarsIconOdd", 17, 17, false},
    TIconSpec{"CeresIconOdd", 17, 17, false}, TIconSpec{"JupiterIconOdd", 17, 17, false},
    TIconSpec{"SaturnIconOdd", 17, 17, false}, TIconSpec{"UranusIconOdd", 17, 17, false},
    TIconSpec{"NeptuneIconOdd", 17, 17, false}, TIconSpec{"PlutoIconOdd", 17, 17, false},
    TIconSpec{"ErisIconOdd", 17, 17, false},
    // Moon phases of date cells.
    TIconSpec{"NewMoonIcon", 16, 16, true}, TIconSpec{"WaxingCrescentIcon", 16, 16, true},
    TIconSpec{"FirstQuarterIcon", 16, 16, true}, TIconSpec{"WaxingGibbousIcon", 16, 16, true},
    TIconSpec{"FullMoonIcon", 16, 16, true}, TIconSpec{"WaningGibbousIcon", 16, 16, true},
    TIconSpec{"LastQuarterIcon", 16, 16, true}, TIconSpec{"WaningCrescentIcon", 16, 16, true},
    // Aspect discs.
    TIconSpec{"Semisextile", 16, 16, true}, TIconSpec{"Semisquare", 16, 16, true},
    TIconSpec{"Sextile", 16, 16, true}, TIconSpec{"Quadrature", 16, 16, true},
    TIconSpec{"Trine", 16, 16, true}, TIconSpec{"Sesquisquare", 16, 16, true},
    TIconSpec{"Quincunx", 16, 16, true}, TIconSpec{"Opposition", 16, 16, true},
    // Moon panel.
    TIconSpec{"NewMoon", 40, 40, false}, TIconSpec{"WaxingCrescent", 40, 40, false},
    TIconSpec{"FirstQuarter", 40, 40, false}, TIconSpec{"WaxingGibbous", 40, 40, false},
    TIconSpec{"FullMoon", 40, 40, false}, TIconSpec{"WaningGibbous", 40, 40, false},
    TIconSpec{"LastQuarter", 40, 40, false}, TIconSpec{"WaningCrescent", 40, 40, false},
    TIconSpec{"SolarEclipse", 40, 40, false}, TIconSpec{"LunarEclipse", 40, 40, false},
    // View buttons; the polygon layouts are tinted with the button text colour.
    TIconSpec{"CircleOf12", 34, 34, false}, TIconSpec{"CircleOf24", 34, 34, false},
    TIconSpec{"CircleOf36", 34, 34, false}, TIconSpec{"SquareOf4", 34, 34, false},
    TIconSpec{"SquareOf9", 34, 34, false}, TIconSpec{"PermanentSquare", 34, 34, false},
    TIconSpec{"Tetragon", 34, 34, true}, TIconSpec{"Pentagon", 34, 34, true},
    TIconSpec{"Hexagon", 34, 34, true}, TIconSpec{"Septagon", 34, 34, true},
    TIconSpec{"Octagon", 34, 34, true},
    // Figure buttons, tinted with the figure colours; the locator keeps its own.
    TIconSpec{"TriangleFigure", 34, 34, true}, TIconSpec{"SquareFigure", 34, 34, true},
    TIconSpec{"PentagonFigure", 34, 34, true}, TIconSpec{"HexagonFigure", 34, 34, true},
    TIconSpec{"SeptagonFigure", 34, 34, true}, TIconSpec{"OctagonFigure", 34, 34, true},
    TIconSpec{"NonagonFigure", 34, 34, true}, TIconSpec{"DecagonFigure", 34, 34, true},
    TIconSpec{"VectorsFigure", 34, 34, true}, TIconSpec{"LocatorFigure", 34, 34, false},
    TIconSpec{"VortexFigure", 34, 34, true},
    // Locator discs.
    TIconSpec{"Bull", 35, 35, false}, TIconSpec{"Bear", 35, 35, false},
    // Price kinds of a ticker's quote, tinted with the text colour.
    TIconSpec{"BullOpeningPrice", 16, 16, true}, TIconSpec{"BullHighestPrice", 16, 16, true},
    TIconSpec{"MedianPrice", 16, 16, true}, TIconSpec{"BullLowestPrice", 16, 16, true},
    TIconSpec{"BullClosingPrice", 16, 16, true}, TIconSpec{"BearOpeningPrice", 16, 16, true},
    TIconSpec{"BearHighestPrice", 16, 16, true}, TIconSpec{"BearLowestPrice", 16, 16, true},
    TIconSpec{"BearClosingPrice", 16, 16, true},
};

// Rendered icons by lower-case name. The painters ask for the same few icons on every
// paint; QImage is shared on copy, so a caller that changes pixels gets its own copy.
struct TIconCache {
  QMutex Mutex;
  QHash<QString, QImage> Images;
};

TIconCache& IconCache() {
  static TIconCache cache;
  return cache;
}

QImage RenderSvgAtOwnSize(const QString& path) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return QImage();
  const QSize size = renderer.defaultSize();
  if (size.isEmpty()) return QImage();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

}  // namespace

QImage LoadIcon(const QString& name) {
  if (name.isEmpty()) return QImage();
  const QString key = name.toLower();
  TIconCache& cache = IconCache();
  {
    QMutexLocker lock(&cache.Mutex);
    const auto it = cache.Images.constFind(key);
    if (it != cache.Images.constEnd()) return *it;
  }
  QImage image = LoadResourceImage(name);
  if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QMutexLocker lock(&cache.Mutex);
  cache.Images.insert(key, image);  // a miss is remembered as a null image
  return image;
}

QStringList IconNames() {
  InitIconResources();
  QStringList names;
  QDirIterator it(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("png"))
      names.append(info.completeBaseName());
  }
  names.removeDuplicates();
  names.sort(Qt::CaseInsensitive);
  return names;
}

std::span<const TCursorSpec> ChartCursors() { return kCursors; }

QCursor LoadChartCursor(const QString& name) {
  InitIconResources();
  for (const TCursorSpec& spec : kCursors) {
    if (name.compare(QLatin1String(spec.Name), Qt::CaseInsensitive) != 0) continue;
    const QImage image =
        RenderSvgAtOwnSize(QStringLiteral(":/cursors/%1.svg").arg(QLatin1String(spec.Name)));
    if (image.isNull()) break;
    return QCursor(QPixmap::fromImage(image), spec.HotX, spec.HotY);
  }
  return QCursor(Qt::ArrowCursor);
}

std::span<const TIconSpec> RendererIcons() { return kRendererIcons; }

const QStringList& RendererIconNames() {
  static const QStringList names = [] {
    QStringList result;
    for (const TIconSpec& spec : kRendererIcons) result.append(QLatin1String(spec.Name));
    return result;
  }();
  return names;
}
