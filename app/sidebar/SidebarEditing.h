// What the sidebar's typed values and switches need besides the chart: the astronomy's
// recomputations, the quote download and the beep; and the plain rules of typing, the
// character filters and the number reading.
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "chart/Types.h"
#include "dialogs/DialogKit.h"

class TMainForm;
struct TCosmogram;

// What an edit recomputes, as a set of flags; TSidebarRecalculations::Run does them in
// this order.
enum TRecomputation : unsigned {
  rcCellsMoonPhases = 1,
  rcMoonPhases = 2,
  rcTetragram = 4,
  rcPentagram = 8,
  rcHexagram = 16,
  rcPlanets = 32,
  rcCycles = rcTetragram | rcPentagram | rcHexagram,
  rcAll = rcCellsMoonPhases | rcMoonPhases | rcCycles | rcPlanets,
};

// The recomputations the main window runs after an edit, on the current chart and city.
class TSidebarRecalculations {
 public:
  virtual ~TSidebarRecalculations() = default;
  void Run(unsigned what) {
    if (what & rcCellsMoonPhases) CalculateCellsMoonPhases();
    if (what & rcMoonPhases) CalculateMoonPhases();
    if (what & rcTetragram) CalculateTetragram();
    if (what & rcPentagram) CalculatePentagram();
    if (what & rcHexagram) CalculateHexagram();
    if (what & rcPlanets) CalculatePlanets();
  }
  virtual void CalculateCellsMoonPhases() = 0;
  virtual void CalculateMoonPhases() = 0;
  virtual void CalculatePlanets() = 0;
  virtual void CalculateTetragram() = 0;
  virtual void CalculatePentagram() = 0;
  virtual void CalculateHexagram() = 0;
  // Starts one quote download for the snapshot; its result arrives later.
  virtual void DownloadQuotes(TCosmogram& cosmogram) = 0;
};

// The window's own recomputations and quote downloads, with the repaints that follow.
std::unique_ptr<TSidebarRecalculations> NewAstronomyRecalculations(TMainForm& form);

// The layout's size, as typed, stepped and read from a document.
inline constexpr int LayoutSizeMin = 5;
inline constexpr int LayoutSizeMax = 99;

// Characters a row's in-place editor takes; true for every character of an unfiltered row.
// Keys are compared exactly, "Angle" and "Orb" as case-sensitive parts of the key.
bool SidebarCharacterAccepted(const QString& key, QChar ch, QChar decimalSeparator);

// The magnitudes a number row holds besides 0. Their plain texts stay short enough to
// see and type: at most 19 digits before the separator and 18 after it.
inline constexpr Extended SidebarNumberMin = 1E-18L;
inline constexpr Extended SidebarNumberMax = 1E18L;
// x held to those magnitudes, its sign kept; 0 stays 0. What a document gives a row.
Extended HoldSidebarNumber(Extended x);

// x as a number row takes it: rounded at its fifteenth significant digit (RoundDecimal),
// so that a row, the document it is saved in and the document loaded again hold the same
// number; nothing when that is beyond the rows' magnitudes.
std::optional<Extended> TakeSidebarNumber(Extended x);
// A row's value stepped: the decimal sum of the two numbers' texts (DecimalSum), taken
// as above; nothing when it is beyond the rows' magnitudes or the row would hold value
// again (a step below the fifteenth digit).
std::optional<Extended> StepSidebarNumber(Extended value, Extended step);

// The text as a number with decimalSeparator as the only separator, read straight into
// Extended and taken as above; "nan", "inf" and numbers of a magnitude beyond the rows'
// are none.
std::optional<Extended> ReadSidebarNumber(const QString& text, QChar decimalSeparator);
// A number from min to max as read, rounded half to even.
std::optional<int64_t> ReadSidebarWholeNumber(const QString& text, QChar decimalSeparator,
                                              int64_t min, int64_t max);
// x as rows show numbers: plain digits, at most 15 significant ones, never an exponent;
// readable back by ReadSidebarNumber as the number shown.
QString SidebarNumberText(Extended x, QChar decimalSeparator);

// The "User" city's offset typed as "UTC+hh:mm": the text to store (the text without its
// first "UTC", at most 6 characters), or nothing when it is refused.
std::optional<QString> ReadSidebarTimeZone(const QString& text);
