// A chart rendered offscreen on a fixed clock, with probes for the positions and pixels
// the rings, hands and planets draw.
#pragma once

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "tests/ScopedClock.h"

inline TDateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
  TDateTime date = 0, time = 0;
  TryEncodeDate(year, month, day, date);
  TryEncodeTime(hour, minute, 0, 0, time);
  return date + time;
}

inline TDateTime TimeOfDay(int hour, int minute) { return At(1899, 12, 30, hour, minute); }

inline constexpr int kMercury = 4;
inline constexpr int kVenus = 5;
inline constexpr int kMars = 6;
inline constexpr int kJupiter = 8;

struct ChartRig {
  static constexpr int kSize = 1300;
  TGannChart chart;
  TDateTime clock = At(2024, 6, 3, 12, 0);
  TScopedClock clockHook{TClock([this] { return clock; })};
  QImage image;

  ChartRig() {
    chart.resize(kSize, kSize);
    chart.FShowLayout = false;
    chart.FShowProtractor = false;
    chart.FShowChronometer = false;
    chart.FShowTriangle = false;
    chart.FShowSquare = false;
  }

  QImage& Render(uint8_t zoom = 100, int scrollX = 0, int scrollY = 0) {
    chart.LayoutCells(kSize, kSize, zoom, false);
    image = chart.RenderImage(kSize, kSize, scrollX, scrollY, zoom, false, false, false, false);
    return image;
  }

  double R() const { return chart.LayoutRadius(); }
  static double Cx() { return kSize / 2; }
  static double Cy() { return kSize / 2; }

  // The rounded point at radius r and screen angle t (degrees) about the centre, zoomed.
  static TPoint Expected(double r, double t, double zoom = 100) {
    const double a = t * M_PI / 180;
    return TPoint{int(std::nearbyint(Cx() + std::cos(a) * r * zoom / 100)),
                  int(std::nearbyint(Cy() + std::sin(a) * r * zoom / 100))};
  }

  // The pixel that holds the point at radius r and screen angle t of an unzoomed,
  // unscrolled render: whole coordinates are pixel centres.
  QRgb PixelAt(double r, double t) const {
    const double a = t * M_PI / 180;
    return image.pixel(int(std::floor(Cx() + std::cos(a) * r + 0.5)),
                       int(std::floor(Cy() + std::sin(a) * r + 0.5)));
  }

  // Whether any pixel in the box of half side h round (x, y) differs from the background.
  bool Inked(double x, double y, int h = 3) const {
    const QRgb bg = QColor::fromRgba(chart.FBackgroundColor).rgb();
    for (int yy = int(y) - h; yy <= int(y) + h; ++yy)
      for (int xx = int(x) - h; xx <= int(x) + h; ++xx)
        if (image.valid(xx, yy) && (image.pixel(xx, yy) & 0xFFFFFF) != (bg & 0xFFFFFF)) return true;
    return false;
  }
  bool InkedAt(double r, double t, int h = 3) const {
    const double a = t * M_PI / 180;
    return Inked(Cx() + std::cos(a) * r, Cy() + std::sin(a) * r, h);
  }
};

class RenderedChart : public ::testing::Test, public ChartRig {};

// The planet entry i of a record shown at a longitude.
inline void ShowPlanet(TCosmogram& record, int i, Extended longitude) {
  record.Planets[size_t(i)].Visible = true;
  record.Planets[size_t(i)].Longitude = longitude;
}

inline bool Near(QRgb pixel, TColor color, int tolerance = 12) {
  return std::abs(qRed(pixel) - RedOf(color)) <= tolerance &&
         std::abs(qGreen(pixel) - GreenOf(color)) <= tolerance &&
         std::abs(qBlue(pixel) - BlueOf(color)) <= tolerance;
}

inline std::string Rgb(QRgb p) {
  return "(" + std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," +
         std::to_string(qBlue(p)) + ")";
}
