// The program's own icons and mouse cursors, embedded as SVG and found by name
// without regard to case.
#pragma once

#include <QCursor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <future>
#include <span>

// The embedded icon called name ("SunIcon", "sunicon"), drawn at its own size (the
// width and height of its SVG) in Format_ARGB32_Premultiplied. A null image when there
// is no such icon; never throws. Each call returns an image of its own, so callers may
// change its pixels.
QImage LoadIcon(const QString& name);

// The same icon for a device of ratio device pixels to each of its own (a high-density
// screen): its SVG rastered at ratio times its size (whole pixels, rounded up),
// carrying the ratio of its pixels to its own size, so that a
// painter draws it at the icon's own size in the device's units with every device pixel
// its own. Kept per name and ratio. A ratio of 1 or less (or not a number) is
// LoadIcon(name); so is a ratio beyond 8.
QImage LoadIcon(const QString& name, qreal ratio);

// Rasters the icons called names for ratio, in their order, into the cache that
// LoadIcon(name, ratio) serves from, on a thread of its own: a start-up does it while the
// main thread builds the window. The future is done when all are; it waits on its
// destruction.
std::future<void> WarmIcons(QStringList names, qreal ratio);

// The names of every embedded icon, in their own spelling, sorted without regard to case.
QStringList IconNames();

// One cursor of the chart and its hot spot in the 32 x 32 picture.
struct TChartCursor {
  const char* Name;
  int HotX;
  int HotY;
};

// "Hand_Cursor", "Drag_Cursor", "Draw_Cursor", "Size_Cursor", "Size_Vertical_Cursor",
// "Size_Horizontal_Cursor".
std::span<const TChartCursor> ChartCursors();

// The chart cursor called name (case-insensitive) with its hot spot; the arrow cursor for
// any other name. Needs a QGuiApplication.
QCursor LoadChartCursor(const QString& name);

// An icon the chart's painters draw, at the size they place it by. Tinted icons are
// drawn through a screen-blend tint, so their art is black (or translucent black) on a
// transparent ground: the tint colours the ink and leaves white white.
struct TRendererIcon {
  const char* Name;
  int Width;
  int Height;
  bool Tinted;
};

// Every icon the renderer and the sidebar's price-kind rows ask for by name.
std::span<const TRendererIcon> RendererIcons();
const QStringList& RendererIconNames();
