#include <gtest/gtest.h>

#include "chart/ChartHelpers.h"

namespace {

struct LighterCase {
  TColor Color;
  int Amount;
  TColor Expected;
};

TEST(LighterColor, RaisesLightnessAndHoldsItToTheScale) {
  const LighterCase cases[] = {
      // A light face raised past the top of the scale becomes white, not an overflow.
      {0xFFF0F0F0u, 25, 0xFFFFFFFFu},
      {0xFFFFFFFFu, 50, 0xFFFFFFFFu},
      // Greys: lightness 151 of 240 raised by 50 is 201, that is 213 of 255.
      {0xFFA0A0A0u, 50, 0xFFD5D5D5u},
      {0xFF000000u, 120, 0xFF7F7F7Fu},
      // Alpha is kept.
      {0x80A0A0A0u, 50, 0x80D5D5D5u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LighterColor(c.Color, c.Amount), c.Expected) << std::hex << c.Color << " + " << c.Amount;
}

TEST(LighterColor, KeepsHueOfColours) {
  const TColor colours[] = {0xFF0078D7u, 0xFFAA1919u, 0xFF00993Cu, 0xFFE8B900u};
  for (TColor c : colours) {
    // No change of lightness gives the colour back within the rounding of the scale.
    const TColor same = LighterColor(c, 0);
    EXPECT_NEAR(RedOf(same), RedOf(c), 2) << std::hex << c;
    EXPECT_NEAR(GreenOf(same), GreenOf(c), 2) << std::hex << c;
    EXPECT_NEAR(BlueOf(same), BlueOf(c), 2) << std::hex << c;
    // Lighter keeps the order of the channels and raises each of them.
    const TColor light = LighterColor(c, 50);
    EXPECT_GE(RedOf(light), RedOf(c));
    EXPECT_GE(GreenOf(light), GreenOf(c));
    EXPECT_GE(BlueOf(light), BlueOf(c));
    EXPECT_EQ(RedOf(light) >= GreenOf(light), RedOf(c) >= GreenOf(c)) << std::hex << c;
    EXPECT_EQ(GreenOf(light) >= BlueOf(light), GreenOf(c) >= BlueOf(c)) << std::hex << c;
  }
}

}  // namespace
