#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/OddFiles.h"
#include "tests/astro/AstroFixture.h"

namespace {

// Makes the parent folders first, because QFile does not create them. The ASSERT returns from this
// helper alone, not from the calling test. The file is opened without the Text flag, so the bytes
// land exactly as given.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Awkward input that must still load: a lower-case timezone element, text after the offset
// (+10:00+junk reads as +10:00) and one entry whose time cannot be read. Two of the three entries
// remain.
const QByteArray ValidCity =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Location Country=\"Testland\">\r\n"
    "\t<Coordinates>\r\n"
    "\t\t<Latitude Degrees=\"33\" Minutes=\"52\" Direction=\"South\"/>\r\n"
    "\t\t<Longitude Degrees=\"151\" Minutes=\"13\" Direction=\"East\"/>\r\n"
    "\t</Coordinates>\r\n"
    "\t<timezone Value=\"+10:00+junk\">\r\n"
    "\t\t<Entry Time=\"01.01.1800 00:00\" Offset=\"+10:05\"/>\r\n"
    "\t\t<Entry Time=\"not a date\" Offset=\"+11:00\"/>\r\n"
    "\t\t<Entry Time=\"01.01.1900 00:00\" Offset=\"+10:00\"/>\r\n"
    "\t</timezone>\r\n"
    "</Location>\r\n";

class LoadLocationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    const QString loc = FDir.filePath(QStringLiteral("Locations/"));
    Write(loc + "Sydney.loc", ValidCity);
    QImage flag(16, 11, QImage::Format_ARGB32);
    flag.fill(Qt::red);
    QDir().mkpath(loc);
    flag.save(loc + "Sydney.png");
    Write(loc + "History/Testland.hst",
          "<History><Event Date=\"26.01.1788\" Note=\"First Fleet\"/></History>");
    Write(loc + "aaron.loc", "<Location Country=\"Badland\"/>");  // no elements: defaults
    Write(loc + "History/Badland.hst", "<History><Event Date=");   // broken events
    Write(loc + "Broken.loc", "<Location Country=\"X\"><TimeZone></Location>");
    // From Locations/History/ the path ../../Secret leads to Secret.hst in the top folder, which
    // the next line really creates. Without that file HasHistory would be false merely because
    // nothing was there.
    Write(loc + "Escape.loc", "<Location Country=\"../../Secret\"/>");
    Write(FDir.filePath("Secret.hst"), "<History><Event Date=\"01.01.2000\" Note=\"x\"/></History>");
    Write(loc + "User.loc", ValidCity);  // the built-in entry's name
    QDir().mkpath(loc + "Folder.loc");
  }
  void TearDown() override { Locations.Clear(); }

  QTemporaryDir FDir;
};

TEST_F(LoadLocationsTest, ReadsEveryGoodFileSkipsBrokenOnesAndReportsThem) {
  const TLocationsReport report = LoadLocations(FDir.path());
  // The built-in User entry stays at index 0, and the User.loc on disk adds no second one. The
  // rest is sorted without regard to case: by character code aaron would come after Sydney.
  EXPECT_EQ(Locations.Names(), QStringList({"User", "aaron", "Escape", "Sydney"}));
  ASSERT_FALSE(Locations.Object(0)->Flag.isNull());  // the embedded image

  const TLocation* sydney = Locations.Find(QStringLiteral("SYDNEY"));
  ASSERT_NE(sydney, nullptr);
  EXPECT_EQ(sydney->Country, "Testland");
  EXPECT_EQ(sydney->LatitudeDegrees, 33);
  EXPECT_EQ(sydney->LatitudeMinutes, 52);
  EXPECT_EQ(sydney->LatitudeDirection, "South");
  EXPECT_EQ(sydney->LongitudeDegrees, 151);
  EXPECT_EQ(sydney->LongitudeDirection, "East");
  EXPECT_EQ(sydney->TimeZone, "+10:00");
  EXPECT_EQ(sydney->TimeZoneTable().size(), 2u);  // the entry that does not read is dropped
  EXPECT_EQ(sydney->Flag.size(), QSize(16, 11));
  EXPECT_TRUE(sydney->HasHistory);
  // June 1850 lies between the 1800 and 1900 entries, so +10:05 applies and 10:05 becomes 00:00.
  // The later +10:00 would give 00:05.
  EXPECT_EQ(Text(sydney->ToUniversal(At("01.06.1850 10:05"))), "01.06.1850 00:00");

  const TLocation* aaron = Locations.Find(QStringLiteral("aaron"));
  EXPECT_EQ(aaron->TimeZone, "+00:00");
  EXPECT_EQ(aaron->LatitudeDirection, "North");
  EXPECT_EQ(aaron->LongitudeDirection, "West");
  EXPECT_TRUE(aaron->Flag.isNull());
  EXPECT_FALSE(aaron->HasHistory);  // its events file is broken
  EXPECT_FALSE(Locations.Find(QStringLiteral("Escape"))->HasHistory);

  const QString failures = report.Failures.join(u'\n');
  EXPECT_TRUE(failures.contains("Broken.loc")) << qPrintable(failures);
  EXPECT_TRUE(failures.contains("Badland.hst")) << qPrintable(failures);
  EXPECT_TRUE(failures.contains("not a date")) << qPrintable(failures);
  EXPECT_TRUE(failures.contains("Secret")) << qPrintable(failures);
}

TEST_F(LoadLocationsTest, APrefetchServesTheNextLoadOfItsFolderOnly) {
  const QStringList failures = LoadLocations(FDir.path()).Failures;
  const QStringList names = Locations.Names();

  PrefetchLocations(FDir.path());
  EXPECT_EQ(LoadLocations(FDir.path()).Failures, failures);
  EXPECT_EQ(Locations.Names(), names);
  const TLocation* sydney = Locations.Find(QStringLiteral("Sydney"));
  ASSERT_NE(sydney, nullptr);
  EXPECT_EQ(sydney->Flag.size(), QSize(16, 11));
  EXPECT_EQ(sydney->TimeZoneTable().size(), 2u);
  EXPECT_TRUE(sydney->HasHistory);
  EXPECT_FALSE(Locations.Object(0)->Flag.isNull());

  // Served once: the next load reads the folder as it is now.
  Write(FDir.filePath(QStringLiteral("Locations/Zurich.loc")), ValidCity);
  LoadLocations(FDir.path());
  EXPECT_GE(Locations.IndexOf(QStringLiteral("Zurich")), 0);

  // A prefetch of another folder is left for that folder's load.
  QTemporaryDir other;
  // If the load of FDir took this prefetch, Zurich would vanish from the list, as the other folder
  // has no cities.
  PrefetchLocations(other.path());
  LoadLocations(FDir.path());
  EXPECT_GE(Locations.IndexOf(QStringLiteral("Zurich")), 0);
  LoadLocations(other.path());
  EXPECT_EQ(Locations.Names(), QStringList({"User"}));
}

TEST_F(LoadLocationsTest, WithoutTheFolderOnlyUserIsThere) {
  QTemporaryDir empty;
  EXPECT_TRUE(LoadLocations(empty.path()).Failures.isEmpty());
  EXPECT_EQ(Locations.Names(), QStringList({"User"}));
  CurrentCity = QStringLiteral("Nowhere");
  EXPECT_EQ(CurrentLocation(), Locations.Object(0));
}


// A city or events file that is a FIFO, a device, a folder or over its bound is never
// read: the start-up goes on at once with the cities that read, and each such file but a
// folder is named in the report.
TEST(LoadLocationsOddFiles, AreNeverReadAndNamedUnlessAFolder) {
  const QByteArray events = "<History><Event Date=\"01.01.2000\" Note=\"x\"/></History>";
  const TScopedAddressSpaceCap cap;
  for (const TOddFileCase& c : OddFileCases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString loc = dir.filePath(QStringLiteral("Locations/"));
    Write(loc + "Good.loc", ValidCity);
    // Its country ties this city to History/Oddland.hst, the odd events file made below. The city
    // itself must load, but without a history.
    Write(loc + "Eventful.loc", "<Location Country=\"Oddland\"/>");
    ASSERT_TRUE(MakeOddFile(c.Kind, loc + "Odd.loc", MaxLocationFileBytes, ValidCity));
    ASSERT_TRUE(MakeOddFile(c.Kind, loc + "History/Oddland.hst", MaxHistoryFileBytes, events));
    TLocationsReport report;
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a load
    // that tried to would not return by itself.
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { report = LoadLocations(dir.path()); }, loc + "Odd.loc"));
    EXPECT_EQ(Locations.Names(), QStringList({"User", "Eventful", "Good"}));
    const TLocation* eventful = Locations.Find(QStringLiteral("Eventful"));
    ASSERT_NE(eventful, nullptr);
    EXPECT_FALSE(eventful->HasHistory);
    EXPECT_TRUE(eventful->History.Root().IsNull());
    const QString failures = report.Failures.join(u'\n');
    const bool named = c.Kind != TOddFile::Folder;
    EXPECT_EQ(failures.contains(loc + "Odd.loc"), named) << qPrintable(failures);
    EXPECT_EQ(failures.contains("Oddland.hst"), named) << qPrintable(failures);
    // No fixture clears the global list here, so each pass empties it for the next kind.
    Locations.Clear();
  }
}

// Names and texts of the files read as written, a leading U+FEFF included.
TEST(LoadLocationsTexts, KeepALeadingByteOrderMark) {
  QTemporaryDir dir;
  const QString loc = dir.filePath(QStringLiteral("Locations/"));
  // A hex escape takes in all hex digits that follow it, so the literal is split before 05:00, and
  // before First below. The L of Land is no hex digit and needs no split.
  Write(loc + "Marked.loc",
        "<Location Country=\"\xEF\xBB\xBFLand\"><TimeZone Value=\"+01:00\">"
        "<Entry Time=\"01.01.2000 00:00\" Offset=\"\xEF\xBB\xBF" "05:00\"/></TimeZone></Location>");
  Write(loc + "History/\xEF\xBB\xBFLand.hst",
        "\xEF\xBB\xBF<History><Event Date=\"01.01.2000\" Note=\"\xEF\xBB\xBF" "First\"/></History>");
  // A decoy: code that dropped the mark from the country name would find this file and read the
  // note Wrong.
  Write(loc + "History/Land.hst", "<History><Event Date=\"01.01.2000\" Note=\"Wrong\"/></History>");
  const TLocationsReport report = LoadLocations(dir.path());
  EXPECT_TRUE(report.Failures.isEmpty()) << qPrintable(report.Failures.join(u'\n'));
  const TLocation* city = Locations.Find(QStringLiteral("Marked"));
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->Country, QStringLiteral("\uFEFFLand"));
  ASSERT_EQ(city->TimeZoneTable().size(), 1u);
  // The mark stands where the sign would: it is dropped as any sign is and counts as plus.
  EXPECT_EQ(city->TimeZoneTable()[0].Offset, QStringLiteral("\uFEFF05:00"));
  // Midnight less five hours is 19:00 of the day before. The Value of +01:00 would have given
  // 23:00, so the table entry already applies at its own minute.
  EXPECT_EQ(Text(city->ToUniversal(At("01.01.2000 00:00"))), "31.12.1999 19:00");
  ASSERT_TRUE(city->HasHistory);
  EXPECT_EQ(city->History.Root().Nodes()[0].ReadAttributeString(QStringLiteral("Note")),
            QStringLiteral("\uFEFFFirst"));
  Locations.Clear();
}

}  // namespace
