// The English display names of every enumeration a user chooses from, one per value in
// value order. They are also the texts under which documents and the settings file store
// the values, so they are exact, blanks and case included, and never translated here.
#pragma once

#include <QString>
#include <array>
#include <span>

#include "chart/ChartHelpers.h"

using TNameTable = std::span<const char* const>;

inline constexpr std::array<const char*, 3> ProxyTypeNames = {"SOCKS4", "SOCKS5", "HTTP"};
inline constexpr std::array<const char*, 3> LineToolNames = {"Line", "Arrow", "DoubleArrow"};
inline constexpr std::array<const char*, 3> ShapeToolNames = {"Triangle", "Rectangle",
                                                              "Ellipse"};
inline constexpr std::array<const char*, 11> ViewNames = {
    "Circle of 12", "Circle of 24", "Circle of 36", "Square of 4", "Square of 9",
    "Permanent square", "Tetragon", "Pentagon", "Hexagon", "Septagon", "Octagon"};
inline constexpr std::array<const char*, 5> DataTypeNames = {
    "Price", "Date", "Time", "Price and date", "Price and time"};
inline constexpr std::array<const char*, 4> DatePeriodNames = {"Day", "Week", "Month", "Year"};
inline constexpr std::array<const char*, 2> TimePeriodNames = {"Minute", "Hour"};
inline constexpr std::array<const char*, 4> DateFormatNames = {"dd.mm", "dd.mm.yy",
                                                               "dd.mm.yyyy", "d mmm"};
inline constexpr std::array<const char*, 2> HighlightFillNames = {"Levels", "Cross"};
// Index 0 is "Low" though the chart's mark 0 is High: documents store the mark value
// through this table as it is, and read it back the same way.
inline constexpr std::array<const char*, 4> MarkKindNames = {"Low", "High", "Forecast", "Error"};
inline constexpr std::array<const char*, 2> ChronometerRangeNames = {"Daily", "Annual"};
inline constexpr std::array<const char*, 2> CosmogramSystemNames = {"Geocentric",
                                                                    "Heliocentric"};
inline constexpr std::array<const char*, 2> LatitudeDirectionNames = {"North", "South"};
inline constexpr std::array<const char*, 2> LongitudeDirectionNames = {"West", "East"};
inline constexpr std::array<const char*, 5> QuotePriceNames = {
    "Opening price", "Highest price", "MedianPrice", "Lowest price", "Closing price"};
inline constexpr std::array<const char*, 3> PricePartNames = {"Integer part",
                                                              "Fractional part",
                                                              "Whole number"};
inline constexpr std::array<const char*, 4> LineStyleNames = {"Dash", "Line", "Bold dash",
                                                              "Bold line"};
inline constexpr std::array<const char*, 3> VortexTrendNames = {"Bull trend", "Bear trend",
                                                                "Both"};

// The index of the first entry equal to name byte for byte (UTF-8), def when none is.
int NameToIndex(TNameTable names, const QString& name, int def);

// The entry at index; def when index is outside the table, entry 0 when def is empty too.
QString IndexToName(TNameTable names, int index, const QString& def);

// The translated palette names in ColorNames order, as the language loader fills them.
using TLocalColorNames = std::array<QString, ColorNameCount>;

// The English palette names: the translations before a language is loaded.
TLocalColorNames EnglishColorNames();

// The English name of the first palette entry with the colour's red, green and blue
// (alpha is ignored); "Black" for a colour outside the palette.
QString ColorToName(TColor color);

// The same search, giving the translated name of the entry; empty outside the palette.
QString ColorToLocalName(TColor color, const TLocalColorNames& localNames);
