// How two paints of the same thing differ, pixel by pixel.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

struct TDifference {
  int Pixels = 0;
  int Largest = 0;       // over the four channels
  int Beyond = 0;        // differing by more than the tolerance in some channel
  int FullyCovered = 0;  // differing where b holds the ink given
  QPoint First{-1, -1};
};

inline TDifference Compare(const QImage& a, const QImage& b, int tolerance = 255,
                           std::optional<QRgb> ink = std::nullopt) {
  TDifference d;
  EXPECT_EQ(a.size(), b.size());
  if (a.size() != b.size()) return d;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (p[x] == q[x]) continue;
      if (d.Pixels++ == 0) d.First = QPoint(x, y);
      if (ink && q[x] == *ink) ++d.FullyCovered;
      int largest = 0;
      for (int shift : {0, 8, 16, 24})
        largest = std::max(largest, std::abs(int((p[x] >> shift) & 0xFF) - int((q[x] >> shift) & 0xFF)));
      if (largest > tolerance) ++d.Beyond;
      d.Largest = std::max(d.Largest, largest);
    }
  }
  return d;
}

// A background with every level of every channel somewhere, some of it translucent unless
// opaque: a blend's rounding shows on it.
inline QImage NoisyBackground(int width, int height, bool opaque, quint32 seed = 7) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QRandomGenerator random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int a = opaque ? 255 : int(random.bounded(256));
      image.setPixelColor(x, y, QColor(int(random.bounded(256)), int(random.bounded(256)),
                                       int(random.bounded(256)), a));
    }
  return image;
}

// Paints copies of background with an antialiased painter mapped by world, once by ours
// (our walk: false when it refused) and once by qts (Qt's own); what ours returned.
template <class Ours, class Qts>
bool PaintBothWays(const QImage& background, const QTransform& world, Ours ours, Qts qts,
                   QImage& oursImage, QImage& qtsImage) {
  oursImage = background.copy();
  qtsImage = background.copy();
  const auto paint = [&](QImage& image, auto&& how) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(world);
    return how(painter, image);
  };
  const bool done = paint(oursImage, ours);
  paint(qtsImage, [&](QPainter& painter, QImage&) {
    qts(painter);
    return true;
  });
  return done;
}

// A state of painter and device that the walks meet: the image painted on, made from a
// background, and what is set on its antialiased painter.
struct TPainterState {
  const char* Name;
  bool Walked;  // a zoom and shift of a premultiplied image, plainly blended: walks take it
  std::function<void(QPainter&)> SetUp;
  qreal PixelRatio = 1;
  QImage::Format Format = QImage::Format_ARGB32_Premultiplied;
  bool OwnStride = false;  // the image on a buffer of its own, its rows padded
};

// The image state paints on, made anew from background (a premultiplied ARGB image).
inline QImage StateDevice(const TPainterState& state, const QImage& background) {
  QImage image;
  if (state.OwnStride) {
    const qsizetype stride = background.bytesPerLine() + 52;
    auto* bits = new uchar[size_t(stride * background.height())];
    std::memset(bits, 0x5A, size_t(stride * background.height()));
    for (int y = 0; y < background.height(); ++y)
      std::memcpy(bits + y * stride, background.constScanLine(y), size_t(background.bytesPerLine()));
    image = QImage(bits, background.width(), background.height(), stride, background.format(),
                   [](void* data) { delete[] static_cast<uchar*>(data); }, bits);
  } else {
    image = background.convertToFormat(state.Format);
  }
  image.setDevicePixelRatio(state.PixelRatio);
  return image;
}

// Paints on a fresh device of state with an antialiased painter set up as state says;
// what paint returned.
template <class Paint>
auto PaintInState(const TPainterState& state, const QImage& background, Paint paint,
                  QImage& image) {
  image = StateDevice(state, background);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  state.SetUp(painter);
  return paint(painter, image);
}

// The painter states every walk is tried in, for an image of width by height device pixels:
// transforms of the world and of the device (window, viewport, pixel ratio), each of them
// switched off, clips, blending, images of other formats and layouts.
inline std::vector<TPainterState> PainterStates(int width, int height) {
  const auto world = [](QTransform t) { return [t](QPainter& p) { p.setWorldTransform(t); }; };
  return {
      {"identity", true, [](QPainter&) {}},
      {"zoom", true, world(QTransform::fromScale(1.3, 1.3) * QTransform::fromTranslate(0.5, -7.5))},
      {"band", true, world(QTransform::fromScale(1.7, 1.7) * QTransform::fromTranslate(0.5, 0.5 - 37))},
      {"pixel ratio 2", true,
       world(QTransform::fromScale(1.1, 1.1) * QTransform::fromTranslate(0.5, 0.5)), 2},
      {"pixel ratio 1.5", true,
       world(QTransform::fromScale(0.75, 0.75) * QTransform::fromTranslate(0.25, 3)), 1.5},
      {"window", true, [=](QPainter& p) {
         p.setWindow(-20, -10, 80, 60);
         p.setViewport(0, 0, width, height);
       }},
      {"viewport and ratio", true, [](QPainter& p) {
         p.setViewport(8, 4, 40, 30);
         p.setWindow(0, 0, 80, 60);
       }, 2},
      {"a window twice the viewport", true, [=](QPainter& p) {
         p.setWindow(-40, -30, 2 * width, 2 * height);
         p.setViewport(0, 0, width, height);
       }},
      {"a window over a zoom", true, [=](QPainter& p) {
         p.setWindow(0, 0, 3 * width, 3 * height);
         p.setViewport(0, 0, width, height);
         p.setWorldTransform(QTransform::fromScale(2, 2) * QTransform::fromTranslate(1.5, 2.5));
       }},
      {"uneven window", false, [=](QPainter& p) {
         p.setWindow(0, 0, 80, 120);
         p.setViewport(0, 0, width, height);
       }},
      // A transform switched off leaves the device transform without it.
      {"world switched off", true, [](QPainter& p) {
         p.setWorldTransform(QTransform::fromScale(0.6, 0.6) * QTransform::fromTranslate(3.25, -4.5));
         p.setWorldMatrixEnabled(false);
       }},
      {"world switched off over a window", true, [=](QPainter& p) {
         p.setWindow(0, 0, width / 2, height / 2);
         p.setWorldTransform(QTransform::fromScale(0.6, 0.6));
         p.setWorldMatrixEnabled(false);
       }},
      {"a turn switched off", true, [](QPainter& p) {
         p.rotate(20);
         p.setWorldMatrixEnabled(false);
       }},
      {"view switched off", true, [=](QPainter& p) {
         p.setWindow(-20, -10, 80, 60);
         p.setViewport(0, 0, width, height);
         p.setWorldTransform(QTransform::fromScale(1.2, 1.2) * QTransform::fromTranslate(0.5, 0.5));
         p.setViewTransformEnabled(false);
       }},
      {"world and view switched off", true, [=](QPainter& p) {
         p.setWindow(0, 0, width / 3, height / 3);
         p.setWorldTransform(QTransform::fromScale(0.5, 0.5));
         p.setWorldMatrixEnabled(false);
         p.setViewTransformEnabled(false);
       }, 2},
      {"uneven window switched off", true, [=](QPainter& p) {
         p.setWindow(0, 0, 80, 120);
         p.setViewport(0, 0, width, height);
         p.setViewTransformEnabled(false);
       }},
      {"rotation", false, [](QPainter& p) { p.rotate(20); }},
      {"mirror", false, [=](QPainter& p) {
         p.scale(-1.2, 1.2);
         p.translate(-width, 0);
       }},
      {"shear", false, [](QPainter& p) { p.shear(0.2, 0); }},
      {"clip", false, [](QPainter& p) { p.setClipRect(10, 10, 100, 80); }},
      {"clip switched off", true, [](QPainter& p) {
         p.setClipRect(10, 10, 100, 80);
         p.setClipping(false);
       }},
      {"opacity", false, [](QPainter& p) { p.setOpacity(0.5); }},
      {"multiply", false, [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
      {"source", false, [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); }},
      {"plus", false, [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Plus); }},
      {"no antialiasing", false, [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }},
      {"an ARGB image", false, [](QPainter&) {}, 1, QImage::Format_ARGB32},
      {"an RGB image", false, [](QPainter&) {}, 1, QImage::Format_RGB32},
      {"an RGBA premultiplied image", false, [](QPainter&) {}, 1, QImage::Format_RGBA8888_Premultiplied},
      {"an image's own row stride", true,
       world(QTransform::fromScale(0.9, 0.9) * QTransform::fromTranslate(0.5, 0.5)), 1,
       QImage::Format_ARGB32_Premultiplied, true},
  };
}
