/*
 * Covers sealing a password under a key kept in password.key, and unsealing it again. SealPassword
 * creates the key when the folder has none, while UnsealPassword only reads it. A failed seal
 * gives an empty optional; a failed unseal gives an empty string. Stored text without the leading
 * '!' is read as plain Base64. Nearly all tests pass a temporary folder; the one about the default
 * folder changes process-wide environment variables and puts them back.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/Secret.h"
#include "tests/FileSizeLimit.h"

namespace {

// A file that cannot be opened reads as empty, so a missing key fails the size checks.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mask drops the file type bits, leaving the permissions to compare with 0600 or 0700.
mode_t ModeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  return st.st_mode & 0777;
}

}  // namespace

TEST(Secret, SealsUnderAKeyMadeOnce) {
  QTemporaryDir home;
  const QString folder = home.filePath("config/Morvalith");
  const QString password = QString::fromUtf8("p\u00E4ss w\u00F6rd:\u0416");

  const auto first = SealPassword(password, folder);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->startsWith('!'));
  // "ss w" is an unbroken ASCII stretch of the password, so it would show if the text were stored
  // as it is.
  EXPECT_FALSE(first->contains("ss w"));
  const QString keyFile = QDir(folder).filePath("password.key");
  EXPECT_EQ(ModeOf(keyFile), 0600u);
  EXPECT_EQ(ModeOf(folder), 0700u);
  const QByteArray key = ReadAll(keyFile);
  EXPECT_EQ(key.size(), 32);

  const auto second = SealPassword(password, folder);
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);  // a fresh nonce every time
  EXPECT_EQ(ReadAll(keyFile), key);
  EXPECT_EQ(UnsealPassword(*first, folder), password);
  EXPECT_EQ(UnsealPassword(*second, folder), password);

  // An empty password seals to an empty string, which is a success and differs from the empty
  // optional of a failure.
  EXPECT_EQ(SealPassword("", folder), QString());
  EXPECT_EQ(UnsealPassword("", folder), "");
}

// A key cut short would shut the password out for good: none is left, and the next seal
// makes a whole one.
TEST(Secret, AKeyIsMadeWholeOrNotAtAll) {
  QTemporaryDir home;
  const QString folder = home.filePath("config");
  {
    // The limit is half of the 32-byte key, so writing the key fails partway. It has to end with
    // this block, or the second seal would fail too.
    const TFileSizeLimit full(16);
    EXPECT_FALSE(SealPassword("secret", folder));
  }
  // Hidden files are listed as well, so a leftover under a dot name would be caught.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
  const auto sealed = SealPassword("secret", folder);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(ReadAll(QDir(folder).filePath("password.key")).size(), 32);
  EXPECT_EQ(UnsealPassword(*sealed, folder), "secret");
}

TEST(Secret, AnythingButTheRightKeyAndValueGivesNoPassword) {
  QTemporaryDir home;
  const QString folder = home.filePath("mine");
  const QString sealed = SealPassword("secret", folder).value_or("");
  ASSERT_FALSE(sealed.isEmpty());

  QString tampered = sealed;
  const qsizetype mid = tampered.size() / 2;
  // The replacement is another Base64 letter and differs from the old one, so length and alphabet
  // stay valid and only the content is wrong.
  tampered[mid] = tampered[mid] == 'A' ? 'B' : 'A';

  const QString other = home.filePath("other");
  ASSERT_TRUE(SealPassword("x", other));  // another user's key

  struct Case {
    const char* what;
    QString stored;
    QString folder;
  };
  const Case cases[] = {
      {"tampered", tampered, folder},
      {"cut short", sealed.left(sealed.size() - 4), folder},
      {"prefix only", "!", folder},
      {"not Base64", "!***", folder},
      {"another key", sealed, other},
      {"no key", sealed, home.filePath("nowhere")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UnsealPassword(c.stored, c.folder), "");
  }
  EXPECT_FALSE(QDir(home.filePath("nowhere")).exists());  // reading makes no key

  // A key file others may read is not trusted.
  ASSERT_EQ(chmod(QFile::encodeName(QDir(folder).filePath("password.key")).constData(), 0644), 0);
  // The sealed text and the key bytes still belong together; only the file mode has changed.
  EXPECT_EQ(UnsealPassword(sealed, folder), "");
}

TEST(Secret, ReadsThePlainBase64OfEarlierReleases) {
  QTemporaryDir home;
  struct Case {
    QString stored;
    QString expected;
  };
  // The bytes FC DF are not valid UTF-8 and are read as one character each, "üß", while D0 96 is
  // valid UTF-8 and must give one Cyrillic letter, not two characters. No key exists in the
  // folder, so none is needed here.
  const Case cases[] = {
      {"c2VjcmV0", "secret"},
      {QString::fromLatin1(QByteArray("Gr\xFC\xDF").toBase64()), QString::fromUtf8("Gr\u00FC\u00DF")},
      {QString::fromLatin1(QByteArray("\xD0\x96").toBase64()), QString::fromUtf8("\u0416")},
      {QString::fromLatin1(QByteArray("\xEF\xBB\xBFpw").toBase64()), QStringLiteral("\uFEFFpw")},
      {"not base64 at all", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    EXPECT_FALSE(IsSealedPassword(c.stored));
    EXPECT_EQ(UnsealPassword(c.stored, home.path()), c.expected);
  }
}

// Without HOME the key belongs in the home the password database gives the user, not in a
// ".config" under the root folder, which is where Qt puts it then; with HOME or
// XDG_CONFIG_HOME the key stays where it always was. Without any folder nothing is sealed.
TEST(Secret, WithoutHomeTheKeyGoesToTheUsersOwnHome) {
  const QByteArray home = qgetenv("HOME");
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  // qgetenv gives an empty array for an unset and for an empty variable alike, so whether each was
  // set is remembered apart.
  const bool hadHome = qEnvironmentVariableIsSet("HOME");
  const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  // A destructor restores the environment even when an ASSERT below leaves the test early.
  struct TRestore {
    std::function<void()> Done;
    ~TRestore() { Done(); }
  } restore{[&] {
    if (hadHome) qputenv("HOME", home); else qunsetenv("HOME");
    if (hadConfig) qputenv("XDG_CONFIG_HOME", config); else qunsetenv("XDG_CONFIG_HOME");
  }};
  struct passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  const QString own = QDir(QFile::decodeName(user->pw_dir)).filePath(".config/Morvalith");

  QTemporaryDir elsewhere;
  qunsetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QFile::encodeName(elsewhere.path()));
  EXPECT_EQ(DefaultSecretKeyFolder(), elsewhere.filePath(".config/Morvalith"));
  qunsetenv("HOME");
  EXPECT_EQ(DefaultSecretKeyFolder(), own);
  // An empty HOME must count as no HOME.
  qputenv("HOME", "");
  EXPECT_EQ(DefaultSecretKeyFolder(), own);
  // XDG_CONFIG_HOME already names the configuration folder, so no ".config" is added.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(elsewhere.filePath("xdg")));
  EXPECT_EQ(DefaultSecretKeyFolder(), elsewhere.filePath("xdg/Morvalith"));

  EXPECT_FALSE(SealPassword("secret", QString()));
  // Joining an empty folder with the file name would give a relative path and drop the key in the
  // working directory.
  EXPECT_FALSE(QFileInfo::exists("password.key"));
}

// The password the proxy gets is the one typed, whatever its first character.
TEST(Secret, APasswordThatBeginsWithAByteOrderMarkIsUnsealedWhole) {
  QTemporaryDir home;
  // Decoders that drop a leading mark would turn the first password into "pw" and shorten the
  // second.
  for (const QString& password : {QStringLiteral("\uFEFFpw"), QStringLiteral("\uFEFF\uFEFF")}) {
    const auto sealed = SealPassword(password, home.path());
    ASSERT_TRUE(sealed);
    EXPECT_EQ(UnsealPassword(*sealed, home.path()), password);
  }
}
