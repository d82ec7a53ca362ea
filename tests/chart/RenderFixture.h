// A chart painted offscreen on a fixed clock with pinned system colours and plain chart
// colours that pixel probes can tell apart.
#pragma once

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <gtest/gtest.h>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "tests/ScopedClock.h"
#include "chart/render/RenderContext.h"

inline constexpr TColor kWhite = 0xFFFFFFFF;
inline constexpr TColor kBlack = 0xFF000000;
inline constexpr TColor kGrid = 0xFF0000FF;
inline constexpr TColor kHighlight = 0xFF00C000;
inline constexpr TColor kHigh = 0xFFFFFF00;
inline constexpr TColor kLow = 0xFF00FFFF;
inline constexpr TColor kForecast = 0xFFFF00FF;
inline constexpr TColor kError = 0xFF808080;
// Friday 5 January 2024, 12:00.
inline constexpr TDateTime kClock = 45296.5;

class ChartRenderFixture : public ::testing::Test {
 protected:
  static constexpr int W = 800;
  static constexpr int H = 700;

  void SetUp() override {
    savedPalette_ = QApplication::palette();
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(212, 208, 200));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    QApplication::setPalette(palette);

    chart.FDateValue = 45296;
    chart.FTimeValue = kClock;
    chart.FBackgroundColor = kWhite;
    chart.FGridColor = kGrid;
    chart.FHighlightColor = kHighlight;
    chart.FHighColor = kHigh;
    chart.FLowColor = kLow;
    chart.FForecastColor = kForecast;
    chart.FErrorColor = kError;
    // Nothing over the cells unless a test asks for it.
    chart.FShowTools = false;
    chart.FShowProtractor = false;
    chart.FShowChronometer = false;
    chart.FShowTriangle = false;
    chart.FShowSquare = false;
  }

  void TearDown() override { QApplication::setPalette(savedPalette_); }

  // Numbers the cells of view for a W x H area and places them for zoom.
  void Layout(TView view, int size, uint8_t zoom = 100) {
    chart.FShowLayout = true;
    chart.FView = view;
    chart.FSize = uint8_t(size);
    chart.FZoom = zoom;
    chart.AllocateCells();
    chart.UpdateHighlight();
    chart.LayoutCells(W, H, 100, false);
    chart.LayoutCells(W, H, zoom, true);
  }

  static double Cx() { return W / 2; }
  static double Cy() { return H / 2; }

  // The pixel under world point (x, y) of an image rendered with this zoom and scroll;
  // whole device coordinates are pixel centres.
  static QRgb Probe(const QImage& image, double x, double y, uint8_t zoom = 100, int scrollX = 0,
                    int scrollY = 0) {
    const QPointF d = ChartWorldTransform(image.width(), image.height(), scrollX, scrollY, zoom)
                          .map(QPointF(x, y));
    return image.pixel(int(std::floor(d.x() + 0.5)), int(std::floor(d.y() + 0.5)));
  }

  static TColor Rgb(QRgb pixel) { return TColor(pixel) | 0xFF000000u; }

  // Whether a pixel of the box of half side h about device (x, y) differs from white.
  static bool Inked(const QImage& image, int x, int y, int h = 2) {
    for (int yy = y - h; yy <= y + h; ++yy)
      for (int xx = x - h; xx <= x + h; ++xx)
        if (image.valid(xx, yy) && Rgb(image.pixel(xx, yy)) != kWhite) return true;
    return false;
  }

  TScopedClock clock_{kClock};
  TGannChart chart;

 private:
  QPalette savedPalette_;
};
