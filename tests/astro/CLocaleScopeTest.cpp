#include "astro/CLocaleScope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/astro/DecimalCommaLocale.h"

namespace {

// The two ways the ephemeris reads numbers from its text files.
double ByStrtod(const char* text) { return std::strtod(text, nullptr); }
double BySscanf(const char* text) {
  double value = 0;
  return std::sscanf(text, "%lf", &value) == 1 ? value : -1;
}

using CLocaleScope = DecimalCommaProcess;

TEST_F(CLocaleScope, APointInsideTheScopeOnItsThreadAloneAndTheCommaAfter) {
  const locale_t before = uselocale(locale_t(nullptr));
  {
    const TCLocaleScope scope;
    EXPECT_EQ(ByStrtod("0.5"), 0.5);
    EXPECT_EQ(BySscanf("0.5"), 0.5);
    double elsewhere = 0;
    std::thread([&] { elsewhere = ByStrtod("0,5"); }).join();
    EXPECT_EQ(elsewhere, 0.5) << "another thread lost the process's locale";
  }
  EXPECT_EQ(uselocale(locale_t(nullptr)), before);
  EXPECT_EQ(ByStrtod("0.5"), 0.0);
  EXPECT_EQ(BySscanf("0,5"), 0.5);
}

TEST_F(CLocaleScope, NestedScopesGiveBackTheThreadsOwnLocale) {
  const locale_t comma = newlocale(LC_NUMERIC_MASK, std::setlocale(LC_NUMERIC, nullptr),
                                   locale_t(nullptr));
  ASSERT_NE(comma, locale_t(nullptr));
  const locale_t before = uselocale(comma);
  {
    const TCLocaleScope outer;
    {
      const TCLocaleScope inner;
      EXPECT_EQ(ByStrtod("0.5"), 0.5);
    }
    EXPECT_EQ(ByStrtod("0.5"), 0.5) << "the inner scope ended the outer one";
  }
  EXPECT_EQ(uselocale(locale_t(nullptr)), comma);
  EXPECT_EQ(ByStrtod("0,5"), 0.5);
  uselocale(before);
  freelocale(comma);
}

}  // namespace
