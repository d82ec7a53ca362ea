/*
 * Exercises TIniFile from raw bytes to values, through writes back to bytes, and through loading
 * and saving real files. Most tests parse a byte string with FromBytes, query it with Value and,
 * after WriteString, compare Bytes() exactly. Where writes are involved, a second object parsed
 * from the written bytes often serves as the reference, so the state held in memory has to agree
 * with what a later read would find. The tests on disk work in temporary folders and set up or
 * check files with WriteAll and ReadAll, which use QFile directly and so do not depend on the
 * class under test.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/IniFile.h"
#include "tests/FileSizeLimit.h"
#include "tests/OddFiles.h"

namespace {

// Goes in through SetBytes, so a test controls each line end and each invalid UTF-8 byte without
// touching the disk.
TIniFile FromBytes(const QByteArray& bytes) {
  TIniFile ini;
  ini.SetBytes(bytes);
  return ini;
}

// A failed open is reported with EXPECT because the ASSERT macros need a function returning void.
// The read then goes on and yields an empty array, so the caller's comparison usually fails as
// well.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// ASSERT leaves only this helper, so a calling test runs on after a failure here. The file is
// closed when f goes out of scope, which puts the bytes in place before the caller loads the path.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

// One text carries all the odd lines, so the cases also show that none of them disturbs its
// neighbours. The first occurrence wins twice over: the second "visible" is ignored, and so is the
// whole second [common], which is why "Later" is not found.
TEST(IniFile, ReadsByTheFileRules) {
  const TIniFile ini = FromBytes(
      "; comment=not a key\r\n"
      "orphan=before any section\r\n"
      "  [ Common ]  \r\n"
      "  Visible  =   Sichtbar  \r\n"
      "visible=second occurrence\r\n"
      "Empty=\r\n"
      "Blanks=   \r\n"
      "Quoted=\"  padded  \"\r\n"
      "Single='x'\r\n"
      "Unbalanced=\"x'\r\n"
      "Inner=a \"b\" c\r\n"
      "Lone=\"\r\n"
      "Equals=a=b\r\n"
      "no equals sign here\r\n"
      "=nameless\r\n"
      "[common]\n"
      "Later=in a duplicate section\n"
      "[Other]\n"
      "Visible=other section\n"
      "Last=no line end");
  // The optional keeps two answers apart: an empty string for a key with nothing after its equals
  // sign, and nullopt for a key that is not there.
  struct Case {
    const char* section;
    const char* key;
    std::optional<QString> expected;
  };
  // Quotes go only when the same mark stands at both ends, and the blanks inside them stay:
  // "Quoted" keeps two on each side, while "Unbalanced" and the single mark of "Lone" come back
  // untouched. Only the first equals sign divides a line, so "Equals=a=b" gives "a=b".
  const Case cases[] = {
      {"Common", "Visible", u"Sichtbar"_qs},
      {"COMMON", "VISIBLE", u"Sichtbar"_qs},
      {"Common", "Empty", u""_qs},
      {"Common", "Blanks", u""_qs},
      {"Common", "Missing", std::nullopt},
      {"Common", "Quoted", u"  padded  "_qs},
      {"Common", "Single", u"x"_qs},
      {"Common", "Unbalanced", u"\"x'"_qs},
      {"Common", "Inner", u"a \"b\" c"_qs},
      {"Common", "Lone", u"\""_qs},
      {"Common", "Equals", u"a=b"_qs},
      {"Common", "orphan", std::nullopt},
      {"Common", "no equals sign here", std::nullopt},
      {"Common", "", std::nullopt},
      {"Common", "Later", std::nullopt},
      {"Common", "; comment", std::nullopt},
      {"Other", "Visible", u"other section"_qs},
      {"Other", "Last", u"no line end"_qs},
      {"Absent", "Visible", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.Value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected);
  }
  // The default stands in for a missing key only; a key that is present but empty still answers
  // with the empty string.
  EXPECT_EQ(ini.ReadString("Common", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Common", "Empty", "dflt"), "");
  // The text ends in a carriage return with no line feed after it, and that character must not
  // become part of the value.
  EXPECT_EQ(FromBytes("[S]\r\nK=v\r").Value("S", "K"), u"v"_qs);
}

TEST(IniFile, CutsValuesTo2047Characters) {
  const QByteArray longValue(3000, 'v');
  TIniFile ini = FromBytes("[S]\nK=" + longValue + "\n");
  EXPECT_EQ(ini.Value("S", "K"), QString(TIniFile::MaxValueLength, u'v'));

  // A character outside the BMP straddling the limit is dropped whole.
  const QString astral = QString(2046, u'a') + QString::fromUcs4(U"\U0001F600");
  // 2046 letters and a surrogate pair make 2048 UTF-16 units, one over the limit. A plain cut at
  // 2047 would keep half of the pair, so 2046 units are expected.
  ini = FromBytes("[S]\nK=" + astral.toUtf8() + "\n");
  EXPECT_EQ(ini.Value("S", "K"), QString(2046, u'a'));
}

// Some literals here are split, as in "\x9F" "e", because a hex escape takes in every hex digit
// that follows it: unsplit, the letter e would become part of the number.
TEST(IniFile, ChoosesTheEncoding) {
  // Valid UTF-8, a byte-order mark, and bytes that are only Windows-1252.
  TIniFile utf8 = FromBytes("[S]\nK=Gr\xC3\xBC\xC3\x9F" "e\n");
  EXPECT_EQ(utf8.Encoding(), TIniEncoding::Utf8);
  EXPECT_EQ(utf8.Value("S", "K"), u"Grüße"_qs);

  TIniFile bom = FromBytes("\xEF\xBB\xBF[S]\nK=\xD0\x96\n");
  EXPECT_EQ(bom.Encoding(), TIniEncoding::Utf8);
  EXPECT_EQ(bom.Value("S", "K"), u"Ж"_qs);
  // The mark at the head of the file has to survive a rewrite of another line, without ever
  // counting as part of the section heading.
  EXPECT_TRUE(bom.WriteString("S", "K", "x"));
  EXPECT_EQ(bom.Bytes(), QByteArray("\xEF\xBB\xBF[S]\nK=x\n"));

  // The byte 0x80 is the euro sign in Windows-1252, while 0x81 has no character there. The latter
  // is expected as U+0081, so that no byte is lost in reading.
  TIniFile ansi = FromBytes("[S]\r\nK=Gr\xFC\xDF" "e \x80\xB0\x81\r\n");
  EXPECT_EQ(ansi.Encoding(), TIniEncoding::Windows1252);
  EXPECT_EQ(ansi.Value("S", "K"), u"Grüße €°\u0081"_qs);
}

// Lines that are not written must come back byte for byte, including the comment in Windows-1252
// and the blank line between the sections.
TEST(IniFile, RewritesOnlyTheKeysWritten) {
  const QByteArray original =
      "; Kommentar \xE4\xF6\xFC \x80\r\n"
      "[CommonSettings]\r\n"
      "chart = Old \t\r\n"
      "Other=\xE9t\xE9\r\n"
      "\r\n"
      "[Foreign]\r\n"
      "x=1";
  TIniFile ini = FromBytes(original);
  ASSERT_EQ(ini.Encoding(), TIniEncoding::Windows1252);
  // The existing line is found despite its different case and is then replaced whole: the name
  // takes the caller's spelling, and the blanks around the equals sign and after the value go.
  EXPECT_TRUE(ini.WriteString("CommonSettings", "Chart", "Caf\u00E9"));
  // A new key goes after the last line of its section that is not blank, so the empty line stays
  // in front of [Foreign].
  EXPECT_TRUE(ini.WriteString("CommonSettings", "ShowTools", "Yes"));
  // "x=1" ends the file without a line end. One has to be added first, or the two entries would
  // run together as "x=1y=2".
  EXPECT_TRUE(ini.WriteString("Foreign", "y", "2"));
  // The section does not exist yet, so its heading is appended at the end. The value gets quotes
  // because a reader trims the outer blanks of an unquoted one.
  EXPECT_TRUE(ini.WriteString("ConnectionSettings", "Server", " spaced "));
  EXPECT_EQ(ini.Bytes(), QByteArray(
      "; Kommentar \xE4\xF6\xFC \x80\r\n"
      "[CommonSettings]\r\n"
      "Chart=Caf\xE9\r\n"
      "Other=\xE9t\xE9\r\n"
      "ShowTools=Yes\r\n"
      "\r\n"
      "[Foreign]\r\n"
      "x=1\r\n"
      "y=2\r\n"
      "[ConnectionSettings]\r\n"
      "Server=\" spaced \"\r\n"));

  // What was written reads back as written.
  const TIniFile again = FromBytes(ini.Bytes());
  EXPECT_EQ(again.Value("ConnectionSettings", "Server"), u" spaced "_qs);
  EXPECT_EQ(again.Value("CommonSettings", "Chart"), u"Caf\u00E9"_qs);
}

TEST(IniFile, JudgesTheEncodingOfEachLine) {
  // Windows-1252 on one line, and on another bytes that are valid UTF-8 (a byte-order mark
  // inside a server name). Judged on the whole file, the first line made the second read
  // as Windows-1252 until a rewrite of the first made the file valid UTF-8.
  const QByteArray quotesServer = "QuotesServer=063.0.0.\xEF\xBB\xBF" "1:8080\r\n";
  // Login and Port hold the same word, the first in UTF-8 and the second in Windows-1252, so two
  // neighbouring lines of one section need different decoding to give the same text.
  TIniFile ini = FromBytes("[CommonSettings]\r\nFullScreen=N\xF1o\r\n"
                           "[ConnectionSettings]\r\n" + quotesServer +
                           "Login=Gr\xC3\xBC\xC3\x9F" "e\r\nPort=Gr\xFC\xDF" "e\r\n");
  const QString server = u"063.0.0.\uFEFF1:8080"_qs;
  EXPECT_EQ(ini.Value("CommonSettings", "FullScreen"), u"Nño"_qs);
  EXPECT_EQ(ini.Value("ConnectionSettings", "QuotesServer"), server);
  EXPECT_EQ(ini.Value("ConnectionSettings", "Login"), u"Grüße"_qs);
  EXPECT_EQ(ini.Value("ConnectionSettings", "Port"), u"Grüße"_qs);

  // These two writes replace the only lines that were not valid UTF-8. The whole file is valid
  // UTF-8 afterwards, and the lines left alone must still read as they did before.
  ASSERT_TRUE(ini.WriteString("CommonSettings", "FullScreen", "Yes"));
  ASSERT_TRUE(ini.WriteString("ConnectionSettings", "Port", "8080"));
  const QByteArray written = ini.Bytes();
  EXPECT_EQ(written, "[CommonSettings]\r\nFullScreen=Yes\r\n[ConnectionSettings]\r\n" +
                         quotesServer + "Login=Gr\xC3\xBC\xC3\x9F" "e\r\nPort=8080\r\n");
  const TIniFile again = FromBytes(written);
  EXPECT_EQ(again.Value("ConnectionSettings", "QuotesServer"), server);
  EXPECT_EQ(again.Value("ConnectionSettings", "Login"), u"Grüße"_qs);

  // A line opening with a byte-order mark: the mark is no text of the line.
  EXPECT_EQ(FromBytes("[S]\n\xEF\xBB\xBFK=v\n").Value("S", "K"), u"v"_qs);
  // The same three bytes open this line, but the later 0xFC makes it invalid as UTF-8. The line is
  // then read as Windows-1252, where the bytes are three ordinary characters and belong to the
  // key's name.
  EXPECT_EQ(FromBytes("[S]\n\xEF\xBB\xBFK=\xFC\n").Value("S", "\u00EF\u00BB\u00BFK"),
            u"\u00FC"_qs);
}

TEST(IniFile, WritesALineInTheFilesEncodingOnlyWhereItReadsBackTheSame) {
  TIniFile ini = FromBytes("; \xE4\n[S]\nK=1\n");
  ASSERT_EQ(ini.Encoding(), TIniEncoding::Windows1252);
  // The third value shows why the encoding is chosen by reading back: in Windows-1252 it would be
  // the bytes C3 A9, which are valid UTF-8 for a single é. The line is therefore written in UTF-8,
  // though the code page has both characters.
  struct Case {
    QString value;
    QByteArray line;
  } cases[] = {
      {u"Caf\u00E9"_qs, "K=Caf\xE9"},
      {u"Жук"_qs, "K=\xD0\x96\xD1\x83\xD0\xBA"},        // not in the code page
      {u"\u00C3\u00A9"_qs, "K=\xC3\x83\xC2\xA9"},        // its bytes would read as UTF-8
      {u"plain"_qs, "K=plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    ASSERT_TRUE(ini.WriteString("S", "K", c.value));
    EXPECT_EQ(ini.Bytes(), "; \xE4\n[S]\n" + c.line + "\n");
    EXPECT_EQ(FromBytes(ini.Bytes()).Value("S", "K"), c.value);
  }
  // Lines written in UTF-8 do not change the encoding reported for the file as a whole.
  EXPECT_EQ(ini.Encoding(), TIniEncoding::Windows1252);
}

TEST(IniFile, KeepsItsIndexThroughWrites) {
  // Duplicate sections and keys, blank lines, keys before any section, no final line end.
  TIniFile ini = FromBytes(
      "top=1\n"
      "[A]\n"
      "k=a1\n"
      "K=a2\n"
      "\n"
      "[b]\n"
      "x=b1\n"
      "[E]\n"
      "[a]\n"
      "late=a3\n"
      "[C]\n"
      "z=c1");
  // Some of these keys do not exist until a later step, so a miss that was wrongly remembered
  // would show. "top" stands before any section and "late" in the second [a], so neither may ever
  // be found under A.
  const char* queries[][2] = {{"A", "k"},   {"A", "late"}, {"B", "x"}, {"C", "z"},
                              {"A", "top"}, {"A", "new"},  {"B", "y"}, {"C", "w"},
                              {"D", "d"},   {"d", "D"},    {"A", "k2"}, {"E", "f"}, {"B", "f"}};
  // Compares the object that took the writes with a new one parsed from its bytes. Calling it
  // after a step ties a stale position to the write that caused it.
  const auto same = [&](const char* step) {
    SCOPED_TRACE(step);
    const TIniFile fresh = FromBytes(ini.Bytes());
    for (const auto& q : queries) {
      SCOPED_TRACE(std::string(q[0]) + "/" + q[1]);
      EXPECT_EQ(ini.Value(q[0], q[1]), fresh.Value(q[0], q[1]));
    }
  };
  same("as read");
  EXPECT_EQ(ini.Value("a", "K"), u"a1"_qs);
  EXPECT_FALSE(ini.Value("A", "late"));

  ASSERT_TRUE(ini.WriteString("A", "new", "n"));  // a line inserted before later sections
  same("key added to the first section");
  ASSERT_TRUE(ini.WriteString("b", "y", "b2"));  // just before an empty section
  same("key added to a middle section");
  ASSERT_TRUE(ini.WriteString("e", "f", "e1"));
  same("key added to the empty section");
  ASSERT_TRUE(ini.WriteString("C", "w", "c2"));  // after the line without an end
  same("key added to the last section");
  ASSERT_TRUE(ini.WriteString("D", "d", "d1"));
  same("section added");
  ASSERT_TRUE(ini.WriteString("a", "K", "A1"));  // the first "k", its name rewritten
  ASSERT_TRUE(ini.WriteString("A", "k2", "x"));
  ASSERT_TRUE(ini.WriteString("D", "e", "d2"));
  same("more keys");
  // The new keys of A stand before the blank line and in the first [A], not in the later [a]. "f"
  // lands directly under the heading of the empty [E], and the line "z=c1" gains the line end it
  // lacked.
  EXPECT_EQ(ini.Bytes(), QByteArray(
      "top=1\n"
      "[A]\n"
      "K=A1\n"
      "K=a2\n"
      "new=n\n"
      "k2=x\n"
      "\n"
      "[b]\n"
      "x=b1\n"
      "y=b2\n"
      "[E]\n"
      "f=e1\n"
      "[a]\n"
      "late=a3\n"
      "[C]\n"
      "z=c1\n"
      "w=c2\n"
      "[D]\n"
      "d=d1\n"
      "e=d2\n"));
}

// Random files of a few names in both cases, duplicates, blanks, comments and both
// encodings, and random writes: the index answers as a fresh read of the bytes does.
TEST(IniFile, AnswersAfterRandomWritesAsAFreshRead) {
  const QByteArray fragments[] = {"[A]", "[a]", "[B]", " [ b ] ", "[\xC4]", "[\xC3\xA4]", "k=1",
                                  "K = 2", "m=\"3\"", "\xE4=4", "\xC3\x84=5", "", "  ", "; k=6",
                                  "junk", "=7", "\xEF\xBB\xBFk=8"};
  const QString sections[] = {"A", "b", u"ä"_qs, "C"};
  const QString keys[] = {"k", "M", u"Ä"_qs, "n"};
  const QByteArray ends[] = {"\n", "\r\n", ""};
  // The seed is fixed so that a failing round comes up again on the next run with the same
  // standard library.
  std::mt19937 random(20261216);
  const auto pick = [&random](const auto& list) {
    return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
  };
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes;
    const int lines = std::uniform_int_distribution<int>(0, 12)(random);
    // An empty line end joins two fragments into one line, for example "[A]" and "k=1" into
    // "[A]k=1". The last fragment gets no line end, so writes after an unfinished line are covered
    // too.
    for (int i = 0; i < lines; ++i) bytes += pick(fragments) + (i + 1 < lines ? pick(ends) : "");
    TIniFile ini = FromBytes(bytes);
    for (int write = 0; write < 5; ++write) {
      const QString section = pick(sections), key = pick(keys);
      // The number differs for each write of the whole run, for example 123 for round 12 and write
      // 3, so a value left over from an earlier write cannot pass for the new one. The suffix is
      // at times not ASCII.
      const QString value = QString::number(round * 10 + write) + pick(keys);
      ASSERT_TRUE(ini.WriteString(section, key, value));
      const TIniFile fresh = FromBytes(ini.Bytes());
      ASSERT_EQ(ini.Value(section, key), value) << bytes.toStdString();
      // Asks for all pairs and not only the one just written, since an inserted line moves the
      // lines after it.
      for (const QString& s : sections)
        for (const QString& k : keys)
          ASSERT_EQ(ini.Value(s, k), fresh.Value(s, k))
              << bytes.toStdString() << " / " << s.toStdString() << "/" << k.toStdString();
    }
  }
}

TEST(IniFile, MatchesNamesBeyondAsciiWithoutRegardToCase) {
  const TIniFile ini = FromBytes(
      "[\xC3\x9C" "ber]\n"            // "Über" in UTF-8
      "Stra\xC3\x9F" "e=utf8\n"
      "[\xC4nderung]\n"               // "Änderung" in Windows-1252
      "\xD6l=ansi\n"
      "[\xD0\x96\xD1\x83\xD0\xBA]\n"  // "Жук"
      "\xF0\x9F\x98\x80=astral\n");
  EXPECT_EQ(ini.Value(u"über"_qs, u"STRAßE"_qs), u"utf8"_qs);
  EXPECT_EQ(ini.Value(u"ÜBER"_qs, u"straße"_qs), u"utf8"_qs);
  EXPECT_EQ(ini.Value(u"änderung"_qs, u"öL"_qs), u"ansi"_qs);
  EXPECT_EQ(ini.Value(u"жУК"_qs, QString::fromUcs4(U"\U0001F600")), u"astral"_qs);
  // Only case is disregarded, not accents: the key exists under "Über", so the miss comes from the
  // plain u in the section name.
  EXPECT_FALSE(ini.Value(u"uber"_qs, u"Straße"_qs));
}

TEST(IniFile, RefusesWhatCannotBeWritten) {
  TIniFile ini = FromBytes("[S]\nK=1\n");
  const QByteArray before = ini.Bytes();
  struct Case { QString section, key, value; };
  // Such text would not read back as given. A key "a=b" with the value "1" would make the line
  // "a=b=1", which reads as key "a" with value "b=1"; a line break would start another line, and a
  // leading semicolon would make a comment. The _qs literal is needed for the NUL case, because a
  // QString made from a plain char literal would end at the NUL.
  const Case cases[] = {
      {"S", "K", "two\nlines"}, {"S", "K", "cr\rhere"}, {"S", "K", QString(u"nul\0x"_qs)},
      {"S", "a=b", "1"},        {"S", "", "1"},         {"S", " K", "1"},
      {"S]", "K", "1"},         {"", "K", "1"},         {"S", ";K", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.section + "/" + c.key + "/" + c.value).toStdString());
    EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value));
  }
  // A refused write must leave no trace, not even a section or a line end added on the way.
  EXPECT_EQ(ini.Bytes(), before);
  EXPECT_TRUE(ini.WriteString("S", "K", "tab\tinside"));
}

TEST(IniFile, LoadTellsMissingFromUnreadable) {
  QTemporaryDir dir;
  TIniFile ini;
  EXPECT_EQ(ini.Load(dir.filePath("none.ini")), TIniLoadResult::Missing);
  EXPECT_EQ(ini.FileName(), dir.filePath("none.ini"));
  // A folder exists at this path, so the answer is Unreadable and not Missing.
  EXPECT_EQ(ini.Load(dir.path()), TIniLoadResult::Unreadable);
  WriteAll(dir.filePath("a.ini"), "[S]\nK=v\n");
  EXPECT_EQ(ini.Load(dir.filePath("a.ini")), TIniLoadResult::Loaded);
  EXPECT_EQ(ini.Value("S", "K"), u"v"_qs);
  // The superuser may read a file whatever its mode, so this part would fail when run as root.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(QFile::encodeName(dir.filePath("a.ini")).constData(), 0), 0);
    EXPECT_EQ(ini.Load(dir.filePath("a.ini")), TIniLoadResult::Unreadable);
    // The value loaded before must be gone: a failed load leaves no old content behind to be taken
    // for that of the file.
    EXPECT_FALSE(ini.Value("S", "K"));
  }
}

// A value is read as written whatever its first character: a byte-order mark opens a
// value as any other character does (only one opening the line is none).
TEST(IniFile, AValueThatBeginsWithAByteOrderMarkReadsBackWhole) {
  for (const QString& value : {u"\uFEFFab"_qs, u"\uFEFF\uFEFFab"_qs, u"\uFEFF"_qs, u" \uFEFFab "_qs}) {
    SCOPED_TRACE(value.toStdString());
    // Neither SetBytes nor Load has run, so the first write also has to create the section in an
    // empty object.
    TIniFile ini;
    ASSERT_TRUE(ini.WriteString("CommonSettings", "Chart", value));
    ASSERT_TRUE(ini.WriteString("CommonSettings", "Language", "English"));
    EXPECT_EQ(ini.Value("CommonSettings", "Chart"), value);
    const TIniFile again = FromBytes(ini.Bytes());
    EXPECT_EQ(again.Value("CommonSettings", "Chart"), value);
    EXPECT_EQ(again.Value("CommonSettings", "Language"), u"English"_qs);
  }
  // Only the first mark opens a line and is dropped. The other two follow an equals sign or a
  // quote and stay part of their values.
  const TIniFile quoted = FromBytes("\xEF\xBB\xBF[S]\r\nA=\xEF\xBB\xBF" "ab\r\nB=\"\xEF\xBB\xBF" "ab\"\r\n");
  EXPECT_EQ(quoted.Value("S", "A"), u"\uFEFFab"_qs);
  EXPECT_EQ(quoted.Value("S", "B"), u"\uFEFFab"_qs);
}

// Settings and language files: a FIFO, a device, a folder or an oversized file stands
// for a file that cannot be read, at once and without reading it.
TEST(IniFile, LoadsOnlyARegularFileOfAtMostTheBound) {
  QTemporaryDir dir;
  const TScopedAddressSpaceCap cap;
  for (const TOddFileCase& c : OddFileCases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QString::number(int(c.Kind)) + ".ini");
    ASSERT_TRUE(MakeOddFile(c.Kind, path, TIniFile::MaxFileSize, "[S]\nK=v\n"));
    TIniFile ini;
    // Gives the object an old value, so that the check below can tell a load that clears it from
    // one that merely returns early.
    ini.SetBytes("[S]\nK=old\n");
    // Starts with the result that the check below rejects, so the test cannot pass if Load never
    // returns a result.
    TIniLoadResult result = TIniLoadResult::Loaded;
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { result = ini.Load(path); }, path));
    EXPECT_EQ(result, TIniLoadResult::Unreadable);
    EXPECT_FALSE(ini.Value("S", "K"));
    EXPECT_EQ(ini.FileName(), path);
  }
}

TEST(IniFile, SavesWholeOrNotAtAll) {
  QTemporaryDir dir;
  const QString path = dir.filePath("s.ini");
  WriteAll(path, "[S]\nK=old\n");
  // With the common umask of 022 a new file would get 0644, so 0640 shows that saving keeps the
  // mode the file had.
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
  TIniFile ini;
  ASSERT_EQ(ini.Load(path), TIniLoadResult::Loaded);
  ASSERT_TRUE(ini.WriteString("S", "K", "new"));
  QString error;
  ASSERT_TRUE(ini.Save(&error)) << error.toStdString();
  EXPECT_EQ(ReadAll(path), QByteArray("[S]\nK=new\n"));
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"s.ini"});  // no leftovers

  ASSERT_TRUE(ini.WriteString("S", "K", "newer"));
  // The folder is still writable, and replacing a file by renaming another over it needs only
  // that. The refusal therefore has to come from the mode of the file itself, and it is expected
  // for the superuser too.
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
  EXPECT_FALSE(ini.Save(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(path), QByteArray("[S]\nK=new\n"));
  // Makes the file writable again, so that the failures that follow come from the folder or from
  // the lack of room.
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0644), 0);

  if (geteuid() != 0) {  // the superuser writes into any folder
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    EXPECT_FALSE(ini.Save(&error));
    EXPECT_EQ(ReadAll(path), QByteArray("[S]\nK=new\n"));
    // Needed for the saves below, and for QTemporaryDir to be able to remove the file at the end.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
  }

  // A full disk: no byte of the file may go, not even for a file this small.
  for (rlim_t room : {rlim_t(0), rlim_t(3)}) {
    // The limit lasts for one pass of the loop, so the reads and the save after it run without
    // one. The text to save, "[S]\nK=newer\n", has 12 bytes and exceeds both values.
    const TFileSizeLimit limit(room);
    EXPECT_FALSE(ini.Save(&error));
  }
  EXPECT_EQ(ReadAll(path), QByteArray("[S]\nK=new\n"));
  // Hidden files are listed as well, since a temporary file may have a name that begins with a
  // dot.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s.ini"});

  // A file deleted meanwhile is written anew.
  QFile::remove(path);
  // The failed saves must not have cost the object its pending change: "newer" was set before the
  // first of them.
  EXPECT_TRUE(ini.Save(&error));
  EXPECT_EQ(ReadAll(path), QByteArray("[S]\nK=newer\n"));
}
