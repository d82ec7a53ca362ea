/*
 * Tests a drop-down list form that offers the entries of one property row and reports the chosen
 * key to its host. Row adds an item to Grid, SetItem hands it to Form, Setup fixes the row limit
 * and pitch, and show selects the current value and puts the cursor on it; the tests keep to that
 * order. Host and Mover record what the form applies and where it sends the cursor. The macro has
 * to precede QTest, because it makes widget mouse calls travel through the native window.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/CursorMover.h"
#include "dialogs/List.h"
#include "platform/PropEdit.h"

namespace {

class TRecordingHost : public TListFormHost {
 public:
  void ListApply(TListForm&, int index, const QString& key) override { Applied.push_back({index, key}); }
  void ListClosed(TListForm&) override { ++Closed; }
  std::vector<std::pair<int, QString>> Applied;
  int Closed = 0;
};

// Keeps the position in memory, so no real cursor moves. Moved is separate because a default FPos
// of (0, 0) could also be a real target.
class TRecordingMover : public TCursorMover {
 public:
  QPoint Pos() const override { return FPos; }
  void SetPos(QPoint global) override {
    FPos = global;
    Moved = true;
  }
  QPoint FPos;
  bool Moved = false;
};

struct TEntry {
  const char* Text;
  int Value;
};

class ListFormTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCursorMover(&Mover); }
  void TearDown() override {
    // The form is closed while Mover is still installed; the mover is then taken out before the
    // fixture destroys it.
    Form.close();
    SetCursorMover(nullptr);
  }
  TPropItem* Row(const QString& key, std::initializer_list<TEntry> entries, const char* tag = "List") {
    TPropItem* item = Grid.Add(QString(), key, 4, QLatin1String(tag));
    for (const TEntry& e : entries) item->AddEntry(QString::fromUtf8(e.Text), e.Value);
    return item;
  }
  QStringList Keys() const {
    QStringList keys;
    for (int i = 0; i < Form.List().Items().Count(); ++i) keys << Form.List().Items().Key(i);
    return keys;
  }
  std::vector<int> SeparatorRows() const {
    std::vector<int> rows;
    for (int i = 0; i < Form.List().Items().Count(); ++i)
      if (Form.List().Items().Item(i).Separator) rows.push_back(i);
    return rows;
  }

  TRecordingMover Mover;
  TPropEdit Grid;
  TRecordingHost Host;
  // Declared last so that it is destroyed first, while Host, Grid and Mover still exist.
  TListForm Form{&Host};
};

TEST_F(ListFormTest, OnlyMarkedSeparatorEntriesBecomeLines) {
  struct TCase {
    const char* Key;
    std::initializer_list<TEntry> Entries;
    QStringList Keys;
    std::vector<int> Separators;
  };
  // In the first case the markers stand at entries 1 and 4. They take no row and flag the one
  // before them, so six entries give four rows with lines under None at 0 and B at 2.
  const TCase cases[] = {
      {"Ticker",
       {{"None", 0}, {"Separator", 1}, {"A", 0}, {"B", 0}, {"Separator", 1}, {"C", 0}},
       {"None", "A", "B", "C"},
       {0, 2}},
      // Names that happen to read "Separator" are rows like any other.
      {"Chart", {{"First", 0}, {"Separator", 0}, {"Last", 0}}, {"First", "Separator", "Last"}, {}},
      {"Language", {{"Separator", 0}}, {"Separator"}, {}},
      // A marker before any row has nothing to draw under.
      {"Ticker", {{"Separator", 1}, {"A", 0}}, {"A"}, {}},
  };
  for (const TCase& c : cases) {
    Form.SetItem(&Grid, Row(QString::fromLatin1(c.Key), c.Entries));
    Form.Setup(14, 17);
    EXPECT_EQ(Keys(), c.Keys) << c.Key;
    EXPECT_EQ(SeparatorRows(), c.Separators) << c.Key;
    Grid.Clear();
  }
  // Each row keeps its own entry's text.
  Form.SetItem(&Grid, Row("Ticker", {{"None", 0}, {"Separator", 1}, {"A", 0}, {"B", 0}}));
  Form.Setup(14, 17);
  // B is entry 3 but row 2, because the marker at entry 1 takes no row; reading the text by row
  // index would give A.
  EXPECT_EQ(Form.List().Items().Item(2).Text, QStringLiteral("B"));
}

TEST_F(ListFormTest, KeysComeFromTheRowsTableAndFixedSeparatorsSplitIt) {
  TPropItem* view = Row("View", {});
  // The prefix makes the entry text differ from the table name, so the checks below show that the
  // key comes from ViewNames and the text from the entry.
  for (const char* name : ViewNames) view->AddEntry(QStringLiteral("shown ") + QLatin1String(name));
  Form.SetItem(&Grid, view);
  Form.Setup(view->EntryCount(), 17);
  ASSERT_EQ(Form.List().Items().Count(), 11);
  EXPECT_EQ(Form.List().Items().Key(5), QStringLiteral("Permanent square"));
  EXPECT_EQ(Form.List().Items().Item(5).Text, QStringLiteral("shown Permanent square"));
  // Circles, squares, polygons: 3 + 3 + 5.
  EXPECT_EQ(SeparatorRows(), (std::vector<int>{2, 5}));

  TPropItem* market = Row("Market", {});
  for (int i = 0; i < 8; ++i) market->AddEntry(QString::number(i));
  Form.SetItem(&Grid, market);
  Form.Setup(8, 17);
  EXPECT_EQ(Form.List().Items().Key(4), QStringLiteral("Closing price"));
  EXPECT_EQ(Form.List().Items().Key(7), QStringLiteral("Whole number"));
  EXPECT_EQ(SeparatorRows(), (std::vector<int>{4}));

  TPropItem* lines = Row("Lines", {{"Line", 0}, {"Arrow", 0}, {"DoubleArrow", 0}}, "Picker");
  Form.SetItem(&Grid, lines);
  Form.Setup(3, 22);
  EXPECT_EQ(Form.List().Items().Item(0).Height, 21);
  EXPECT_EQ(Form.height(), 67);

  TPropItem* city = Row("City", {{"User", 0}, {"Berlin", 0}});
  Form.Texts.User = QStringLiteral("Benutzer");
  Form.SetItem(&Grid, city);
  Form.Setup(7, 34);
  EXPECT_EQ(Form.List().Items().Item(0).Text, QStringLiteral("Benutzer"));
  EXPECT_EQ(Form.List().Items().Key(0), QStringLiteral("User"));
  EXPECT_EQ(Form.List().Items().Item(1).Height, 33);
  EXPECT_EQ(SeparatorRows(), (std::vector<int>{0, 1}));
}

// Each list row names its table by its whole key (in any case); a key that only holds a
// list's word gets none.
TEST(ListKeyTable, EachListRowNamesItsTableByItsWholeKey) {
  struct TCase {
    const char* Key;
    TNameTable Table;
    QStringList Separators;
    bool Rulers = false;
  };
  // The keys in lower case check that case is ignored. The ruler keys have no table, yet they get
  // fixed separators and the ruler flag.
  const TCase cases[] = {
      {"DateFormat", DateFormatNames, {}},
      {"TimeFormat", DateFormatNames, {}},
      {"CosmogramDatePeriod", DatePeriodNames, {}},
      {"CosmogramTimePeriod", TimePeriodNames, {}},
      {"TrineStyle", LineStyleNames, {}},
      {"oppositionstyle", LineStyleNames, {}},
      {"VortexTrend", VortexTrendNames, {"Bear trend"}},
      {"HexagramRuler", {}, {"None", "Moon"}, true},
      {"tetragramruler", {}, {"None", "Moon"}, true},
      {"Lines", LineToolNames, {}},
      {"TickerFormat", {}, {}},
      {"LabelStyle", {}, {}},
      {"RulerColor", {}, {}},
      {"Format", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    const TNameTable table = ListKeyTable(QString::fromLatin1(c.Key));
    // Comparing the address as well as the size proves that the very same table is returned, not
    // another of equal length.
    EXPECT_EQ(table.data(), c.Table.data());
    EXPECT_EQ(table.size(), c.Table.size());
    EXPECT_EQ(ListFixedSeparators(QString::fromLatin1(c.Key)), c.Separators);
    EXPECT_EQ(ListHoldsRulers(QString::fromLatin1(c.Key)), c.Rulers);
  }
}

// The form is rows * pitch + 1 high, where rows is the smaller of the entry count and the limit
// passed to Setup: 20 entries with a limit of 14 give 14 * 17 + 1 = 239, and 3 entries give 3 * 17
// + 1 = 52.
TEST_F(ListFormTest, SetupSizesForTheVisibleRows) {
  struct TCase {
    int Entries, Rows, Pitch, Height, Visible;
  };
  for (const TCase c : {TCase{20, 14, 17, 239, 14}, TCase{3, 14, 17, 52, 3}, TCase{10, 7, 34, 239, 7}}) {
    TPropItem* item = Row("Chart", {});
    for (int i = 0; i < c.Entries; ++i) item->AddEntry(QStringLiteral("Chart %1").arg(i));
    Form.SetItem(&Grid, item);
    Form.Setup(c.Rows, c.Pitch);
    EXPECT_EQ(Form.height(), c.Height) << c.Entries;
    EXPECT_EQ(Form.List().height(), c.Height - 2) << c.Entries;
    EXPECT_EQ(Form.List().VisibleCount(), c.Visible) << c.Entries;
    Grid.Clear();
  }
}

TEST_F(ListFormTest, ShowingSelectsTheValueAndPutsTheCursorOnIt) {
  TPropItem* item = Row("DataType", {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}});
  struct TCase {
    const char* Value;
    int Selected;
  };
  // The values are looked up among the row's keys, not the entry texts a to e: "time" is key 2 and
  // "Price and time" key 4. A value that matches no key falls back to row 0.
  for (const TCase c : {TCase{"time", 2}, TCase{"Price and time", 4}, TCase{"nothing like it", 0}}) {
    item->SetValue(QString::fromLatin1(c.Value));
    Form.SetItem(&Grid, item);
    Form.resize(120, 10);
    Form.Setup(5, 17);
    // Cleared for each value, since the flag left by the previous pass would satisfy the check
    // below.
    Mover.Moved = false;
    Form.show();
    EXPECT_TRUE(Form.Ready);
    EXPECT_EQ(Form.List().SelectedIndex(), c.Selected) << c.Value;
    const QRect bounds = Form.List().Items().Item(c.Selected).Bounds;
    EXPECT_TRUE(Mover.Moved);
    // The mover receives a global point, so it is mapped back to the list, where row bounds are
    // measured. A row 16 high puts it at top + 15 / 2 = top + 7.
    EXPECT_EQ(Form.List().mapFromGlobal(Mover.FPos),
              QPoint(bounds.left() + (bounds.width() - 1) / 2, bounds.top() + (bounds.height() - 1) / 2))
        << c.Value;
    Form.close();
  }
}

TEST_F(ListFormTest, AnEmptyListSelectsNothingAndCommitsNothing) {
  Form.SetItem(&Grid, Row("Language", {}));
  Form.resize(120, 10);
  Form.Setup(14, 17);
  // No rows give 0 * 17 + 1 = 1 at most; taking off the two pixels around the list would leave -1,
  // so its height stops at 0.
  EXPECT_LE(Form.height(), 1);
  EXPECT_EQ(Form.List().height(), 0);
  Mover.Moved = false;
  Form.show();
  EXPECT_EQ(Form.List().SelectedIndex(), -1);
  EXPECT_FALSE(Mover.Moved);
  // With index -1 there is no key to hand over, so Enter just closes the form and the host hears
  // of it once.
  QTest::keyClick(&Form.List(), Qt::Key_Return);
  EXPECT_TRUE(Host.Applied.empty());
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.Closed, 1);
}

TEST_F(ListFormTest, OnlyAClickThatBeganInTheListCommits) {
  TPropItem* item = Row("VortexTrend", {{"Bull", 0}, {"Bear", 0}, {"Both", 0}});
  item->SetValue(QStringLiteral("Both"));
  Form.SetItem(&Grid, item);
  Form.resize(120, 10);
  Form.Setup(3, 17);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  const QPoint onBull = Form.List().Items().Item(0).Bounds.center();
  // The release of the click that opened the list.
  QTest::mouseRelease(&Form.List(), Qt::LeftButton, {}, onBull);
  EXPECT_TRUE(Host.Applied.empty());
  EXPECT_TRUE(Form.isVisible());

  QTest::mouseMove(&Form.List(), onBull);
  // The clicked row is also made the selected one. It differs from the value Both, since
  // committing the current value would apply nothing.
  Form.List().SetItemIndex(0);
  QTest::mousePress(&Form.List(), Qt::LeftButton, {}, onBull);
  QTest::mouseRelease(&Form.List(), Qt::LeftButton, {}, onBull);
  ASSERT_EQ(Host.Applied.size(), 1u);
  EXPECT_EQ(Host.Applied[0], std::make_pair(0, QStringLiteral("Bull trend")));
  EXPECT_FALSE(Form.isVisible());
  // A second release of the same click finds the form ready again.
  Form.ListClick();
  EXPECT_EQ(Host.Applied.size(), 1u);
}

TEST_F(ListFormTest, KeysCommitOrCloseAndTheCurrentValueAppliesNothing) {
  TPropItem* item = Row("HighlightFill", {{"Levels", 0}, {"Cross", 0}});
  struct TCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Applies;
  };
  for (const TCase c : {TCase{Qt::Key_Return, {}, true}, TCase{Qt::Key_Down, Qt::AltModifier, true},
                        TCase{Qt::Key_Escape, {}, false}, TCase{Qt::Key_F4, {}, false}}) {
    // The value is Cross on row 1, and the selection is then moved to row 0, so a commit has a
    // change to report. Return and Alt+Down hand it over; Escape and F4 drop it.
    item->SetValue(QStringLiteral("Cross"));
    Form.SetItem(&Grid, item);
    Form.resize(120, 10);
    Form.Setup(2, 17);
    Form.show();
    Form.List().SetItemIndex(0);
    Host.Applied.clear();
    QTest::keyClick(&Form.List(), c.Key, c.Modifiers);
    EXPECT_FALSE(Form.isVisible()) << c.Key;
    EXPECT_EQ(Host.Applied.size(), c.Applies ? 1u : 0u) << c.Key;
  }
  // Enter on the row that already is the value.
  Form.show();
  Form.List().SetItemIndex(1);
  Host.Applied.clear();
  QTest::keyClick(&Form.List(), Qt::Key_Return);
  EXPECT_TRUE(Host.Applied.empty());
  EXPECT_FALSE(Form.isVisible());
}

TEST(ListNumberSplit, ModesSplitAtTheSeparator) {
  struct TCase {
    const char* Text;
    int Mode;
    const char* First;
    const char* Second;
    bool FirstGrey;
  };
  // Mode 0 splits before the separator, mode 1 after it with the first part grey, and mode 2 keeps
  // the whole text in First.
  const TCase cases[] = {
      {"X.XXX", 0, "X", ".XXX", false}, {"X.XXX", 1, "X.", "XXX", true}, {"X.XXX", 2, "X.XXX", "", false},
      // Without a separator the part before it is empty.
      {"123", 0, "", "123", false},     {"123", 1, "", "123", true},
  };
  for (const TCase& c : cases) {
    const TNumberSplit split = SplitNumber(QString::fromLatin1(c.Text), c.Mode, u'.');
    EXPECT_EQ(split.First, QString::fromLatin1(c.First)) << c.Text << c.Mode;
    EXPECT_EQ(split.Second, QString::fromLatin1(c.Second)) << c.Text << c.Mode;
    EXPECT_EQ(split.FirstGrey, c.FirstGrey) << c.Text << c.Mode;
  }
}

TEST(ListNumberSplit, TheSampleFollowsTheTickersFormat) {
  EXPECT_EQ(NumberModeSample(QStringLiteral("0.000")), QStringLiteral("X.XXX"));
  EXPECT_EQ(NumberModeSample(QStringLiteral("0.00")), QStringLiteral("X.XX"));
  EXPECT_EQ(NumberModeSample(QStringLiteral("0")), QStringLiteral("X"));
}

TEST_F(ListFormTest, RulerRowsShowTheLightsInTheirColours) {
  TPropItem* item = Row("TetragramRuler", {{"None", 0}, {"Sun", 0}, {"Earth", 0}, {"Moon", 0}, {"Mars", 0}});
  // Mars on row 4 is made the value so that the highlight is away from rows 0 to 3, whose colours
  // are read.
  item->SetValue(QStringLiteral("Mars"));
  Form.SetItem(&Grid, item);
  Form.resize(140, 10);
  Form.Setup(5, 17);
  Form.show();
  ASSERT_EQ(Form.List().SelectedIndex(), 4);
  const QImage image = Form.List().grab().toImage();
  // Reports whether a row holds clearly red or clearly blue pixels, leaving out its first 18
  // columns. Black and white count as neither: black has no channel above 150, and white exceeds
  // the limits on the others.
  auto inks = [&](int row) {
    const QRect b = Form.List().Items().Item(row).Bounds;
    bool red = false, blue = false;
    for (int y = b.top(); y <= b.bottom(); ++y)
      for (int x = b.left() + 18; x <= b.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red |= c.red() > 150 && c.green() < 90 && c.blue() < 90;
        blue |= c.blue() > 150 && c.red() < 90 && c.green() < 120;
      }
    return std::make_pair(red, blue);
  };
  EXPECT_EQ(inks(1), std::make_pair(true, false));   // Sun
  EXPECT_EQ(inks(2), std::make_pair(false, true));   // Earth
  EXPECT_EQ(inks(3), std::make_pair(true, false));   // Moon
  EXPECT_EQ(inks(0), std::make_pair(false, false));  // None
  // The selected row is in the highlight's own colours.
  Form.List().SetItemIndex(1);
  const QImage selected = Form.List().grab().toImage();
  const QRect b = Form.List().Items().Item(1).Bounds;
  bool red = false;
  // The red test is repeated here because inks reads the first image, which was grabbed before row
  // 1 was selected.
  for (int y = b.top(); y <= b.bottom(); ++y)
    for (int x = b.left() + 18; x <= b.right(); ++x) {
      const QColor c = selected.pixelColor(x, y);
      red |= c.red() > 150 && c.green() < 90 && c.blue() < 90;
    }
  EXPECT_FALSE(red);
}

TEST_F(ListFormTest, ALongChartNameFadesIntoTheBackground) {
  TPropItem* item = Row("Chart", {{"A chart with a name far too long for the list it is shown in", 0}, {"B", 0}});
  item->SetValue(QStringLiteral("B"));
  Form.SetItem(&Grid, item);
  Form.resize(120, 10);
  Form.Setup(2, 17);
  Form.show();
  const QImage image = Form.List().grab().toImage();
  const QRect bounds = Form.List().Items().Item(0).Bounds;
  const int y = bounds.top() + bounds.height() / 2;
  // The last column is the background itself; the text shows well before the fade.
  EXPECT_EQ(image.pixelColor(bounds.right(), y), QColor::fromRgba(clWindow));
  bool ink = false;
  // A row at pitch 17 is 16 high, so y is top + 8 and the scan covers top + 4 to top + 12. It
  // stops 60 pixels short of the right edge, ahead of the fade.
  for (int x = bounds.left() + 18; x < bounds.right() - 60; ++x)
    for (int dy = -4; dy <= 4; ++dy) ink |= image.pixelColor(x, y + dy) != QColor::fromRgba(clWindow);
  EXPECT_TRUE(ink);
}

}  // namespace
