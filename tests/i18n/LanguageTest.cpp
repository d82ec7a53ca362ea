/*
 * Checks the table of built-in texts and then what TLanguage makes of a language file. The table
 * tests guard its order and keys, on which the sidebar, the palette and the fallback depend. The
 * file tests write bytes through the fixture first and construct a TLanguage on the returned path
 * afterwards, then compare its texts with the file's or with the defaults. The last tests cover
 * the step before, in which ResolveLanguage picks a file for a name, and the step after, in which
 * FormatMessage fills in a text.
 */
#include <QSet>

#include "LanguageFixture.h"
#include "chart/ChartHelpers.h"
#include "i18n/Language.h"
#include "i18n/LanguageTexts.h"
#include "i18n/SidebarTexts.h"
#include "i18n/Translation.h"

namespace {

QString Common(const TLanguage& language, const char* key) { return language.Text("Common", key); }

}  // namespace

TEST(LanguageTextsTest, EveryPairOnceAndTheSectionsInFileOrder) {
  const QStringList order = {"Common",  "Input",   "ConnectionSettings",
                             "Message", "Action",  "Calendar",
                             "Palette", "Holidays"};
  QSet<QString> pairs;
  // Moves only forward through the list. An Input text after a Message one would start the search
  // at 3, run to 8 and fail the bound, so this proves both the order and that sections are not
  // interleaved.
  qsizetype section = 0;
  for (const TLanguageText& text : LanguageTexts) {
    const QString name = QString::fromUtf8(text.Section);
    while (section < order.size() && order[section] != name) ++section;
    ASSERT_LT(section, order.size()) << text.Section << " " << text.Key << " out of order";
    // Folded because lookups ignore case: two keys that differ only in case would be one key to
    // TLanguage.
    const QString pair = (name + u'/' + QString::fromUtf8(text.Key)).toCaseFolded();
    EXPECT_FALSE(pairs.contains(pair)) << text.Section << " " << text.Key;
    pairs.insert(pair);
  }
}

TEST(LanguageTextsTest, PaletteKeysAreTheColourNamesInOrder) {
  int index = 0;
  for (const TLanguageText& text : LanguageTexts) {
    if (qstrcmp(text.Section, "Palette") != 0) continue;
    // Comes before the indexing, so a palette section with too many keys stops here; one with too
    // few is caught by the count at the end.
    ASSERT_LT(index, ColorNameCount);
    EXPECT_STREQ(text.Key, ColorNames[size_t(index)].Name);
    EXPECT_STREQ(text.Default, ColorNames[size_t(index)].Name);
    ++index;
  }
  EXPECT_EQ(index, ColorNameCount);
}

TEST(LanguageTextsTest, EverySidebarKeyHasADefault) {
  for (const TSidebarTextItem& item : SidebarTextItems) {
    if (item.IsPickList()) {
      // At least the first entry must be set; null slots in the array are passed over below.
      EXPECT_NE(item.Entries[0], nullptr) << item.Row;
      for (const char* key : item.Entries)
        if (key) {
          EXPECT_NE(FindDefaultText("Common", key), nullptr) << item.Row << " " << key;
        }
    } else {
      EXPECT_NE(FindDefaultText(item.Section, item.Key), nullptr) << item.Row << " " << item.Key;
    }
  }
  EXPECT_EQ(FindDefaultText("Common", "NoSuchKey"), nullptr);
  EXPECT_STREQ(FindDefaultText("common", "datatype"), "Data type");
}

TEST_F(LanguageFiles, NoFileGivesTheDefaults) {
  const TLanguage english;
  // A path without a file acts like no path at all, except that it is remembered.
  const TLanguage missing(ProgramFolder() + QStringLiteral("/Languages/Missing.lng"));
  EXPECT_FALSE(english.Exists());
  EXPECT_FALSE(missing.Exists());
  EXPECT_EQ(missing.FileName(), ProgramFolder() + QStringLiteral("/Languages/Missing.lng"));
  for (const TLanguage* language : {&english, &missing}) {
    EXPECT_EQ(Common(*language, "PriceAndDate"), QStringLiteral("Price and date"));
    EXPECT_EQ(language->Text("Message", "DeleteVector"),
              QStringLiteral("Are you sure you want to delete vector \"%s\u00B0\"?"));
    EXPECT_EQ(language->Text("Action", "ZoomOut"), QStringLiteral("Zoom out"));
  }
}

TEST_F(LanguageFiles, MissingSectionOrKeyGivesTheDefault) {
  // Size stands in the file but under Stray, so a lookup that ignored sections would give Big.
  const TLanguage language(Write(QStringLiteral("Partial"),
                                 "[Common]\r\nVisible=Shown\r\n"
                                 "[Stray]\r\nSize=Big\r\n"));
  ASSERT_TRUE(language.Exists());
  EXPECT_EQ(Common(language, "Visible"), QStringLiteral("Shown"));
  EXPECT_EQ(Common(language, "Size"), QStringLiteral("Size"));
  EXPECT_EQ(language.Text("Action", "Add"), QStringLiteral("Add"));
}

TEST_F(LanguageFiles, NamesInOtherCaseAreFound) {
  // Lines end in a bare LF here, which is read as well as CR LF.
  const TLanguage language(Write(QStringLiteral("Cased"),
                                 "[common]\nvisible=Shown\n"
                                 "[ACTION]\nzOOMoUT=Smaller\n"));
  EXPECT_EQ(Common(language, "Visible"), QStringLiteral("Shown"));
  EXPECT_EQ(language.Text("Action", "ZoomOut"), QStringLiteral("Smaller"));
}

TEST_F(LanguageFiles, BlanksAndQuotesRoundTexts) {
  // Blanks around the key and the value go first, then one matching pair of quotes; what stood
  // inside the quotes keeps its blanks. A quote without its partner, or paired with the other
  // kind, is text.
  struct Case {
    const char* line;
    const char* text;
  } cases[] = {
      {"Visible  =  Shown  ", "Shown"},       {"  Visible=\tShown\t", "Shown"},
      {"Visible=\"  Shown  \"", "  Shown  "}, {"Visible='Shown'", "Shown"},
      {"Visible=\"Shown", "\"Shown"},         {"Visible=\"Shown'", "\"Shown'"},
      {"Visible=Say \"yes\"", "Say \"yes\""}, {"Visible=", ""},
  };
  for (const Case& c : cases) {
    const TLanguage language(
        Write(QStringLiteral("Quotes"), QByteArray("[Common]\r\n") + c.line + "\r\n"));
    EXPECT_EQ(Common(language, "Visible"), QString::fromUtf8(c.text)) << c.line;
  }
}

TEST_F(LanguageFiles, LongTextIsCutTo2047Characters) {
  const QByteArray value(3000, 'x');
  // Of the 3000 characters the last 953 are dropped; the text does not fall back to the default.
  const TLanguage language(Write(QStringLiteral("Long"), "[Common]\r\nVisible=" + value + "\r\n"));
  EXPECT_EQ(Common(language, "Visible"), QString(2047, u'x'));
}

TEST_F(LanguageFiles, Windows1252AndUtf8FilesGiveTheSameTexts) {
  const QString text = QStringLiteral(
      "[Common]\r\nSize=Gr\u00F6\u00DFe\r\n[Holidays]\r\nMarch=M\u00E4rz\r\n"
      "[Message]\r\nDeleteVector=Vektor \"%s\u00B0\" l\u00F6schen?\r\n");
  const TLanguage ansi(Write(QStringLiteral("Ansi"), Windows1252(text)));
  const TLanguage utf8(Write(QStringLiteral("Utf8"), text.toUtf8()));
  // The mark comes right before [Common]; if it were taken as text, the header would not be found
  // and Size would give its default.
  const TLanguage bom(Write(QStringLiteral("Bom"), "\xEF\xBB\xBF" + text.toUtf8()));
  for (const TLanguage* language : {&ansi, &utf8, &bom}) {
    EXPECT_EQ(Common(*language, "Size"), QStringLiteral("Gr\u00F6\u00DFe"));
    EXPECT_EQ(language->Text("Holidays", "March"), QStringLiteral("M\u00E4rz"));
    EXPECT_EQ(language->Text("Message", "DeleteVector"),
              QStringLiteral("Vektor \"%s\u00B0\" l\u00F6schen?"));
  }
}

TEST_F(LanguageFiles, EachLineIsReadInItsOwnEncoding) {
  // A UTF-8 file with one line added by an editor in Windows-1252: that line does not
  // make the others read as Windows-1252.
  const TLanguage language(Write(QStringLiteral("Mixed"),
                                 "[Common]\r\nSize=Gr\xC3\xB6\xC3\x9F" "e\r\n"
                                 "Visible=Sichtbar \xFC\r\n"
                                 "[Holidays]\r\nMarch=M\xC3\xA4rz\r\n"));
  EXPECT_EQ(Common(language, "Size"), QStringLiteral("Gr\u00F6\u00DFe"));
  // 0xFC begins no UTF-8 sequence, so this line alone is taken as Windows-1252.
  EXPECT_EQ(Common(language, "Visible"), QStringLiteral("Sichtbar \u00FC"));
  EXPECT_EQ(language.Text("Holidays", "March"), QStringLiteral("M\u00E4rz"));
}

TEST_F(LanguageFiles, ALargeFileKeepsTheFirstOccurrences) {
  // About 15 MB of short lines before the texts that count.
  QByteArray bytes = "[Common]\r\n";
  // Adds 14,188,890 bytes: 5 fixed ones for each line plus 7,688,890 digits, a little above the
  // bound asserted below.
  for (int i = 0; i < 1300000; ++i) bytes += "F" + QByteArray::number(i) + "=x\r\n";
  bytes += "visible=First\r\nVISIBLE=Second\r\n"
           "[Action]\r\nZoomOut=Kleiner\r\n"
           "[COMMON]\r\nSize=Later section\r\n"
           "[Action]\r\nZoomIn=Later section\r\n";
  ASSERT_GT(bytes.size(), 14 * 1000 * 1000);
  const TLanguage language(Write(QStringLiteral("Large"), bytes));
  ASSERT_TRUE(language.Exists());
  EXPECT_EQ(Common(language, "Visible"), QStringLiteral("First"));
  EXPECT_EQ(Common(language, "f1299999"), QStringLiteral("x"));
  // The repeated sections are not merged into the first ones: Size and ZoomIn stand only in the
  // later ones and so keep their defaults.
  EXPECT_EQ(Common(language, "Size"), QStringLiteral("Size"));
  EXPECT_EQ(language.Text("Action", "ZoomOut"), QStringLiteral("Kleiner"));
  EXPECT_EQ(language.Text("Action", "ZoomIn"), QStringLiteral("Zoom in"));
  const TInterfaceTexts texts = ReadInterfaceTexts(language);
  EXPECT_EQ(texts.Main.Loading, QStringLiteral("Loading..."));
  EXPECT_EQ(texts.Action.Cancel, QStringLiteral("Cancel"));
}

TEST_F(LanguageFiles, ResolveMatchesListedNamesWithoutRegardToCase) {
  Write(QStringLiteral("Deutsch"),
        "[Common]\r\nSize=Gr\xF6\xDF"
        "e\r\n");
  Write(QStringLiteral("Hidden"), "[Common]\r\nSize=Secret\r\n");
  const QStringList listed = {QStringLiteral("Deutsch"), QStringLiteral("English")};
  const QString languages = ProgramFolder() + QStringLiteral("/Languages/");
  // A listed name is found in any case and takes the list's spelling, for the file as well. A name
  // outside the list keeps its own spelling in FileName, is shown as English and counts as not
  // existing, even where the path would lead to a real file.
  struct Case {
    const char* name;
    const char* file;  // under Languages/
    const char* shown;
    bool exists;
  } cases[] = {
      {"Deutsch", "Deutsch.lng", "Deutsch", true},
      {"deutsch", "Deutsch.lng", "Deutsch", true},
      {"DEUTSCH", "Deutsch.lng", "Deutsch", true},
      {"English", "English.lng", "English", false},  // listed, but without a file
      {"Klingon", "Klingon.lng", "English", false},
      {"", ".lng", "English", false},
      // A file that is not in the list is never opened, whatever the name holds.
      {"Hidden", "Hidden.lng", "English", false},
      {"../Languages/Deutsch", "../Languages/Deutsch.lng", "English", false},
  };
  for (const Case& c : cases) {
    const TLanguageChoice choice =
        ResolveLanguage(ProgramFolder(), QString::fromUtf8(c.name), listed);
    EXPECT_EQ(choice.FileName, languages + QString::fromUtf8(c.file)) << c.name;
    EXPECT_EQ(choice.Name, QString::fromUtf8(c.shown)) << c.name;
    EXPECT_EQ(choice.Exists, c.exists) << c.name;
  }
  const TLanguageChoice deutsch =
      ResolveLanguage(ProgramFolder(), QStringLiteral("deutsch"), listed);
  // Opening the resolved path proves that it has the spelling on disk, which matters where file
  // names are case sensitive.
  EXPECT_EQ(Common(TLanguage(deutsch.FileName), "Size"), QStringLiteral("Gr\u00F6\u00DFe"));
}

TEST(FormatMessageTest, EachPlaceholderBecomesThePlainArgument) {
  // Each %s is replaced by the same argument and the result is not scanned again. Other percent
  // signs stay as they are, so %% remains two characters.
  struct Case {
    const char* text;
    const char* argument;
    const char* result;
  } cases[] = {
      {"Delete chart \"%s\"?", "Default", "Delete chart \"Default\"?"},
      {"No placeholder", "x", "No placeholder"},
      {"%s and %s", "x", "x and x"},
      {"%d %s %s", "x", "%d x x"},
      {"%n%p%x%%", "x", "%n%p%x%%"},
      {"100% %s", "x", "100% x"},
      {"ends in %", "x", "ends in %"},
      {"%s", "%s %d", "%s %d"},  // the argument is never read as a format
      {"", "x", ""},
      {"%s\u00B0", "45", "45\u00B0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatMessage(QString::fromUtf8(c.text), QString::fromUtf8(c.argument)),
              QString::fromUtf8(c.result))
        << c.text;
}
