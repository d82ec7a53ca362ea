/*
 * Drives the lookups between stored names, indices and colours with tables of cases, then with
 * round trips over whole tables. Each case gives an input, a default where the lookup takes one,
 * and the expected answer. The cases fix the answers for near misses and out-of-range values,
 * while the round trips show that names and positions agree.
 */
#include <gtest/gtest.h>

#include "chart/ChartRecords.h"
#include "documents/DisplayNames.h"

TEST(DisplayNames, LookupsAndTheirDefaults) {
  struct NameCase {
    const char* what;
    TNameTable table;
    QString name;
    int def;
    int expected;
  };
  // Matching is exact: another case, a trailing blank or an embedded NUL gives the default back.
  // In "case differs" the 0 is therefore the default, not a find. The length 8 keeps the NUL in
  // the QString, which would otherwise end before it.
  const NameCase names[] = {
      {"exact", ViewNames, "Square of 9", 0, 4},
      {"case differs", ViewNames, "square of 9", 0, 0},
      {"empty", ViewNames, "", -1, -1},
      {"trailing blank", ViewNames, "Octagon ", -1, -1},
      {"trailing NUL", ViewNames, QString::fromUtf8("Octagon\0", 8), -1, -1},
      {"stored without blank", QuotePriceNames, "MedianPrice", 0, 2},
      {"with blank", QuotePriceNames, "Median price", -1, -1},
      {"with blank, capital", QuotePriceNames, "Median Price", -1, -1},
      {"proxy type", ProxyTypeNames, "HTTP", 0, 2},
      {"proxy type, small letters", ProxyTypeNames, "http", 0, 0},
      {"no ruler", PlanetNames, "None", -1, -1},
      {"ruler", PlanetNames, "Eris", -1, 13},
      {"mark 0 (High) as stored", MarkKindNames, "Low", -1, 0},
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NameToIndex(c.table, c.name, c.def), c.expected);
  }

  struct IndexCase {
    const char* what;
    TNameTable table;
    int index;
    QString def;
    QString expected;
  };
  // An index outside the table gives the default; where the case has none, the name at 0 stands
  // in, so -1 and 11 both give "Circle of 12".
  const IndexCase indices[] = {
      {"last", ViewNames, 10, "None", "Octagon"},
      {"past the end", ViewNames, 11, "None", "None"},
      {"negative, no default", ViewNames, -1, "", "Circle of 12"},
      {"past the end, no default", ViewNames, 11, "", "Circle of 12"},
      {"cycle without ruler", PlanetNames, 255, "None", "None"},
      {"mark 0 (High)", MarkKindNames, 0, "None", "Low"},
      {"mark 1 (Low)", MarkKindNames, 1, "None", "High"},
      {"proxy type outside", ProxyTypeNames, 3, "None", "None"},
  };
  for (const IndexCase& c : indices) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IndexToName(c.table, c.index, c.def), c.expected);
  }

  // Every stored name reads back as its own index, marks and rulers included.
  for (TNameTable table : {TNameTable(ViewNames), TNameTable(MarkKindNames),
                           TNameTable(QuotePriceNames), TNameTable(PlanetNames)})
    for (int i = 0; i < int(table.size()); ++i)
      EXPECT_EQ(NameToIndex(table, IndexToName(table, i, "None"), -1), i) << table[0];
}

TEST(DisplayNames, ColourNames) {
  const int white = [] {
    for (int i = 0; i < ColorNameCount; ++i)
      if (QString::fromUtf8(ColorNames[size_t(i)].Name) == "White") return i;
    return -1;
  }();
  // Stops here when White is gone from the palette, since -1 turned into size_t would index far
  // outside the local names.
  ASSERT_GE(white, 0);
  TLocalColorNames local = EnglishColorNames();
  EXPECT_EQ(ColorToLocalName(0x00FFFFFFu, local), "White");  // English until a language loads
  // Local names share their positions with ColorNames, so this translates White alone.
  local[size_t(white)] = QString::fromUtf8("Wei\u00DF");

  struct Case {
    TColor color;
    QString english, localName;
  };
  const Case cases[] = {
      {0x00FFFFFFu, "White", QString::fromUtf8("Wei\u00DF")},  // alpha ignored
      {0xFFFFFFFFu, "White", QString::fromUtf8("Wei\u00DF")},
      {0xFF000000u, "Black", "Black"},
      {0x80B8541Bu, "Caramel", "Caramel"},
      {0xFF123457u, "Black", ""},  // outside the palette
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(ColorToName(c.color), c.english);
    EXPECT_EQ(ColorToLocalName(c.color, local), c.localName);
  }
  // Names and colours agree in both directions over the whole palette.
  for (const TColorName& entry : ColorNames)
    EXPECT_EQ(ColorToName(ColorByName(QString::fromUtf8(entry.Name))), entry.Name);
}
