// The German file that ships with the program.
#include <QFile>
#include <QImage>
#include <QSet>
#include <QStringDecoder>

#include "LanguageFixture.h"
#include "i18n/Language.h"
#include "i18n/Translation.h"
#include "resources/Icons.h"

namespace {

// The macro has to be a string literal, because the compiler joins it to the folder name.
const QString Languages = QStringLiteral(MORVALITH_SOURCE_DIR "/data/Languages/");

// Returns a value, which rules out ASSERT_TRUE; when the file does not open, the caller gets no
// bytes and fails on their content.
QByteArray ReadDeutsch() {
  QFile file(Languages + QStringLiteral("Deutsch.lng"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

}  // namespace

TEST(DeutschTest, IsWindows1252) {
  const QByteArray bytes = ReadDeutsch();
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8.decode(bytes);
  // The error flag is known only after the decode above. A file converted to UTF-8 would decode
  // without an error and fail here.
  EXPECT_TRUE(utf8.hasError()) << "not an 8-bit file";
  // Split after \xDF because a hex escape takes all hex digits that follow, and the e would become
  // part of it.
  EXPECT_TRUE(
      bytes.contains("Size=Gr\xF6\xDF"
                     "e\r\n"));
  EXPECT_TRUE(bytes.contains("March=M\xE4rz\r\n"));
  EXPECT_TRUE(bytes.contains("\"%s\xB0\""));
}

TEST(DeutschTest, HoldsExactlyTheTablesSectionsAndKeys) {
  QSet<QString> table;
  for (const TLanguageText& text : LanguageTexts)
    table.insert(QString::fromUtf8(text.Section) + u'/' + QString::fromUtf8(text.Key));
  QSet<QString> file;
  QString section;
  // Splits at CR LF only: the line after a bare LF sticks to the one before it, and its key is
  // then reported as untranslated.
  for (const QString& line : DecodeWindows1252(ReadDeutsch()).split(QStringLiteral("\r\n"))) {
    if (line.isEmpty()) continue;
    if (line.startsWith(u'[')) {
      section = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // Refuses both a line without an equals sign (-1) and one with nothing before it (0).
    ASSERT_GT(equals, 0) << line.toStdString();
    const QString pair = section + u'/' + line.left(equals);
    EXPECT_FALSE(file.contains(pair)) << pair.toStdString() << " twice";
    file.insert(pair);
  }
  // The two differences catch opposite mistakes. The comparison is case sensitive, unlike the
  // lookups of TLanguage.
  EXPECT_EQ(file - table, QSet<QString>()) << "keys the program does not read";
  EXPECT_EQ(table - file, QSet<QString>()) << "keys left untranslated";
}

TEST(DeutschTest, TranslatesTheInterface) {
  const TLanguage deutsch(Languages + QStringLiteral("Deutsch.lng"));
  ASSERT_TRUE(deutsch.Exists());
  const TInterfaceTexts t = ReadInterfaceTexts(deutsch);
  const TInterfaceTexts english = ReadInterfaceTexts(TLanguage());
  EXPECT_EQ(t.Action.AddHolidays, QStringLiteral("Feiertage hinzuf\u00FCgen"));
  EXPECT_EQ(t.ShortMonthNames[2], QStringLiteral("M\u00C4R"));
  EXPECT_EQ(t.Chart.CycleTitles[0], QStringLiteral("TETRAGRAMM"));
  // Every message keeps its placeholders.
  const TMessageFormTranslate& de = t.Message;
  const TMessageFormTranslate& en = english.Message;
  // Pairs the same field of both records by hand, so a new message is checked only once it is
  // added here.
  const std::pair<const QString*, const QString*> messages[] = {
      {&de.DeleteChart, &en.DeleteChart},
      {&de.ConnectionSucceeded, &en.ConnectionSucceeded},
      {&de.ConnectionFailed, &en.ConnectionFailed},
      {&de.DeleteHoliday, &en.DeleteHoliday},
      {&de.ClearMarks, &en.ClearMarks},
      {&de.DeleteVector, &en.DeleteVector},
      {&de.ImageSaved, &en.ImageSaved},
      {&de.UnableToOpen, &en.UnableToOpen},
      {&de.MissingData, &en.MissingData},
      {&de.MissingEphemeris, &en.MissingEphemeris},
      {&de.UnplacedPlanets, &en.UnplacedPlanets},
      {&de.NoQuotesServer, &en.NoQuotesServer}};
  for (const auto& [german, englishText] : messages) {
    // A key missing from the file would give the English text, which this detects.
    EXPECT_NE(*german, *englishText);
    EXPECT_EQ(german->count(QStringLiteral("%s")), englishText->count(QStringLiteral("%s")))
        << german->toStdString();
  }
  EXPECT_EQ(FormatMessage(de.DeleteVector, QStringLiteral("45")),
            QStringLiteral("M\u00F6chten Sie den Vektor \"45\u00B0\" wirklich l\u00F6schen?"));
}

TEST(DeutschTest, FlagsLoad) {
  const QImage deutsch(Languages + QStringLiteral("Deutsch.png"));
  // An image that fails to load has size 0 x 0, so the size also proves the load.
  EXPECT_EQ(deutsch.size(), QSize(16, 11));
  EXPECT_EQ(LoadIcon(QStringLiteral("English")).size(), QSize(16, 11));
}
