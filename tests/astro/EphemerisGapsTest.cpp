#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "astro/Ephemeris.h"
#include "tests/astro/AstroFixture.h"

namespace {

// Put back for the tests after these: the program folder's path.
struct TRestoredPath {
  ~TRestoredPath() { SetEphemerisPath(QStringLiteral(MORVALITH_PROGRAM_DIR)); }
};

// What an empty system folder costs, with and without the program folder's element set:
// the library names the files it could not open and the folders it searched, Ceres has
// no position, and Eris none without its elements; the planets and the Moon fall back.
TEST(EphemerisGaps, AnEmptySystemFolderNamesItsFilesAndTheBodiesLost) {
  const TRestoredPath restore;
  QTemporaryDir empty;
  QTemporaryDir withElements;
  ASSERT_TRUE(empty.isValid() && withElements.isValid());
  ASSERT_TRUE(QFile::copy(MORVALITH_PROGRAM_DIR "/seorbel.txt", withElements.filePath("seorbel.txt")));
  const double jd = JulianDay(At("05.03.2024 13:30"));

  struct Case {
    const char* what;
    QString programFolder;
    QString systemFolder;
    QStringList files;
    std::vector<int> unplaced;
  };
  const Case cases[] = {
      {"everything there", QStringLiteral(MORVALITH_PROGRAM_DIR), SystemEphemerisFolder(), {}, {}},
      {"no system files", withElements.path(), empty.path(), {"sepl_18.se1", "seas_18.se1"}, {7}},
      {"no files at all", empty.path(), empty.path(), {"sepl_18.se1", "seas_18.se1"}, {7, 13}},
      // The system's own element sets stop before Eris's.
      {"the system's element sets", QString(), SystemEphemerisFolder(), {}, {13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetEphemerisPath(c.programFolder, c.systemFolder);
    const TEphemerisGaps gaps = FindEphemerisGaps(jd);
    EXPECT_EQ(gaps.MissingFiles, c.files);
    EXPECT_EQ(gaps.UnplacedPlanets, c.unplaced);
    if (!c.files.isEmpty()) {
      EXPECT_TRUE(gaps.SearchedPath.contains(c.systemFolder)) << gaps.SearchedPath;
    }
    // What the gaps say is what the positions show.
    for (int planet = 1; planet <= 13; ++planet) {
      Extended longitude = 0;
      const bool placed = PlanetLongitude(jd, planet, PositionFlags(planet == 2 ? 1 : 0), longitude);
      const bool listed = std::find(c.unplaced.begin(), c.unplaced.end(), planet) != c.unplaced.end();
      EXPECT_EQ(placed, !listed) << "planet " << planet;
    }
  }
}

}  // namespace
