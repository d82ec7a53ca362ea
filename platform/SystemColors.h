// The system colours the windows are painted in. One fixed table, so that every grid,
// picker and test sees the same values on every desktop; the program may give the
// application palette the same colours so that Qt's own controls match.
#pragma once

#include <QColor>
#include <array>
#include <cstdint>

// 32-bit ARGB, the same type as the chart's colours.
using TColor = uint32_t;

inline QColor ToQColor(TColor color) { return QColor::fromRgba(QRgb(color)); }

struct TSystemColorEntry {
  const char* Name;
  TColor Color;
};

inline constexpr std::array<TSystemColorEntry, 11> SystemColors = {{
    {"clBtnFace", 0xFFF0F0F0u},
    {"clBtnShadow", 0xFFA0A0A0u},
    {"clBtnHighlight", 0xFFFFFFFFu},
    {"clBtnText", 0xFF000000u},
    {"clWindow", 0xFFFFFFFFu},
    {"clWindowText", 0xFF000000u},
    {"clHighlight", 0xFF0078D7u},
    {"clHighlightText", 0xFFFFFFFFu},
    {"clInfoBk", 0xFFFFFFE1u},
    {"clInfoText", 0xFF000000u},
    {"clGrayText", 0xFF6D6D6Du},
}};

inline constexpr TColor clBtnFace = SystemColors[0].Color;
inline constexpr TColor clBtnShadow = SystemColors[1].Color;
inline constexpr TColor clBtnHighlight = SystemColors[2].Color;
inline constexpr TColor clBtnText = SystemColors[3].Color;
inline constexpr TColor clWindow = SystemColors[4].Color;
inline constexpr TColor clWindowText = SystemColors[5].Color;
inline constexpr TColor clHighlight = SystemColors[6].Color;
inline constexpr TColor clHighlightText = SystemColors[7].Color;
inline constexpr TColor clInfoBk = SystemColors[8].Color;
inline constexpr TColor clInfoText = SystemColors[9].Color;
inline constexpr TColor clGrayText = SystemColors[10].Color;
