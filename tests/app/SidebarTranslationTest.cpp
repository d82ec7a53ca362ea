// A language's captions and entry texts put onto the real sidebar rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

#include "app/sidebar/SidebarCatalogue.h"
#include "app/sidebar/SidebarTranslation.h"
#include "i18n/Language.h"
#include "i18n/Translation.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Puts language texts onto a sidebar built from the catalogue, without a window, and compares
// captions, list entries and widths. The texts come from a default TLanguage, from small files
// written into a temporary directory, or from the German file in the source tree. Applying a
// language sets the texts anew, with defaults for keys its file lacks, so several can follow one
// another on the same sidebar. Snapshots taken before and after show exactly which rows a language
// touched.
QString L(const char* text) { return QString::fromLatin1(text); }

// Holds what a translation may change, the caption and entry texts, together with the entry
// values, which it must leave alone. The defaulted comparison covers all three, so an altered
// value also counts as a change.
struct TRowTexts {
  QString Caption;
  QStringList Entries;
  std::vector<int> Values;
  bool operator==(const TRowTexts&) const = default;
};

class SidebarTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ApplySidebarSettings(sidebar_);
    CreateSidebarRows(sidebar_, {L("User")}, {{L("AAPL"), true}, {L("x"), false}});
  }

  // Every call overwrites the same file. The QFile is closed when the function returns, so the
  // bytes are on disk before TLanguage opens the path.
  QString WriteLanguage(const QByteArray& bytes) {
    const QString path = dir_.filePath(QStringLiteral("Test.lng"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }
  void Apply(const TLanguage& language) {
    ApplySidebarTexts(sidebar_, ReadSidebarTexts(language), metrics_);
  }
  void ApplyFile(const QByteArray& bytes) { Apply(TLanguage(WriteLanguage(bytes))); }

  // Keyed by row name, so two snapshots can be compared whatever the order of the rows.
  QMap<QString, TRowTexts> Snapshot() const {
    QMap<QString, TRowTexts> rows;
    for (int i = 0; i < sidebar_.ItemCount(); ++i) {
      const TPropItem* item = sidebar_.Items(i);
      TRowTexts texts{item->Caption(), {}, {}};
      for (const TPropEntry& entry : item->Entries()) {
        texts.Entries << entry.Text;
        texts.Values.push_back(entry.Value);
      }
      rows.insert(item->Name(), texts);
    }
    return rows;
  }
  // Goes through the rows of the first snapshot only. A row missing from the second is compared
  // with empty texts; one that is new there is not reported.
  static QSet<QString> Changed(const QMap<QString, TRowTexts>& before,
                               const QMap<QString, TRowTexts>& after) {
    QSet<QString> changed;
    for (auto it = before.begin(); it != before.end(); ++it)
      if (after.value(it.key()) != it.value()) changed.insert(it.key());
    return changed;
  }

  TPropItem* Row(const char* key) const { return sidebar_.Items(L(key)); }

  QTemporaryDir dir_;
  TPropEditEx sidebar_;
  // Must stay above metrics_, which is built from it: members are initialised in the order of
  // their declaration.
  QFont font_{QStringLiteral("Tahoma"), 8};
  QFontMetrics metrics_{font_};
};

TEST_F(SidebarTranslation, EnglishCaptionsAndEntryTexts) {
  Apply(TLanguage());
  const std::pair<const char*, const char*> captions[] = {
      {rkLayout, rkLayout},           {rkShowLayout, "Visible"},
      {rkDataType, "Data type"},      {rkLayoutToday, "Today"},
      {rkPriceValue, "Value"},        {rkChronometerRange, "Range"},
      {rkAddHolidays, "Add"},         {rkQuoteHeader, "Quote"},
      {rkShortTermHeader, "Short term"}, {rkHideAspects, "Hide"},
      {rkTrineTitle, rkTrine},        {rkVortexAxesColor, "Axes"},
      {rkCounterStartAngle, "Start angle"}};
  for (const auto& [row, caption] : captions) EXPECT_EQ(Row(row)->Caption(), L(caption)) << row;
  // Rows that take no caption keep none.
  for (const char* row : {"DecreaseSize", rkDatePeriod, rkSun, rkSummaryTitle, rkTrine})
    EXPECT_TRUE(Row(row)->Caption().isEmpty()) << row;
  // Entry texts are the English display names already; the Ticker list is left alone.
  const QStringList view = {"Circle of 12", "Circle of 24", "Circle of 36", "Square of 4",
                            "Square of 9", "Permanent square", "Tetragon", rkPentagon,
                            rkHexagon, rkSeptagon, rkOctagon};
  QStringList shown;
  for (const TPropEntry& entry : Row(rkView)->Entries()) shown << entry.Text;
  EXPECT_EQ(shown, view);
  // These entries come from the rows built in SetUp, and applying a language must change neither
  // their text nor their value.
  EXPECT_EQ(Row(rkTicker)->Entries()[2].Text, L("Separator"));
  EXPECT_EQ(Row(rkTicker)->Entries()[2].Value, 1);
}

// Compares complete sets of rows, so a row that wrongly takes the new text fails just like one
// that misses it.
TEST_F(SidebarTranslation, OneCommonKeyChangesExactlyItsRows) {
  Apply(TLanguage());
  const QMap<QString, TRowTexts> english = Snapshot();
  // Lower case and spaces around the equals sign are used here, and [Common] without spaces
  // further down; both ways of writing must be read.
  ApplyFile("[common]\r\nvisible = Z\r\n");
  const QSet<QString> visible = {
      rkShowLayout,          rkShowSession,        rkShowHolidays,
      rkShowHighlight,       rkShowProtractor,     rkShowCounter,
      rkShowSecondaryProtractor, rkShowProtractorMarker, rkShowChronometer,
      rkShowChronometerSession, rkShowSecondaryChronometer, rkShowChronometerMarker,
      rkShowCosmogram,       rkShowMoonPhases,     rkShowCycles,
      rkShowTriangle,        rkShowSquare,         rkShowPentagon,
      rkShowHexagon,         rkShowSeptagon,       rkShowOctagon,
      rkShowNonagon,         rkShowDecagon,        rkShowHendecagon,
      rkShowDodecagon,       rkShowVectors,        rkShowLocator,
      rkShowVortex};
  EXPECT_EQ(Changed(english, Snapshot()), visible);
  for (const QString& row : visible) EXPECT_EQ(sidebar_.Items(row)->Caption(), L("Z"));

  // Entry texts: the shown texts change, the values and the rows' values stay.
  Row(rkDatePeriod)->SetValue(L("Week"));
  ApplyFile("[Common]\r\nWeek=Woche\r\n");
  // Visible is back to its default; the two day-period lists alone change.
  EXPECT_EQ(Changed(english, Snapshot()), QSet<QString>({rkDatePeriod, rkCosmogramDatePeriod}));
  EXPECT_EQ(Row(rkDatePeriod)->Entries()[1].Text, L("Woche"));
  EXPECT_EQ(Row(rkDatePeriod)->Entries()[1].Value, 0);
  EXPECT_EQ(Row(rkDatePeriod)->Value(), QVariant(L("Week")));
}

// Both add buttons are as wide as their text plus 20 pixels. The prefix row in front takes the
// divider position less half of that, which centres the button on the divider: a button of 61
// pixels gives a prefix of divider - 30.
TEST_F(SidebarTranslation, AddButtonsFollowTheirCaption) {
  const int divider = sidebar_.DividerPosition();
  struct Case {
    QString add;
    bool clamped;
  } cases[] = {
      {L("Add"), false},
      {L("Add a much longer text"), false},
      // Wider than the divider: the prefix keeps its place at width 0, not -1.
      {QString(80, u'W'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add.toStdString());
    ApplyFile("[Action]\r\nAdd=" + c.add.toUtf8() + "\r\n");
    const int button = metrics_.horizontalAdvance(c.add) + 20;
    for (const char* key : {rkAddHolidays, rkAddVector}) {
      const TPropItem* add = Row(key);
      EXPECT_EQ(add->Caption(), c.add);
      EXPECT_EQ(add->ButtonWidth(), button);
      // The row in front of a button is named after the button's key with Prefix added.
      const int prefix = sidebar_.Items(L(key) + L("Prefix"))->ValueWidth();
      EXPECT_EQ(prefix, c.clamped ? 0 : divider - button / 2);
    }
  }
}

TEST_F(SidebarTranslation, ALongerAddNarrowsThePrefixByHalfTheAddedWidth) {
  ApplyFile("[Action]\r\nAdd=Add\r\n");
  const int shortButton = Row(rkAddVector)->ButtonWidth();
  const int shortPrefix = Row(rkAddVectorPrefix)->ValueWidth();
  ApplyFile("[Action]\r\nAdd=Add, and more\r\n");
  const int added = Row(rkAddVector)->ButtonWidth() - shortButton;
  EXPECT_GT(added, 0);
  // Each width is halved on its own because the division drops the remainder. Growing from 41 to
  // 44 narrows the prefix by 22 - 20 = 2, while half of the added 3 would give only 1.
  EXPECT_EQ(Row(rkAddVectorPrefix)->ValueWidth(),
            shortPrefix - ((shortButton + added) / 2 - shortButton / 2));
  EXPECT_EQ(Row(rkAddHolidays)->ButtonWidth(), Row(rkAddVector)->ButtonWidth());
}

// The texts cover the full catalogue, but this sidebar has two rows and a list with a single
// entry. Applying them must neither add rows nor extend the list.
TEST_F(SidebarTranslation, RowsTheSidebarLacksAreSkipped) {
  TPropEditEx partial;
  partial.AddItem(QString(), L(rkLayout), QString(), PropMode::LastSibling, 268, L("Toggle"));
  TPropItem* view = partial.AddItem(QString(), L(rkView), L(rkLayout), PropMode::LastChild, 4,
                                    L("List"));
  view->AddEntry(L("Circle of 12"), 0);  // fewer entries than the language gives
  ApplySidebarTexts(partial, ReadSidebarTexts(TLanguage()), metrics_);
  EXPECT_EQ(partial.ItemCount(), 2);
  EXPECT_EQ(partial.Items(L(rkLayout))->Caption(), L(rkLayout));
  EXPECT_EQ(view->Caption(), L(rkView));
  ASSERT_EQ(view->EntryCount(), 1);
  EXPECT_EQ(view->Entries()[0].Text, L("Circle of 12"));
}

TEST_F(SidebarTranslation, DeutschGivesGermanCaptionsAndListTexts) {
  Apply(TLanguage());
  const QMap<QString, TRowTexts> english = Snapshot();
  // The path is fixed at compile time and leads to the file in the source tree, so rewording these
  // entries there also means changing the expected texts below.
  const QString deutsch = QStringLiteral(MORVALITH_SOURCE_DIR "/data/Languages/Deutsch.lng");
  const TLanguage language(deutsch);
  ASSERT_TRUE(language.Exists()) << deutsch.toStdString();
  Apply(language);
  EXPECT_EQ(Row(rkSize)->Caption(), QStringLiteral("Größe"));
  EXPECT_EQ(Row(rkShowLayout)->Caption(), L("Sichtbar"));
  EXPECT_EQ(Row(rkLayoutToday)->Caption(), L("Heute"));
  EXPECT_EQ(Row(rkAddHolidays)->Caption(), QStringLiteral("Hinzufügen"));
  EXPECT_EQ(Row(rkView)->Entries()[0].Text, L("Kreis der 12"));
  EXPECT_EQ(Row(rkDatePeriod)->Entries()[0].Text, L("Tag"));
  // Every row that takes a text from the language shows the file's text for it.
  for (const TSidebarText& text : ReadSidebarTexts(language)) {
    // In the full sidebar every text must find its row; skipping is acceptable only for a partial
    // one.
    const TPropItem* row = sidebar_.Items(text.Row);
    ASSERT_NE(row, nullptr) << text.Row.toStdString();
    if (text.IsPickList) {
      // value(i) gives an empty string past the end, so a language list shorter than the row's
      // fails the comparison instead of reading out of range.
      for (int i = 0; i < row->EntryCount(); ++i)
        EXPECT_EQ(row->Entries()[size_t(i)].Text, text.Entries.value(i));
      for (const TPropEntry& entry : row->Entries()) EXPECT_EQ(entry.Value, 0);
    } else {
      EXPECT_EQ(row->Caption(), text.Caption);
    }
  }
  // The translation reaches many rows and leaves the others as they were.
  const QSet<QString> changed = Changed(english, Snapshot());
  // One row that must change guards against a translation that does nothing; the others guard
  // against one that reaches too far.
  EXPECT_TRUE(changed.contains(L(rkSize)));
  EXPECT_FALSE(changed.contains(L("DecreaseSize")));
  EXPECT_FALSE(changed.contains(L(rkTicker)));
  EXPECT_FALSE(changed.contains(L(rkTrineStyle)));  // line styles are not translated
}

}  // namespace
