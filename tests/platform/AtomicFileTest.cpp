#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    // Written but never committed.
    TAtomicFile file(Path("kept.chr"));
    ASSERT_TRUE(file.Open());
    file.Write("abandoned");
  }
  EXPECT_EQ(Read("kept.chr"), "old contents");
  EXPECT_EQ(Entries(), before);
}

// A full disk, at the first byte or part-way, also for contents as small as a settings
// file: the target keeps every byte and no empty or cut temporary file takes its place.
TEST_F(AtomicFileTest, AFullDiskLeavesTheTargetByteIdentical) {
  const QByteArray old = "[CommonSettings]\r\nChart=Mine\r\nLanguage=Deutsch\r\n";
  struct TCase {
    rlim_t Room;
    qsizetype Size;
  };
  for (const TCase& c : {TCase{0, 81}, TCase{10, 81}, TCase{1000, 5000}, TCase{0, 0x30000}}) {
    SCOPED_TRACE(testing::Message() << c.Room << " bytes of room for " << c.Size);
    Write("Morvalith.ini", old);
    const QStringList before = Entries();
    QString error;
    {
      const TFileSizeLimit limit(c.Room);
      EXPECT_FALSE(WriteFileAtomically(Path("Morvalith.ini"), QByteArray(c.Size, 'n'), &error));
    }
    EXPECT_TRUE(error.contains(Path("Morvalith.ini"))) << error.toStdString();
    EXPECT_EQ(Read("Morvalith.ini"), old);
    EXPECT_EQ(Entries(), before);
  }

  // Once a write has failed, nothing written after it can be committed.
  TAtomicFile file(Path("Morvalith.ini"));
  ASSERT_TRUE(file.Open());
  {
    const TFileSizeLimit limit(4);
    EXPECT_FALSE(file.Write("more than four bytes"));
  }
  EXPECT_FALSE(file.Write("x"));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.Error(), EFBIG);
  EXPECT_EQ(Read("Morvalith.ini"), old);
  EXPECT_EQ(Entries(), QStringList{"Morvalith.ini"});
}

// One rule for every user, the superuser included: a file without any write bit is
// read-only and stays, also behind a link.
TEST_F(AtomicFileTest, AFileWithoutWriteBitsIsReadOnlyForEveryone) {
  struct TCase {
    mode_t Mode;
    bool ReadOnly;
  };
  for (const TCase& c : {TCase{0444, true}, TCase{0400, true}, TCase{0555, true}, TCase{0, true},
                         TCase{0644, false}, TCase{0600, false}}) {
    SCOPED_TRACE(testing::Message() << std::oct << c.Mode);
    Write("doc.chr", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(Path("doc.chr")).constData(), c.Mode), 0);
    EXPECT_EQ(IsReadOnlyFile(Path("doc.chr")), c.ReadOnly);
    QString error;
    EXPECT_EQ(WriteFileAtomically(Path("doc.chr"), "new", &error), !c.ReadOnly) << error.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(Path("doc.chr")).constData(), 0600), 0);
    EXPECT_EQ(Read("doc.chr"), c.ReadOnly ? "old" : "new");
    ASSERT_TRUE(QFile::remove(Path("doc.chr")));
  }
  EXPECT_FALSE(IsReadOnlyFile(Path("missing.chr")));

  Write("real.chr", "old");
  ASSERT_EQ(::chmod(QFile::encodeName(Path("real.chr")).constData(), 0444), 0);
  ASSERT_TRUE(QFile::link(Path("real.chr"), Path("link.chr")));
  EXPECT_TRUE(IsReadOnlyFile(Path("link.chr")));
  EXPECT_FALSE(WriteFileAtomically(Path("link.chr"), "new"));
  EXPECT_EQ(Read("real.chr"), "old");
  EXPECT_EQ(Entries(), (QStringList{"link.chr", "real.chr"}));
}

// Run once by the superuser, the program must not take the user's files from them.
TEST_F(AtomicFileTest, AReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  Write("doc.chr", "old");
  ASSERT_EQ(::chown(QFile::encodeName(Path("doc.chr")).constData(), 65534, 65534), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("doc.chr"), "new"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(Path("doc.chr")).constData(), &st), 0);
  EXPECT_EQ(st.st_uid, uid_t(65534));
  EXPECT_EQ(st.st_gid, gid_t(65534));
  EXPECT_EQ(Read("doc.chr"), "new");
}

// Keep: a file is only ever created, never put in place of one that came first, even one
// that appears while it is written.
TEST_F(AtomicFileTest, KeepCreatesButNeverReplaces) {
  // The mode asked for, whatever the umask takes away.
  TAtomicFile fresh(Path("key"), TExisting::Keep, 0600);
  const mode_t mask = ::umask(0277);
  const bool opened = fresh.Open();
  ::umask(mask);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(fresh.Write("first"));
  EXPECT_TRUE(fresh.Commit());
  EXPECT_EQ(Read("key"), "first");
  EXPECT_EQ(Mode(Path("key")), mode_t(0600));

  TAtomicFile taken(Path("key"), TExisting::Keep);
  EXPECT_FALSE(taken.Open());
  EXPECT_EQ(taken.Error(), EEXIST);
  ASSERT_TRUE(QFile::link(Path("nowhere"), Path("dangling")));
  TAtomicFile link(Path("dangling"), TExisting::Keep);
  EXPECT_FALSE(link.Open());
  EXPECT_EQ(link.Error(), EEXIST);

  TAtomicFile raced(Path("late"), TExisting::Keep);
  ASSERT_TRUE(raced.Open());
  EXPECT_TRUE(raced.Write("mine"));
  Write("late", "theirs");
  EXPECT_FALSE(raced.Commit());
  EXPECT_EQ(raced.Error(), EEXIST);
  EXPECT_EQ(Read("late"), "theirs");
  EXPECT_EQ(Entries(), (QStringList{"dangling", "key", "late"}));
  EXPECT_FALSE(QFileInfo::exists(Path("nowhere")));
}

TEST_F(AtomicFileTest, CopiesOnlyToANewName) {
  Write("a.chr", QByteArray(200000, 'a') + "end");
  QString error;
  ASSERT_TRUE(CopyFileAtomically(Path("a.chr"), Path("b.chr"), &error)) << error.toStdString();
  EXPECT_EQ(Read("b.chr"), Read("a.chr"));

  Write("c.chr", "c");
  EXPECT_FALSE(CopyFileAtomically(Path("a.chr"), Path("c.chr"), &error));
  EXPECT_EQ(Read("c.chr"), "c");
  EXPECT_FALSE(CopyFileAtomically(Path("missing.chr"), Path("d.chr"), &error));
  EXPECT_FALSE(error.isEmpty());
  {
    const TFileSizeLimit limit(1000);
    EXPECT_FALSE(CopyFileAtomically(Path("a.chr"), Path("e.chr"), &error));
  }
  EXPECT_EQ(Entries(), (QStringList{"a.chr", "b.chr", "c.chr"}));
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
