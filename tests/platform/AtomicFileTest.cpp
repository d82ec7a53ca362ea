#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "tests/FileSizeLimit.h"

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return Dir.filePath(name); }
  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Every entry of the folder, hidden ones too: a temporary file left behind shows.
  QStringList Entries() const {
    return QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
  }
  static mode_t Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  QTemporaryDir Dir;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWholeKeepingTheMode) {
  QString error;
  ASSERT_TRUE(WriteFileAtomically(Path("a.chr"), "first", &error)) << error.toStdString();
  EXPECT_EQ(Read("a.chr"), "first");
  // A new file gets the mode an ordinary one would.
  Write("plain", "");
  EXPECT_EQ(Mode(Path("a.chr")), Mode(Path("plain")));

  ASSERT_EQ(::chmod(QFile::encodeName(Path("a.chr")).constData(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("a.chr"), "second, longer", &error)) << error.toStdString();
  EXPECT_EQ(Read("a.chr"), "second, longer");
  EXPECT_EQ(Mode(Path("a.chr")), mode_t(0640));
  ASSERT_TRUE(WriteFileAtomically(Path("a.chr"), "", &error));
  EXPECT_EQ(Read("a.chr"), "");
  EXPECT_EQ(Entries(), (QStringList{"a.chr", "plain"}));
}

// The temporary name does not grow with the target's.
TEST_F(AtomicFileTest, ReplacesAFileWhoseNameHasTheLongestLength) {
  const QString name = QString(251, u'x') + ".png";
  ASSERT_EQ(QFile::encodeName(name).size(), 255);
  for (const QByteArray& bytes : {QByteArray("one"), QByteArray("two")}) {
    QString error;
    EXPECT_TRUE(WriteFileAtomically(Path(name), bytes, &error)) << error.toStdString();
    EXPECT_EQ(Read(name), bytes);
  }
  EXPECT_EQ(Entries(), QStringList{name});
}

TEST_F(AtomicFileTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
  Write("kept.chr", "old contents");
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.chr"));
  const QStringList before = Entries();
  for (const QString& target : {Path("folder.chr"), Path("missing/a.chr"), QString()}) {
    QString error;
    EXPECT_FALSE(WriteFileAtomically(target, "new", &error)) << target.toStdString();
    EXPECT_FALSE(error.isEmpty()) << target.toStdString();
  }
  {
    // Cut short part-way, as on a full disk.
    const TFileSizeLimit limit(1000);
    QString error;
    EXPECT_FALSE(WriteFileAtomically(Path("kept.chr"), QByteArray(5000, 'n'), &error));
    EXPECT_FALSE(error.isEmpty());
  }
  {
    // Written but never committed.
    TAtomicFile file(Path("kept.chr"));
    ASSERT_TRUE(file.Open());
    file.File().write("abandoned");
  }
  EXPECT_EQ(Read("kept.chr"), "old contents");
  EXPECT_EQ(Entries(), before);
}

TEST_F(AtomicFileTest, ALinkStaysAndItsFileIsReplaced) {
  Write("real.chr", "old");
  ASSERT_TRUE(QFile::link(Path("real.chr"), Path("link.chr")));
  ASSERT_TRUE(WriteFileAtomically(Path("link.chr"), "new"));
  EXPECT_TRUE(QFileInfo(Path("link.chr")).isSymLink());
  EXPECT_EQ(Read("real.chr"), "new");
  EXPECT_EQ(Entries(), (QStringList{"link.chr", "real.chr"}));
}

// A device cannot be replaced: it is written, and its own failures show.
TEST_F(AtomicFileTest, DevicesAreWrittenInPlace) {
  if (!QFile::exists("/dev/null") || !QFile::exists("/dev/full")) GTEST_SKIP();
  EXPECT_TRUE(WriteFileAtomically("/dev/null", "x"));
  EXPECT_FALSE(WriteFileAtomically("/dev/full", QByteArray(100000, 'x')));
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
