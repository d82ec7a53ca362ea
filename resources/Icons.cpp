/*
 * Turns icon and cursor names into images and keeps rendered icons in a cache shared by the whole
 * process. Both LoadIcon overloads look in it under its mutex, render with the mutex free, and
 * lock again to store the result; the one with a ratio starts from the plain icon, which gives it
 * the size and the fallback. WarmIcons fills the cache by the same path from another thread.
 * Functions here that read the resource tree directly register the resources first, while LoadIcon
 * leaves that to LoadResourceImage.
 */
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
#include <cmath>
#include <utility>

#include "resources/Resources.h"

// Resources in a static library are linked in only when something refers to them.
static void InitIconResources() {
  // A local static is initialised once even when several threads arrive together. The function
  // stands outside the unnamed namespace because Q_INIT_RESOURCE declares a symbol that must be
  // found at global scope.
  static const bool initialized = [] {
    Q_INIT_RESOURCE(morvalith);
    return true;
  }();
  (void)initialized;
}

namespace {

// Name, then the hot spot's x and y in pixels. LoadChartCursor builds the resource path from the
// name as spelled here, so it must match the SVG's file name, case included.
constexpr std::array kCursors{
    TChartCursor{"Hand_Cursor", 11, 2},
    TChartCursor{"Drag_Cursor", 15, 17},
    TChartCursor{"Draw_Cursor", 15, 15},
    TChartCursor{"Size_Cursor", 15, 15},
    TChartCursor{"Size_Vertical_Cursor", 15, 15},
    TChartCursor{"Size_Horizontal_Cursor", 15, 15},
};

// Name, width, height, tinted. LoadIcon does not consult these sizes: it takes them from the
// artwork, so changing a number here does not change the raster.
constexpr std::array kRendererIcons{
    // Zodiac signs over the zodiac band.
    TRendererIcon{"Aries", 48, 48, true}, TRendererIcon{"Taurus", 48, 48, true},
    TRendererIcon{"Gemini", 48, 48, true}, TRendererIcon{"Cancer", 48, 48, true},
    TRendererIcon{"Leo", 48, 48, true}, TRendererIcon{"Virgo", 48, 48, true},
    TRendererIcon{"Libra", 48, 48, true}, TRendererIcon{"Scorpio", 48, 48, true},
    TRendererIcon{"Sagittarius", 48, 48, true}, TRendererIcon{"Capricorn", 48, 48, true},
    TRendererIcon{"Aquarius", 48, 48, true}, TRendererIcon{"Pisces", 48, 48, true},
    // Planet glyphs on the cosmogram lanes and the cycle badges.
    TRendererIcon{"Quote", 16, 16, true}, TRendererIcon{"Sun", 16, 16, true},
    TRendererIcon{"Earth", 16, 16, true}, TRendererIcon{"Moon", 16, 16, true},
    TRendererIcon{"Mercury", 16, 16, true}, TRendererIcon{"Venus", 16, 16, true},
    TRendererIcon{"Mars", 16, 16, true}, TRendererIcon{"Ceres", 16, 16, true},
    TRendererIcon{"Jupiter", 16, 16, true}, TRendererIcon{"Saturn", 16, 16, true},
    TRendererIcon{"Uranus", 16, 16, true}, TRendererIcon{"Neptune", 16, 16, true},
    TRendererIcon{"Pluto", 16, 16, true}, TRendererIcon{"Eris", 16, 16, true},
    TRendererIcon{"Summary", 16, 16, true}, TRendererIcon{"Average", 16, 16, true},
    // Planet pictures on price cells: circle views, then the other views.
    TRendererIcon{"SunIcon", 19, 19, false}, TRendererIcon{"EarthIcon", 16, 16, false},
    TRendererIcon{"MoonIcon", 16, 16, false}, TRendererIcon{"MercuryIcon", 16, 16, false},
    TRendererIcon{"VenusIcon", 16, 16, false}, TRendererIcon{"MarsIcon", 16, 16, false},
    TRendererIcon{"CeresIcon", 16, 16, false}, TRendererIcon{"JupiterIcon", 16, 16, false},
    TRendererIcon{"SaturnIcon", 16, 16, false}, TRendererIcon{"UranusIcon", 16, 16, false},
    TRendererIcon{"NeptuneIcon", 16, 16, false}, TRendererIcon{"PlutoIcon", 16, 16, false},
    TRendererIcon{"ErisIcon", 16, 16, false},
    TRendererIcon{"SunIconOdd", 19, 19, false}, TRendererIcon{"EarthIconOdd", 17, 17, false},
    TRendererIcon{"MoonIconOdd", 17, 17, false}, TRendererIcon{"MercuryIconOdd", 17, 17, false},
    TRendererIcon{"VenusIconOdd", 17, 17, false}, TRendererIcon{"MarsIconOdd", 17, 17, false},
    TRendererIcon{"CeresIconOdd", 17, 17, false}, TRendererIcon{"JupiterIconOdd", 17, 17, false},
    TRendererIcon{"SaturnIconOdd", 17, 17, false}, TRendererIcon{"UranusIconOdd", 17, 17, false},
    TRendererIcon{"NeptuneIconOdd", 17, 17, false}, TRendererIcon{"PlutoIconOdd", 17, 17, false},
    TRendererIcon{"ErisIconOdd", 17, 17, false},
    // Moon phases of date cells.
    TRendererIcon{"NewMoonIcon", 16, 16, true}, TRendererIcon{"WaxingCrescentIcon", 16, 16, true},
    TRendererIcon{"FirstQuarterIcon", 16, 16, true}, TRendererIcon{"WaxingGibbousIcon", 16, 16, true},
    TRendererIcon{"FullMoonIcon", 16, 16, true}, TRendererIcon{"WaningGibbousIcon", 16, 16, true},
    TRendererIcon{"LastQuarterIcon", 16, 16, true}, TRendererIcon{"WaningCrescentIcon", 16, 16, true},
    // Aspect discs.
    TRendererIcon{"Semisextile", 16, 16, true}, TRendererIcon{"Semisquare", 16, 16, true},
    TRendererIcon{"Sextile", 16, 16, true}, TRendererIcon{"Quadrature", 16, 16, true},
    TRendererIcon{"Trine", 16, 16, true}, TRendererIcon{"Sesquisquare", 16, 16, true},
    TRendererIcon{"Quincunx", 16, 16, true}, TRendererIcon{"Opposition", 16, 16, true},
    // Moon panel.
    TRendererIcon{"NewMoon", 40, 40, false}, TRendererIcon{"WaxingCrescent", 40, 40, false},
    TRendererIcon{"FirstQuarter", 40, 40, false}, TRendererIcon{"WaxingGibbous", 40, 40, false},
    TRendererIcon{"FullMoon", 40, 40, false}, TRendererIcon{"WaningGibbous", 40, 40, false},
    TRendererIcon{"LastQuarter", 40, 40, false}, TRendererIcon{"WaningCrescent", 40, 40, false},
    TRendererIcon{"SolarEclipse", 40, 40, false}, TRendererIcon{"LunarEclipse", 40, 40, false},
    // View buttons; the polygon layouts are tinted with the button text colour.
    TRendererIcon{"CircleOf12", 34, 34, false}, TRendererIcon{"CircleOf24", 34, 34, false},
    TRendererIcon{"CircleOf36", 34, 34, false}, TRendererIcon{"SquareOf4", 34, 34, false},
    TRendererIcon{"SquareOf9", 34, 34, false}, TRendererIcon{"PermanentSquare", 34, 34, false},
    TRendererIcon{"Tetragon", 34, 34, true}, TRendererIcon{"Pentagon", 34, 34, true},
    TRendererIcon{"Hexagon", 34, 34, true}, TRendererIcon{"Septagon", 34, 34, true},
    TRendererIcon{"Octagon", 34, 34, true},
    // Figure buttons, tinted with the figure colours; the locator keeps its own.
    TRendererIcon{"TriangleFigure", 34, 34, true}, TRendererIcon{"SquareFigure", 34, 34, true},
    TRendererIcon{"PentagonFigure", 34, 34, true}, TRendererIcon{"HexagonFigure", 34, 34, true},
    TRendererIcon{"SeptagonFigure", 34, 34, true}, TRendererIcon{"OctagonFigure", 34, 34, true},
    TRendererIcon{"NonagonFigure", 34, 34, true}, TRendererIcon{"DecagonFigure", 34, 34, true},
    TRendererIcon{"VectorsFigure", 34, 34, true}, TRendererIcon{"LocatorFigure", 34, 34, false},
    TRendererIcon{"VortexFigure", 34, 34, true},
    // Locator discs.
    TRendererIcon{"Bull", 35, 35, false}, TRendererIcon{"Bear", 35, 35, false},
    // Price kinds of a ticker's quote, tinted with the text colour.
    TRendererIcon{"BullOpeningPrice", 16, 16, true}, TRendererIcon{"BullHighestPrice", 16, 16, true},
    TRendererIcon{"MedianPrice", 16, 16, true}, TRendererIcon{"BullLowestPrice", 16, 16, true},
    TRendererIcon{"BullClosingPrice", 16, 16, true}, TRendererIcon{"BearOpeningPrice", 16, 16, true},
    TRendererIcon{"BearHighestPrice", 16, 16, true}, TRendererIcon{"BearLowestPrice", 16, 16, true},
    TRendererIcon{"BearClosingPrice", 16, 16, true},
};

// Rendered icons by lower-case name. The painters ask for the same few icons on every
// paint; QImage is shared on copy, so a caller that changes pixels gets its own copy.
struct TIconCache {
  QMutex Mutex;
  QHash<QString, QImage> Images;
  QHash<std::pair<QString, qreal>, QImage> AtRatio;  // by lower-case name and pixel ratio
};

TIconCache& IconCache() {
  static TIconCache cache;
  return cache;
}

}  // namespace

// Two threads that miss the same name at once both render it, and the later insertion replaces the
// earlier with an equal image.
QImage LoadIcon(const QString& name) {
  if (name.isEmpty()) return QImage();
  const QString key = name.toLower();
  TIconCache& cache = IconCache();
  {
    // The block releases the lock before the slow part. The returned copy is made while the lock
    // is still held, so an insertion elsewhere cannot invalidate the iterator under it.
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

QImage LoadIcon(const QString& name, qreal ratio) {
  // Settles unknown names and supplies the icon's own size, from which the raster size is derived.
  const QImage plain = LoadIcon(name);
  // Written as !(ratio > 1) rather than ratio <= 1 because comparisons with NaN are false: NaN
  // must end here and not reach the size arithmetic or the hash key, where it would never equal
  // itself.
  if (plain.isNull() || !(ratio > 1) || ratio > 8) return plain;
  std::pair<QString, qreal> key(name.toLower(), ratio);
  TIconCache& cache = IconCache();
  {
    QMutexLocker lock(&cache.Mutex);
    const auto it = cache.AtRatio.constFind(key);
    if (it != cache.AtRatio.constEnd()) return *it;
  }
  // The 1e-9 keeps a product that lands a hair above a whole number from gaining a pixel: 34 * 1.5
  // gives 51, while 17 * 1.25 = 21.25 gives 22. In the second case the image then gets the ratio
  // 22/17, not 1.25, and so still measures 17 units.
  const QSize size(int(std::ceil(plain.width() * ratio - 1e-9)),
                   int(std::ceil(plain.height() * ratio - 1e-9)));
  QImage image = LoadResourceImage(name, size);
  // The plain icon stands in when the larger raster fails, and is stored under this ratio, so the
  // attempt is not repeated.
  if (image.isNull()) {
    image = plain;
  } else {
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
      image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The ratio the pixels have, so that the icon keeps its own size exactly in units.
    image.setDevicePixelRatio(qreal(image.width()) / plain.width());
  }
  QMutexLocker lock(&cache.Mutex);
  // The ratios a process meets are those of its screens: a handful.
  cache.AtRatio.insert(std::move(key), image);
  return image;
}

std::future<void> WarmIcons(QStringList names, qreal ratio) {
  InitIconResources();
  // The explicit policy forces a new thread; the default could defer the work until someone waits.
  // The caller must keep the future: dropping it at once would block right there until the last
  // icon is done.
  return std::async(std::launch::async, [names = std::move(names), ratio] {
    // The returned images are dropped; what counts is that the calls leave them in the cache.
    for (const QString& name : names) LoadIcon(name, ratio);
  });
}

QStringList IconNames() {
  InitIconResources();
  QStringList names;
  QDirIterator it(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    // The same two suffixes as in the index that LoadResourceImage searches, so a listed name is
    // one it can find.
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("png"))
      names.append(info.completeBaseName());
  }
  // An icon present both as SVG and as PNG gives its name twice. This comparison heeds case,
  // unlike the sort after it.
  names.removeDuplicates();
  names.sort(Qt::CaseInsensitive);
  return names;
}

std::span<const TChartCursor> ChartCursors() { return kCursors; }

QCursor LoadChartCursor(const QString& name) {
  InitIconResources();
  for (const TChartCursor& entry : kCursors) {
    if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) != 0) continue;
    // The path takes the table's spelling, not the caller's, since resource paths are
    // case-sensitive: "hand_cursor" matches the first entry and opens Hand_Cursor.svg. With no
    // size passed, the picture keeps its own size, in whose pixels the hot spot is given.
    const QImage image =
        RenderSvg(QStringLiteral(":/cursors/%1.svg").arg(QLatin1String(entry.Name)));
    if (image.isNull()) break;
    return QCursor(QPixmap::fromImage(image), entry.HotX, entry.HotY);
  }
  return QCursor(Qt::ArrowCursor);
}

std::span<const TRendererIcon> RendererIcons() { return kRendererIcons; }

// Built on the first call in table order, so an index into this list fits RendererIcons() too. The
// reference stays valid for the whole run.
const QStringList& RendererIconNames() {
  static const QStringList names = [] {
    QStringList result;
    for (const TRendererIcon& icon : kRendererIcons) result.append(QLatin1String(icon.Name));
    return result;
  }();
  return names;
}
