// A chart sized by a real resize event and painted offscreen, so the positions the paint
// writes back are there for the mouse, which is driven with QTest's events.
#pragma once

#include <QCoreApplication>
#include <QResizeEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "chart/GannChart.h"

class MouseChart : public ::testing::Test {
 protected:
  TGannChart chart;

  MouseChart() {
    // Nothing on the rings unless a test asks for it.
    chart.FShowProtractor = false;
    chart.FShowChronometer = false;
    chart.FShowTriangle = false;
    chart.FShowSquare = false;
    Resize(900, 900);
  }

  ~MouseChart() override {
    // QTest remembers the buttons it holds; leave none held for the next test.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if (held_ & b) QTest::mouseRelease(&chart, b, Qt::NoModifier, QPoint(1, 1));
  }

  void Resize(int width, int height) {
    const QSize old = chart.size();
    chart.resize(width, height);
    QResizeEvent event(chart.size(), old);
    QCoreApplication::sendEvent(&chart, &event);
  }

  // Lays the cells out and paints once, as the screen would.
  void Paint() {
    chart.LayoutCells(chart.FLayoutWidth, chart.FLayoutHeight, chart.FZoom, false);
    chart.RenderImage(chart.FLayoutWidth, chart.FLayoutHeight, chart.FScrollX, chart.FScrollY,
                      chart.FZoom, chart.FShowTools && chart.FShowLayout,
                      chart.FShowTools && !chart.FHideFigures,
                      chart.FShowCosmogram && chart.FShowMoonPhases,
                      chart.FShowCosmogram && chart.FShowCycles);
  }

  // Client point of a chart point.
  QPoint Client(TPoint q) const { return QPoint(q.X - chart.FScrollX, q.Y - chart.FScrollY); }

  void Press(Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mousePress(&chart, b, m, p);
    held_ |= b;
  }
  void Release(Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mouseRelease(&chart, b, m, p);
    held_ &= ~Qt::MouseButtons(b);
  }
  void Click(Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Press(b, p, m);
    Release(b, p, m);
  }

  // The centre of a square cell in chart points.
  TPoint CellCentre(int index) const {
    const TCell& cell = chart.FCells[size_t(index)];
    const double side = chart.FCellSize * chart.FZoom / 100.0;
    return TPoint{int(cell.ZoomedRect.X + side / 2), int(cell.ZoomedRect.Y + side / 2)};
  }

 private:
  Qt::MouseButtons held_;
};
