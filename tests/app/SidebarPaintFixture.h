// A main window whose drawing and style handlers paint a second, tall copy of the sidebar
// (every row on screen at once), with the English texts and a log of what was drawn.
#pragma once

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/Main.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "app/sidebar/SidebarPaint.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "tests/app/SidebarPaintTexts.h"
#include "tests/app/QuietServices.h"
#include "tests/ScopedClock.h"

// SetUp builds the window and a separate grid, then routes the grid's draw and style callbacks
// into the window, which notes what it draws in Log. A test changes rows through Set or the chart
// through Chart, calls Paint, and then reads the result: Cell, Find and the helpers built on them
// search Log, while Pixel samples Picture. Both hold the last paint only, so a change shows up in
// neither until Paint runs again.
class SidebarPaintFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Form = std::make_unique<TMainForm>(std::make_unique<TNoDocumentServices>(), Dir.path() + u'/');
    Chart = Form->GannChart;
    Grid = std::make_unique<TPropEditEx>();
    // The grid has no parent to inherit a font from, so it takes the one of the window's sidebar
    // container.
    Grid->setFont(Form->SidebarContainer->font());
    ApplySidebarSettings(*Grid);
    CreateSidebarRows(*Grid, {QStringLiteral("User")},
                      {{QStringLiteral("AAPL"), true},
                       {QStringLiteral("An-exceedingly-long-ticker-name-that-cannot-fit-its-cell"), true}});
    English = ApplyEnglishSidebarTexts(*Grid, *Chart);
    Form->FUserText = English.User;
    Form->FNoneText = English.None;
    Form->FLoadingText = English.Loading;
    Form->FZodiacText = English.Zodiac;
    Form->FMarketText = English.Market;
    Form->FFormatSettings = English.HolidayFormat;
    Chart->FRadix.Caption = English.RadixCaption;
    Chart->FTransit.Caption = English.TransitCaption;
    // The same phase for every moment keeps the drawing independent of the date.
    Form->FMoonPhaseAt = [](TDateTime) { return Extended(0.5); };
    Form->FSidebarThemed = false;
    Form->FSidebarPaintLog = &Log;
    // The handlers keep this raw pointer, so the grid must not outlive the window.
    TMainForm* form = Form.get();
    Grid->OnDraw = [form](TPropEdit* s, TPropItem* i, TPropStamp st, QPainter& c, QRect r,
                          TPropDrawState d, int li, const QString& dv) {
      form->SidebarDraw(s, i, st, c, r, d, li, dv);
    };
    Grid->OnFetchStyle = [form](TPropEdit* s, TPropItem* i, TPropFont& cf, TColor& cb,
                                TPropFont& vf, TColor& vb, TPropFont& bf, TColor& bb) {
      form->SidebarFetchStyle(s, i, cf, cb, vf, vb, bf, bb);
    };
    Grid->resize(320, 9000);
    Grid->UpdateLayout();
  }

  void TearDown() override {
    // The grid goes before the window its handlers call. Both go here because Log is declared
    // after them and would otherwise be destroyed while the window still points to it.
    Grid.reset();
    Form.reset();
    // These two are globals and would carry over into the next test.
    TransitActive = false;
    PlanetsModeBottom = false;
  }

  void Set(const char* key, const QVariant& value) {
    TPropItem* item = Grid->Items(QLatin1String(key));
    // A failure here leaves only Set; the calling test runs on.
    ASSERT_NE(item, nullptr) << key;
    item->SetValue(value);
  }
  TPropItem* Row(const char* key) { return Grid->Items(QLatin1String(key)); }

  // Paints the whole tall grid; the log and the picture of that paint.
  void Paint() {
    Log.clear();
    Picture = Grid->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }

  std::vector<TSidebarPaintRecord> Cell(const QString& cell) const {
    std::vector<TSidebarPaintRecord> out;
    for (const TSidebarPaintRecord& r : Log)
      if (r.Cell == cell) out.push_back(r);
    return out;
  }
  std::optional<TSidebarPaintRecord> Find(const QString& cell, TSidebarPaintRecord::TKind kind,
                                          const QString& name) const {
    // The first match in drawing order wins, so a name drawn twice in a cell yields its earlier
    // record.
    for (const TSidebarPaintRecord& r : Log)
      if (r.Cell == cell && r.Kind == kind && r.Name == name) return r;
    return std::nullopt;
  }
  std::optional<TSidebarPaintRecord> Image(const QString& cell, const QString& name) const {
    return Find(cell, TSidebarPaintRecord::Image, name);
  }
  std::optional<TSidebarPaintRecord> Text(const QString& cell, const QString& text) const {
    return Find(cell, TSidebarPaintRecord::Text, text);
  }
  // The texts of a cell in drawing order.
  QStringList Texts(const QString& cell) const {
    QStringList out;
    for (const TSidebarPaintRecord& r : Cell(cell))
      if (r.Kind == TSidebarPaintRecord::Text) out << r.Name;
    return out;
  }
  QStringList Images(const QString& cell) const {
    QStringList out;
    for (const TSidebarPaintRecord& r : Cell(cell))
      if (r.Kind == TSidebarPaintRecord::Image) out << r.Name;
    return out;
  }

  // A pixel of the last paint, in the coordinates of one cell of a row.
  QRgb Pixel(const char* key, TPropStamp stamp, int x, int y) const {
    // The key must name an existing row, as nothing checks for null here.
    const int index = Grid->Items(QLatin1String(key))->Index();
    const QRect r = stamp == peHead   ? Grid->CaptionRect(index)
                    : stamp == peBody ? Grid->ValueRect(index)
                                      : Grid->ButtonRect(index);
    // With a cell whose top left is (160, 200), x 3 and y 2 read the picture at (163, 202).
    return Picture.pixel(r.left() + x, r.top() + y);
  }

  QTemporaryDir Dir;
  // Noon of day 45000, 15 March 2023. Declared before Form, the clock is already fixed when the
  // window is built.
  TScopedClock Clock{45000.5};
  std::unique_ptr<TMainForm> Form;
  TGannChart* Chart = nullptr;
  std::unique_ptr<TPropEditEx> Grid;
  TSidebarEnglish English;
  TSidebarPaintLog Log;
  QImage Picture;
};
