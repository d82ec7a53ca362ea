/*
 * Writes small XML lists to a temporary folder, loads them with LoadTickers and checks what the
 * lookups then answer. A load fills the one global list, Tickers, so a test loads before it asks
 * and the fixture drops the list afterwards. The failure tests load a good list first, so that a
 * null Tickers proves the failed load discarded it. The last test reads the project's own list
 * from the source tree.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "astro/Tickers.h"
#include "tests/OddFiles.h"

namespace {

// Five items under a root whose name does not matter. EURUSD stands twice with different formats,
// to show which one a lookup takes, and XAUUSD has none, to show the default.
const char* const kList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<Anything>\r\n"
    "\t<Symbol Name=\"EURUSD\" Format=\"0.0000\"/>\r\n"
    "\t<Separator/>\r\n"
    "\t<Symbol Name=\"XAUUSD\"/>\r\n"
    "\t<symbol Name=\"lower\"/>\r\n"
    "\t<Symbol Name=\"EURUSD\" Format=\"0.0\"/>\r\n"
    "</Anything>\r\n";

// This file's folder: __FILE__ may be relative to the build folder, which holds the binary.
QDir SourceDir() {
  const QString file = QStringLiteral(__FILE__);
  if (QFileInfo(file).isAbsolute()) return QFileInfo(file).dir();
  for (QDir dir(QCoreApplication::applicationDirPath());; ) {
    if (QFileInfo::exists(dir.filePath(file))) return QFileInfo(dir.filePath(file)).dir();
    // At the root cdUp fails and ends the walk; a default QDir is the current folder.
    if (!dir.cdUp()) return QDir();
  }
}

class TickersTest : public ::testing::Test {
 protected:
  void TearDown() override { Tickers.reset(); }

  // Each call replaces the same Tickers.cfg. The QFile closes as the function returns, so the text
  // is on disk before the caller loads it. ASSERT cannot stand in a function that returns a value,
  // hence EXPECT.
  QString Write(const QByteArray& text) {
    const QString path = FDir.filePath(QStringLiteral("Tickers.cfg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }

  QTemporaryDir FDir;
};

}  // namespace

TEST_F(TickersTest, SymbolsAreFoundByExactNameAndOtherElementsSeparate) {
  ASSERT_TRUE(LoadTickers(Write(kList)));
  EXPECT_TRUE(TickerExists(QStringLiteral("EURUSD")));
  EXPECT_TRUE(TickerExists(QStringLiteral("XAUUSD")));
  EXPECT_FALSE(TickerExists(QStringLiteral("eurusd")));
  EXPECT_FALSE(TickerExists(QStringLiteral("lower")));  // "symbol" is a separator
  EXPECT_FALSE(TickerExists(QStringLiteral("None")));

  // The first of two equal names gives the format; a missing one is "0.00".
  EXPECT_EQ(TickerFormat(FindTicker(QStringLiteral("EURUSD"))), QStringLiteral("0.0000"));
  EXPECT_EQ(TickerFormat(FindTicker(QStringLiteral("XAUUSD"))), QStringLiteral("0.00"));

  const std::vector<TTickerItem> items = TickerItems();
  ASSERT_EQ(items.size(), 5u);
  // Items keep the file's order, and the second EURUSD stays as item 4 although lookups take the
  // first. Item 3 is the lower-case symbol, a separator whose Name is not kept.
  const bool separators[] = {false, true, false, true, false};
  const char* names[] = {"EURUSD", "", "XAUUSD", "", "EURUSD"};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Separator, separators[i]) << i;
    EXPECT_EQ(items[i].Name, QString::fromLatin1(names[i])) << i;
  }
}

TEST_F(TickersTest, AMissingOrBrokenFileLeavesNoList) {
  ASSERT_TRUE(LoadTickers(Write(kList)));
  // Both paths are made before the first pass, so the unclosed text has already replaced the good
  // file. The first pass discards the loaded list; the second fails with none loaded.
  for (const QString& path : {FDir.filePath(QStringLiteral("absent.cfg")), Write("<Tickers><Symbol Name=\"A\">")}) {
    EXPECT_FALSE(LoadTickers(path));
    EXPECT_EQ(Tickers, nullptr);
    EXPECT_FALSE(TickerExists(QStringLiteral("EURUSD")));
    EXPECT_TRUE(FindTicker(QStringLiteral("EURUSD")).IsNull());
    EXPECT_TRUE(TickerItems().empty());
  }
}

// Only a missing list goes unsaid: a broken one and a folder in its place are each
// reported with the file's path, and leave no list.
TEST_F(TickersTest, EverythingButAMissingFileIsReportedWithItsPath) {
  const QString folder = FDir.filePath(QStringLiteral("Folder/Tickers.cfg"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString broken = FDir.filePath(QStringLiteral("Broken.cfg"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Tickers><Symbol Name=\"A\">");
  }
  struct TCase {
    QString Path;
    bool Reported;
  };
  for (const TCase& c : {TCase{FDir.filePath(QStringLiteral("absent.cfg")), false}, TCase{broken, true},
                         TCase{folder, true}}) {
    SCOPED_TRACE(c.Path.toStdString());
    ASSERT_TRUE(LoadTickers(Write(kList)));
    // The old text shows that a missing file clears the error: left untouched, it would not equal
    // an empty string.
    QString error = QStringLiteral("old");
    EXPECT_FALSE(LoadTickers(c.Path, &error));
    EXPECT_EQ(Tickers, nullptr);
    if (c.Reported)
      EXPECT_TRUE(error.contains(c.Path)) << error.toStdString();
    else
      EXPECT_EQ(error, QString());
  }
}

// A FIFO or a link to a device in the list's place once held the start-up; now each of
// them, a folder and a list over the bound are reported at once, never read.
TEST_F(TickersTest, WhatIsNoRegularFileOfASaneSizeIsReportedAtOnce) {
  const TScopedAddressSpaceCap cap;
  for (const TOddFileCase& c : OddFileCases) {
    SCOPED_TRACE(c.Name);
    const QString path = FDir.filePath(QString::number(int(c.Kind)) + QStringLiteral("/Tickers.cfg"));
    ASSERT_TRUE(MakeOddFile(c.Kind, path, MaxTickerListBytes, kList));
    ASSERT_TRUE(LoadTickers(Write(kList)));
    QString error;
    // Starts true, so a call that never finishes cannot pass for a refusal.
    bool loaded = true;
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { loaded = LoadTickers(path, &error); }, path));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Tickers, nullptr);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
  }
}

TEST_F(TickersTest, ANameThatBeginsWithAByteOrderMarkIsThatName) {
  // The literal is split after BF because a hex escape takes in any hex digits that follow, and A
  // and B are such digits.
  ASSERT_TRUE(LoadTickers(Write("<Tickers><Symbol Name=\"\xEF\xBB\xBF" "AB\"/><Symbol Name=\"AB\" Format=\"0\"/></Tickers>")));
  EXPECT_TRUE(TickerExists(QStringLiteral("\uFEFFAB")));
  // Were the mark stripped, both symbols would be AB and the first, without a format, would answer
  // 0.00.
  EXPECT_EQ(TickerFormat(FindTicker(QStringLiteral("AB"))), QStringLiteral("0"));
  const std::vector<TTickerItem> items = TickerItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Name, QStringLiteral("\uFEFFAB"));
}

TEST_F(TickersTest, TheShippedListLoadsWithDistinctNamedSymbols) {
  const QString path = SourceDir().filePath(QStringLiteral("../../data/Tickers.cfg"));
  ASSERT_TRUE(LoadTickers(path)) << path.toStdString();
  QStringList names;
  for (const TTickerItem& item : TickerItems()) {
    if (item.Separator) continue;
    EXPECT_FALSE(item.Name.isEmpty());
    EXPECT_FALSE(names.contains(item.Name)) << item.Name.toStdString();
    EXPECT_TRUE(TickerExists(item.Name));
    names.append(item.Name);
  }
  // A list of separators alone would pass the loop unchecked.
  EXPECT_FALSE(names.isEmpty());
}
