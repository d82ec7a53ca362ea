// A main window's share for the pickers: a chart, a sidebar of the rows the pickers
// write to, counted recomputations, and a pointer that rests where it is put.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <map>

#include "chart/GannChart.h"
#include "dialogs/CursorMover.h"
#include "dialogs/PickerHost.h"
#include "documents/DisplayNames.h"
#include "platform/PropEdit.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

struct FakeCursor : TCursorMover {
  QPoint At{-10000, -10000};
  QPoint Pos() const override { return At; }
  void SetPos(QPoint global) override { At = global; }
};

class FakeHost : public TPickerHost {
 public:
  FakeHost() {
    Window.resize(320, 300);
    auto* layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    SidebarGrid = new TPropEditEx(&Window);
    SidebarGrid->ItemSelection = peAutomatic;
    SidebarGrid->EnterAction = peConfirm;
    SidebarGrid->SetDividerPosition(159);
    layout->addWidget(SidebarGrid);
    for (int i = 0; i < ColorNameCount; ++i) LocalNames[i] = QStringLiteral("L-") + ColorNames[i].Name;
  }

  TGannChart& Chart() override { return ChartControl; }
  TPropEdit& Sidebar() override { return *SidebarGrid; }
  void HideHintWindow(bool) override { ++Calls["HideHintWindow"]; }
  int& HintItem() override { return FHintItem; }
  QString& HintText() override { return FHintText; }
  bool HintShown() const override { return false; }
  void StartHintTimer() override { ++Calls["StartHintTimer"]; }
  void PopupClosed() override { ++Calls["PopupClosed"]; }
  void CalculateCellsMoonPhases() override { ++Calls["CalculateCellsMoonPhases"]; }
  void CalculateMoonPhases() override { ++Calls["CalculateMoonPhases"]; }
  void CalculateTetragram() override { ++Calls["CalculateTetragram"]; }
  void CalculatePentagram() override { ++Calls["CalculatePentagram"]; }
  void CalculateHexagram() override { ++Calls["CalculateHexagram"]; }
  // Counted as the window's handling does its work: the planets, and the quote of a
  // snapshot that follows a ticker.
  void SnapshotDateChanged(TCosmogram& cosmogram) override {
    ++Calls["CalculatePlanets"];
    if (cosmogram.HasTicker()) ++Calls["StartQuotesDownload"];
  }
  void SetWorkareaColor(TColor color) override {
    ++Calls["SetWorkareaColor"];
    Workarea = color;
  }
  QString ColorToLocalName(TColor color) const override {
    return ::ColorToLocalName(color, LocalNames);
  }

  // The recomputations and hand-overs, by name; hint handling left out.
  std::map<std::string, int> Work() const {
    std::map<std::string, int> work;
    for (const auto& [name, n] : Calls)
      if (name != "HideHintWindow" && name != "StartHintTimer" && name != "PopupClosed")
        work[name] = n;
    return work;
  }

  TPropItem* Row(const QString& key, unsigned style = 7) {
    TPropItem* row = SidebarGrid->Items(key);
    return row ? row : SidebarGrid->Add(key, key, style);
  }

  QWidget Window;
  TPropEditEx* SidebarGrid = nullptr;
  TGannChart ChartControl;
  std::map<std::string, int> Calls;
  TColor Workarea = 0;
  TLocalColorNames LocalNames;
  int FHintItem = -1;
  QString FHintText;
};

// Press and release of the left button at a client point of grid's viewport.
inline void ClickAt(TPropEdit& grid, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(grid.viewport(), button, {}, p);
}
inline QPoint ValueCentre(TPropEdit& grid, const QString& key) {
  return grid.ValueRect(grid.Items(key)->Index()).center();
}
inline QPoint ButtonCentre(TPropEdit& grid, const QString& key) {
  return grid.ButtonRect(grid.Items(key)->Index()).center();
}
// A pointer move over grid's viewport with the given buttons held.
inline void MoveTo(TPropEdit& grid, QPoint p, Qt::MouseButtons buttons = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(grid.viewport()->mapToGlobal(p)),
                   Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &move);
}
