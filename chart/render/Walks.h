// What the hand-written paths of painting (the walks of thin outlines and paths, of wide
// outlines and of fills, and the text outlines' fills in pieces) model, in one place: the
// painters, brushes and pens each may stand in for Qt's own drawing with, the transform
// they all map with, and the pieces of Qt's raster arithmetic they copy. Each path hands
// every other painter, brush and pen to Qt.
#pragma once

#include <QRectF>
#include <QTransform>
#include <QtGlobal>
#include <cstdint>
#include <optional>

class QBrush;
class QImage;
class QPainter;
class QPen;

// The walks copy the arithmetic of Qt 6.4's cosmetic stroker and rasteriser to the bit.
static_assert(QT_VERSION_MAJOR == 6 && QT_VERSION_MINOR == 4,
              "the walks in chart/render (ThinOutlines, WideOutlines, SectorFills, Culling's "
              "thin dashes) copy Qt 6.4's raster arithmetic: on another Qt run chart_tests "
              "--gtest_filter='WalkStateTest.*:ThinOutlinesTest.*:WideOutline*:SectorFillTest.*:"
              "BandDashTest.*:CullingTest.*' and mend what differs before changing this check");

// A painter whose fills and strokes a walk may stand in for, and what the walk needs of it.
struct TWalkablePainter {
  QImage* Image = nullptr;  // its device
  // Its device transform: the world transform where switched on, the window and viewport
  // where switched on, the device's pixel ratio; what the raster engine maps with.
  QTransform Device;
  double Scale() const { return Device.m11(); }
};

// The painter where a walk may stand in for it: active on the raster engine of a
// premultiplied ARGB image; antialiased, unclipped, source-over at full opacity; its
// device transform a finite zoom, the same on both axes and above nought, and a shift.
// Nothing for any other painter.
std::optional<TWalkablePainter> WalkablePainter(const QPainter& painter);

// A brush the walks and the fills in pieces model: one solid colour, untransformed, of any
// precision (its ink is the one Qt's solid fill blends, PremultipliedInk in Blend.h).
// Gradients, patterns and textures are Qt's: a gradient's colour at a pixel depends on the
// span Qt fills it in.
bool WalkableBrush(const QBrush& brush);

// A pen the thin walks model at scale device pixels to a unit: a solid line of a walkable
// brush with flat caps, not cosmetic, wider than nought and no wider than a device pixel,
// and the weight the cosmetic stroker gives its coverage, in 256ths (256 times its width
// in device pixels, truncated). Nothing for any other pen, and for one whose weight
// overflows (a pen wider than about 7E305 units).
std::optional<unsigned> ThinWalkablePen(const QPen& pen, double scale);

// Whether the wide outline walk models pen at scale device pixels to a unit: a solid line
// of a walkable brush, not cosmetic, wider than a device pixel.
bool WideWalkablePen(const QPen& pen, double scale);

// Whether box (device pixels) grown by reach on every side lies within the raster's
// coordinate range: Qt cuts outlines beyond it itself, and the walks of outlines and
// fills take none.
inline bool WithinWalkableRange(const QRectF& box, double reach = 0) {
  constexpr double limit = 1 << 14;
  return box.left() - reach > -limit && box.top() - reach > -limit &&
         box.right() + reach < limit && box.bottom() + reach < limit;
}

// The cosmetic stroker's rough cut of the line (x1, y1) to (x2, y2), device pixels, to a
// pixel round a device of width by height: an end outside the columns is moved along the
// line onto their bound, then one outside the rows onto theirs, in Qt's arithmetic. False
// when the line lies wholly outside.
inline bool CutToDeviceRoughly(double& x1, double& y1, double& x2, double& y2, int width,
                               int height) {
  // Along one axis (a) from low to high, moving the other (b) along the line.
  auto along = [](double& a1, double& b1, double& a2, double& b2, double low, double high) {
    if (a1 < low) {
      if (a2 <= low) return false;
      b1 += (b2 - b1) / (a2 - a1) * (low - a1);
      a1 = low;
    } else if (a1 > high) {
      if (a2 >= high) return false;
      b1 += (b2 - b1) / (a2 - a1) * (high - a1);
      a1 = high;
    }
    if (a2 < low) {
      b2 += (b2 - b1) / (a2 - a1) * (low - a2);
      a2 = low;
    } else if (a2 > high) {
      b2 += (b2 - b1) / (a2 - a1) * (high - a2);
      a2 = high;
    }
    return true;
  };
  return along(x1, y1, x2, y2, -1, width + 1) && along(y1, x1, y2, x2, -1, height + 1);
}

// Device pixels in 26.6 fixed point, truncated towards nought: the cosmetic stroker's
// conversion. v must lie well within the range of int / 64.
inline int FixedTruncated(double v) { return int(v * 64.); }

// Device pixels in 26.6 fixed point, halves rounded away from nought: the conversion of
// the outlines the rasteriser fills.
inline int64_t FixedRoundedHalfAway(double v) {
  const double f = v * 64;
  return f >= 0 ? int64_t(f + 0.5) : int64_t(f - 0.5);
}
