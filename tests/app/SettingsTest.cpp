/*
 * Checks reading and writing of the settings file against real files in a temporary folder. A test
 * puts raw bytes on disk, reads them into a TSettings, often changes and writes it back, then
 * compares either the exact bytes or single keys parsed afresh. WriteSettingsFile reports by its
 * return value: an empty string is success, other text is the message. The key folder is passed in
 * beside the path, so password tests can reuse the same key or take it away.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/Settings.h"
#include "platform/IniFile.h"
#include "platform/Secret.h"
#include "tests/FileSizeLimit.h"

namespace {

// gtest builds a new fixture for each test, so each starts with an empty folder, which
// QTemporaryDir removes at the end. KeyFolder() only names a path and creates nothing.
class SettingsFile : public ::testing::Test {
 protected:
  QString Path() const { return FDir.filePath(SettingsFileName); }
  QString KeyFolder() const { return FDir.filePath("config"); }

  // Opened without QIODevice::Text, so line ends reach the disk exactly as given. The bytes are
  // flushed when f goes out of scope, so a reader must open the file after this returns. A failed
  // ASSERT leaves only this helper, and the calling test goes on.
  void Write(const QByteArray& bytes) {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A file that can't be opened gives the same empty array as an empty file; use QFile::exists
  // where the difference matters.
  QByteArray Read() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed
  // read the caller goes on with default settings.
  TSettings ReadBack(const QByteArray& bytes) {
    Write(bytes);
    const auto s = ReadSettingsFile(Path(), KeyFolder());
    EXPECT_TRUE(s);
    return s.value_or(TSettings{});
  }
  // Parses the file from disk at each call, so it shows what was stored and not what a TSettings
  // holds. An absent key gives nullopt, a key with no value an empty string.
  std::optional<QString> Stored(const char* section, const char* key) const {
    TIniFile ini;
    ini.Load(Path());
    return ini.Value(section, key);
  }

  QTemporaryDir FDir;
};

}  // namespace

TEST_F(SettingsFile, NoFileReadsNothing) {
  // Absence must stay distinct from an empty file, which the next test reads as defaults, and
  // reading must not create the file.
  EXPECT_FALSE(ReadSettingsFile(Path(), KeyFolder()));
  EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(SettingsFile, EmptyFileReadsDefaultsAndReceivesAllTenKeys) {
  const TSettings s = ReadBack("");
  EXPECT_EQ(s.Chart, "");
  EXPECT_TRUE(s.ShowTools);
  EXPECT_FALSE(s.FullScreen);
  EXPECT_EQ(s.Language, "English");
  EXPECT_FALSE(s.Proxy.UseProxy);
  EXPECT_EQ(s.Proxy.ProxyType, 2);  // HTTP
  EXPECT_EQ(s.Proxy.Password, "");

  EXPECT_EQ(WriteSettingsFile(Path(), s, KeyFolder()), "");
  // Pins the order of sections and keys and the CRLF line ends, so a new key or a changed order
  // has to be entered here too.
  EXPECT_EQ(Read(), QByteArray("[CommonSettings]\r\nChart=\r\nShowTools=Yes\r\nFullScreen=No\r\n"
                               "Language=English\r\n[ConnectionSettings]\r\nUseProxy=No\r\n"
                               "Type=HTTP\r\nServer=\r\nPort=\r\nLogin=\r\nPassword=\r\n"));
}

TEST_F(SettingsFile, BooleansAndProxyTypes) {
  // Each text is read with both defaults. Where the two results agree, the text decided; where
  // they differ, it was not understood and the default came through, as with "maybe".
  struct BoolCase {
    std::optional<QString> text;
    bool withDefaultNo, withDefaultYes;
  };
  // Finite numbers count as false when zero, even "-0.00", and otherwise as true. Words such as
  // "nan" and incomplete numbers such as "1e" fall back to the default.
  const BoolCase bools[] = {
      {u"Yes"_qs, true, true},    {u"yes"_qs, true, true},   {u"NO"_qs, false, false},
      {u"1"_qs, true, true},      {u"0"_qs, false, false},   {u"-0.00"_qs, false, false},
      {u"2.5"_qs, true, true},    {u"1e3"_qs, true, true},   {u"maybe"_qs, false, true},
      {u""_qs, false, true},      {u"nan"_qs, false, true},  {u"inf"_qs, false, true},
      {u"0x"_qs, false, true},    {u"1e"_qs, false, true},   {std::nullopt, false, true},
  };
  for (const BoolCase& c : bools) {
    SCOPED_TRACE(c.text.value_or("(absent)").toStdString());
    EXPECT_EQ(ReadSettingsBool(c.text, false), c.withDefaultNo);
    EXPECT_EQ(ReadSettingsBool(c.text, true), c.withDefaultYes);
  }

  struct TypeCase {
    QByteArray line;
    int type;
  };
  // The key's case and the spaces around the value don't matter, but the value's case does: "http"
  // gives 0. Unknown or empty text also gives 0, while a missing key gives the default 2.
  const TypeCase types[] = {
      {"Type=SOCKS4", 0}, {"Type=SOCKS5", 1}, {"Type=HTTP", 2}, {"type = HTTP ", 2},
      {"Type=http", 0},   {"Type=", 0},       {"Type=None", 0}, {"", 2},
  };
  for (const TypeCase& c : types) {
    SCOPED_TRACE(c.line.toStdString());
    EXPECT_EQ(ReadBack("[ConnectionSettings]\r\n" + c.line + "\r\n").Proxy.ProxyType, c.type);
  }

  // A type read as SOCKS4 is written as such; one outside the table as "None".
  TSettings s = ReadBack("[ConnectionSettings]\r\nType=http\r\n");
  ASSERT_EQ(WriteSettingsFile(Path(), s, KeyFolder()), "");
  EXPECT_EQ(Stored("ConnectionSettings", "Type"), u"SOCKS4"_qs);
  s.Proxy.ProxyType = 7;
  ASSERT_EQ(WriteSettingsFile(Path(), s, KeyFolder()), "");
  EXPECT_EQ(Stored("ConnectionSettings", "Type"), u"None"_qs);
}

TEST_F(SettingsFile, NamesThatWouldLeaveTheirFolderReadAsAbsent) {
  // Covers path separators of both kinds, the two dot names and control characters (a tab, then
  // "here", and DEL).
  const char* unsafe[] = {"../x", "..", ".", "a/b", "a\\b", "/etc/passwd", "tab\there", "del\x7F"};
  for (const char* name : unsafe) {
    SCOPED_TRACE(name);
    const QByteArray n(name);
    const TSettings s = ReadBack("[CommonSettings]\nChart=" + n + "\nLanguage=" + n + "\n");
    EXPECT_EQ(s.Chart, "");
    EXPECT_EQ(s.Language, "English");
  }
  const TSettings s = ReadBack("[CommonSettings]\nChart=my.chart\nLanguage=Deutsch\n");
  EXPECT_EQ(s.Chart, "my.chart");
  EXPECT_EQ(s.Language, "Deutsch");
  // Only the folder and the last suffix go, so a dot inside the chart's name survives:
  // "my.chart.chr" becomes "my.chart".
  EXPECT_EQ(StoredNameOf("/opt/m/Charts/my.chart.chr"), "my.chart");
  EXPECT_EQ(StoredNameOf(""), "");
}

TEST_F(SettingsFile, RewritesTheKeysInPlaceAndKeepsEverythingElse) {
  // The bytes FC, AB, BB and E9 are not valid UTF-8 here, so a writer that decoded and re-encoded
  // the whole file as UTF-8 would damage them.
  Write("; Einstellungen f\xFCr \xABMorvalith\xBB\r\n"
        "[commonsettings]\r\n"
        "chart = Old\r\n"
        "Extra=\xE9t\xE9\r\n"
        "FullScreen=1\r\n"
        "[Other]\r\n"
        "Keep=this\r\n");
  TSettings s = ReadSettingsFile(Path(), KeyFolder()).value();
  EXPECT_EQ(s.Chart, "Old");
  EXPECT_TRUE(s.FullScreen);
  s.Chart = StoredNameOf("/charts/my.chart.chr");
  s.Proxy.Server = "proxy.example";
  ASSERT_EQ(WriteSettingsFile(Path(), s, KeyFolder()), "");
  // Keys already there keep their line but take the standard spelling and form: "chart = Old"
  // becomes "Chart=my.chart", and "FullScreen=1" becomes "FullScreen=Yes". Missing keys go to the
  // end of their section, before [Other]; a missing section goes to the end of the file.
  EXPECT_EQ(Read(),
            QByteArray("; Einstellungen f\xFCr \xABMorvalith\xBB\r\n"
                       "[commonsettings]\r\n"
                       "Chart=my.chart\r\n"
                       "Extra=\xE9t\xE9\r\n"
                       "FullScreen=Yes\r\n"
                       "ShowTools=Yes\r\n"
                       "Language=English\r\n"
                       "[Other]\r\n"
                       "Keep=this\r\n"
                       "[ConnectionSettings]\r\n"
                       "UseProxy=No\r\n"
                       "Type=HTTP\r\n"
                       "Server=proxy.example\r\n"
                       "Port=\r\n"
                       "Login=\r\n"
                       "Password=\r\n"));
}

TEST_F(SettingsFile, PasswordIsSealedAndLegacyValuesAreResealed) {
  TSettings s = ReadBack("[ConnectionSettings]\nUseProxy=Yes\nPassword=c2VjcmV0\n");
  EXPECT_TRUE(s.Proxy.UseProxy);
  EXPECT_EQ(s.Proxy.Password, "secret");
  ASSERT_EQ(WriteSettingsFile(Path(), s, KeyFolder()), "");
  const QString sealed = Stored("ConnectionSettings", "Password").value_or("");
  EXPECT_TRUE(IsSealedPassword(sealed));
  EXPECT_FALSE(Read().contains("secret"));
  EXPECT_FALSE(Read().contains("c2VjcmV0"));
  EXPECT_EQ(ReadSettingsFile(Path(), KeyFolder())->Proxy.Password, "secret");

  // A sealed value changed by a single character gives no password.
  QString tampered = sealed;
  // Choosing 'y' when the character is already 'x' makes sure the value really changes, whatever
  // the seal produced.
  tampered[5] = tampered[5] == 'x' ? 'y' : 'x';
  s = ReadBack("[ConnectionSettings]\nPassword=" + tampered.toLatin1() + "\n");
  EXPECT_EQ(s.Proxy.Password, "");
}

TEST_F(SettingsFile, FailedWritesAreReportedAndKeepTheOldFile) {
  const QByteArray original = "[CommonSettings]\r\nChart=Old\r\n";
  Write(original);
  TSettings s = ReadSettingsFile(Path(), KeyFolder()).value();
  s.Chart = "New";
  ASSERT_EQ(chmod(QFile::encodeName(Path()).constData(), 0444), 0);
  EXPECT_EQ(WriteSettingsFile(Path(), s, KeyFolder()), "Unable to write to " + Path());
  EXPECT_EQ(Read(), original);

  // A full disk keeps every byte of the file.
  ASSERT_EQ(chmod(QFile::encodeName(Path()).constData(), 0644), 0);
  {
    // The inner block ends the limit's lifetime before the later writes, which need to reach the
    // disk.
    const TFileSizeLimit limit(0);
    EXPECT_EQ(WriteSettingsFile(Path(), s, KeyFolder()), "Unable to write to " + Path());
  }
  EXPECT_EQ(Read(), original);

  // A value that cannot be written stops the writing at its key.
  s.Proxy.Server = "line\nbreak";
  // The failure is reported although earlier keys are already stored: Chart becomes "New" and Type
  // is written, while Server and the later Password stay absent.
  EXPECT_EQ(WriteSettingsFile(Path(), s, KeyFolder()), "Unable to write to " + Path());
  EXPECT_EQ(Stored("CommonSettings", "Chart"), u"New"_qs);
  EXPECT_EQ(Stored("ConnectionSettings", "Type"), u"HTTP"_qs);
  EXPECT_FALSE(Stored("ConnectionSettings", "Server"));
  EXPECT_FALSE(Stored("ConnectionSettings", "Password"));

  // A file that cannot be read is never replaced.
  QFile::remove(Path());
  // A folder at the path can't be opened as a file even by a user whom permission bits don't stop.
  ASSERT_TRUE(QDir().mkdir(Path()));
  EXPECT_EQ(WriteSettingsFile(Path(), s, KeyFolder()), "Unable to write to " + Path());
  EXPECT_TRUE(QFileInfo(Path()).isDir());
}

// No key folder can be made (a file stands in its way) or there is none at all: the
// password is not written as typed. A sealed value already there stays byte for byte, the
// plain Base64 of earlier releases goes, every other key is written, and the message names
// the key folder rather than the settings file, which was written.
TEST_F(SettingsFile, APasswordThatCannotBeSealedIsNeverWrittenAsTyped) {
  // Sealed while the key folder can still be used, so the value is genuine and the last check can
  // open it with the same key.
  const QString sealedOld = SealPassword("old", KeyFolder()).value();
  QFile blocker(FDir.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The path runs through a regular file, so no folder can be created there, whatever the user's
  // rights.
  const QString unreachable = FDir.filePath("blocked/config");

  struct Case {
    const char* what;
    QByteArray stored;
    QString keyFolder;
    QString expected;  // the Password key afterwards
  };
  const Case cases[] = {
      {"plain Base64, no folder can be made", "c2VjcmV0", unreachable, ""},
      {"text as typed, no folder can be made", "secret", unreachable, ""},
      {"sealed, no folder can be made", sealedOld.toLatin1(), unreachable, sealedOld},
      {"plain Base64, no folder at all", "c2VjcmV0", QString(), ""},
      {"sealed, no folder at all", sealedOld.toLatin1(), QString(), sealedOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("[ConnectionSettings]\r\nPassword=" + c.stored + "\r\n");
    // Built afresh rather than read from the file, so the password to save differs from the stored
    // one in each case.
    TSettings s;
    s.Chart = "Written";
    s.Proxy.Server = "proxy.example";
    s.Proxy.Password = "typed secret";
    const QString message = WriteSettingsFile(Path(), s, c.keyFolder);
    EXPECT_EQ(message, PasswordNotSaved(c.keyFolder));
    EXPECT_FALSE(message.contains(SettingsFileName));
    if (!c.keyFolder.isEmpty()) {
      EXPECT_TRUE(message.startsWith("Unable to write to " + c.keyFolder));
    }
    EXPECT_EQ(Stored("ConnectionSettings", "Password"), c.expected);
    EXPECT_EQ(Stored("CommonSettings", "Chart"), u"Written"_qs);
    EXPECT_EQ(Stored("ConnectionSettings", "Server"), u"proxy.example"_qs);
    // One search covers both the stored text "secret" and the new "typed secret", which contains
    // it.
    EXPECT_FALSE(Read().contains("secret"));
    EXPECT_FALSE(Read().contains("c2VjcmV0"));
  }
  // Without a folder no key is looked for or made anywhere, the working folder included.
  EXPECT_FALSE(QFileInfo::exists("password.key"));
  EXPECT_EQ(UnsealPassword(sealedOld, QString()), "");
  // The old password is still there for the key that sealed it.
  EXPECT_EQ(UnsealPassword(sealedOld, KeyFolder()), "old");
}
