/*
 * Runs ReadRegularFile on files made in a temporary folder and checks which status it gives: Read,
 * Missing or Unreadable. The bound passed to the call also sizes the largest file that must still
 * be read, and the error text has to name the path.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/RegularFile.h"
#include "tests/OddFiles.h"

namespace {

constexpr qint64 Bound = 1000;

// Returns the path so that a file can be made inside an expression. The checks are EXPECT because
// gtest's ASSERT macros need a function returning void. The file is flushed and closed when QFile
// is destroyed.
QString Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  EXPECT_EQ(file.write(bytes), bytes.size());
  return path;
}

TEST(ReadRegularFile, ReadsARegularFileOrALinkToOneUpToTheBound) {
  QTemporaryDir dir;
  const QByteArray full(Bound, 'x');
  const QString file = Write(dir.filePath("full"), full);
  ASSERT_TRUE(QFile::link(file, dir.filePath("link")));
  Write(dir.filePath("empty"), {});
  for (const char* name : {"full", "link"}) {
    const TFileRead read = ReadRegularFile(dir.filePath(name), Bound);
    EXPECT_EQ(read.Status, TFileReadStatus::Read) << name << ": " << read.Error.toStdString();
    EXPECT_EQ(read.Bytes, full) << name;
    EXPECT_TRUE(read.Error.isEmpty()) << name;
  }
  const TFileRead empty = ReadRegularFile(dir.filePath("empty"), Bound);
  // An empty file is a success, so callers must look at Status, not at empty Bytes, to tell it
  // from a missing one.
  EXPECT_EQ(empty.Status, TFileReadStatus::Read);
  EXPECT_TRUE(empty.Bytes.isEmpty());
}

TEST(ReadRegularFile, NothingThereAndALinkToNothingAreMissing) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));
  Write(dir.filePath("file"), "x");
  // The path "file/below" runs through a regular file, which the system reports with another error
  // code than an absent name; both count as missing.
  for (const QString& path : {dir.filePath("absent"), dir.filePath("dangling"),
                              dir.filePath("file/below"), QString()}) {
    const TFileRead read = ReadRegularFile(path, Bound);
    EXPECT_EQ(read.Status, TFileReadStatus::Missing) << path.toStdString();
    EXPECT_TRUE(read.Bytes.isEmpty());
    EXPECT_TRUE(read.Error.contains(path)) << read.Error.toStdString();
  }
}

TEST(ReadRegularFile, WhatIsNoRegularFileOfAtMostTheBoundIsNeverRead) {
  QTemporaryDir dir;
  const TScopedAddressSpaceCap cap;
  for (const TOddFileCase& c : OddFileCases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QString::number(int(c.Kind)));
    ASSERT_TRUE(MakeOddFile(c.Kind, path, Bound, "x"));
    TFileRead read;
    // Opening a FIFO for reading normally blocks until a writer appears, hence the helper around
    // the call.
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { read = ReadRegularFile(path, Bound); }, path));
    EXPECT_EQ(read.Status, TFileReadStatus::Unreadable);
    EXPECT_TRUE(read.Bytes.isEmpty());
    EXPECT_TRUE(read.Error.startsWith(QStringLiteral("Cannot open \"%1\": ").arg(path)))
        << read.Error.toStdString();
    EXPECT_EQ(read.Folder, c.Kind == TOddFile::Folder);
  }
}

TEST(ReadRegularFile, AFileWithoutLeaveToReadIsUnreadable) {
  // Permission bits do not stop root, so the check would fail there.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  QTemporaryDir dir;
  const QString path = Write(dir.filePath("closed"), "x");
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
  const TFileRead read = ReadRegularFile(path, Bound);
  EXPECT_EQ(read.Status, TFileReadStatus::Unreadable);
  EXPECT_TRUE(read.Error.contains(path));
}

}  // namespace
