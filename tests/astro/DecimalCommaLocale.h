// A test whose process reads numbers with a decimal comma, as one started under a German
// or French locale does, put back on every way out of the test. Skipped where the machine
// has neither locale.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

class DecimalCommaProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    FSaved = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name)) {
        ASSERT_EQ(std::strtod("0,5", nullptr), 0.5) << name;
        return;
      }
    GTEST_SKIP() << "no locale with a decimal comma (scripts/setup.sh generates them)";
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, FSaved.c_str()); }

 private:
  std::string FSaved;
};
