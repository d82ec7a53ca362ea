// A shown chart with a numbered layout, and a probe that tells whether the chart asked
// for a repaint. Paint events are swallowed: these tests look at the model only.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include "chart/GannChart.h"

class RepaintProbe : public QObject {
 public:
  explicit RepaintProbe(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

  // Forgets the requests made so far.
  void Reset() {
    Flush();
    requests_ = 0;
  }
  // Whether a repaint was requested since the last Reset.
  bool Requested() {
    Flush();
    return requests_ > 0;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) ++requests_;
    return event->type() == QEvent::Paint;
  }

 private:
  void Flush() { QCoreApplication::sendPostedEvents(widget_, QEvent::UpdateRequest); }

  QWidget* widget_;
  int requests_ = 0;
};

class ShownChart : public ::testing::Test {
 protected:
  ShownChart() : probe(&chart) {}

  // A Square of 9 of the given size, prices 1, 2, 3, ... in a window of the given size.
  void Show(int width = 800, int height = 800, uint8_t size = 5) {
    chart.resize(width, height);
    chart.show();
    QCoreApplication::processEvents();
    chart.BeginUpdate();
    chart.FShowLayout = true;
    chart.FSize = size;
    chart.AllocateCells();
    chart.UpdateHighlight();
    chart.EndUpdate();
    chart.Rebuild();
    probe.Reset();
  }

  void SetUp() override { Show(); }

  TGannChart chart;
  RepaintProbe probe;
};
