// How two paints of the same thing differ, pixel by pixel.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <optional>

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
