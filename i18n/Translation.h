// The texts one language gives the interface, read into plain records. Reading needs no
// window: the main window applies the toolbar and sidebar parts, the chart part goes
// straight into the chart, and the dialogs read their records each time they open.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/ChartRecords.h"
#include "chart/Format.h"
#include "i18n/Language.h"

class QFontMetrics;
class TGannChart;

struct TInputFormTranslate {
  QString Name;   // "Name:"
  QString Value;  // "Value:"
  QString Text;   // "Text:"
  QString Copy;   // "Copy"
  friend bool operator==(const TInputFormTranslate&, const TInputFormTranslate&) = default;
};

struct TConnectionSettingsFormTranslate {
  QString UseProxy;  // "Use proxy"
  QString Type;      // the others end in ":"
  QString Server;
  QString Port;
  QString Login;
  QString Password;
  friend bool operator==(const TConnectionSettingsFormTranslate&,
                         const TConnectionSettingsFormTranslate&) = default;
};

// Each "%s" stands for one plain-text argument (see FormatMessage in Language.h).
struct TMessageFormTranslate {
  QString DeleteChart;
  QString ConnectionSucceeded;
  QString ConnectionFailed;
  QString DeleteHoliday;
  QString ClearMarks;
  QString DeleteVector;
  QString ImageSaved;    // where the desktop could not show the image's folder
  QString UnableToOpen;  // an address no program took
  // At start-up: what the program folder lacks, the ephemeris files the library could
  // not open, and the bodies it cannot place without them.
  QString MissingData;
  QString MissingEphemeris;
  QString UnplacedPlanets;
  QString NoQuotesServer;  // the connection test with no quotes service to ask
  friend bool operator==(const TMessageFormTranslate&, const TMessageFormTranslate&) = default;
};

struct TActionTranslate {
  QString ShowTools;
  QString HideTools;
  QString ConnectionSettings;
  QString About;
  QString AddChart;
  QString DeleteChart;
  QString RenameChart;
  QString AddLabel;
  QString AddHolidays;
  QString DeleteHoliday;
  QString ClearMarks;
  QString AddVector;
  QString DeleteVector;
  QString FindPrice;
  QString FindDate;
  QString FindTime;
  QString OpenCalendar;
  QString Event;
  QString Options;
  QString OpenPalette;
  QString Today;  // from section Calendar
  QString OK;
  QString Cancel;
  QString Test;
  friend bool operator==(const TActionTranslate&, const TActionTranslate&) = default;
};

// The six texts of the main window.
struct TMainFormTexts {
  QString User;
  QString Home;
  QString None;
  QString Loading;  // ends in "..."
  QString Zodiac;
  QString Market;
  friend bool operator==(const TMainFormTexts&, const TMainFormTexts&) = default;
};

// What the chart draws and shows in its hints.
struct TChartTexts {
  std::array<QString, 12> SignNames;
  std::array<QString, PlanetCount> PlanetNames;
  QString RadixCaption;
  QString TransitCaption;
  std::array<QString, 45> Captions;    // in the order of the chart's caption fields
  std::array<QString, 3> CycleTitles;  // Tetragram, Pentagram, Hexagram, upper case
  std::array<QString, 22> ToolHints;   // views 0..10, figures 11..21
  friend bool operator==(const TChartTexts&, const TChartTexts&) = default;
};

// A toolbar row's caption.
struct TToolbarCaption {
  QString Row;
  QString Caption;
  friend bool operator==(const TToolbarCaption&, const TToolbarCaption&) = default;
};

// One sidebar item in the loader's order: a row's caption, or the shown texts of its
// pick-list entries (entry i shows Entries[i]).
struct TSidebarText {
  QString Row;
  bool IsPickList = false;
  QString Caption;
  QStringList Entries;
  friend bool operator==(const TSidebarText&, const TSidebarText&) = default;
};

struct TInterfaceTexts {
  TMainFormTexts Main;
  TInputFormTranslate Input;
  TConnectionSettingsFormTranslate ConnectionSettings;
  TMessageFormTranslate Message;
  TActionTranslate Action;
  std::array<QString, ColorNameCount> ColorNames;  // in ColorNames order
  std::array<QString, 12> HolidayMonthNames;
  std::array<QString, 12> CalendarMonthNames;
  std::array<QString, 12> ShortMonthNames;  // from the holiday month names
  std::array<QString, 7> ShortDayNames;     // Sunday first
  TChartTexts Chart;
  std::vector<TToolbarCaption> Toolbar;  // toolbar rows by key; skip rows that do not exist
  std::vector<TSidebarText> Sidebar;
  friend bool operator==(const TInterfaceTexts&, const TInterfaceTexts&) = default;
};

// Every text of one language, each from its file or the English default.
TInterfaceTexts ReadInterfaceTexts(const TLanguage& language);
// The chart's part and the sidebar's part alone.
TChartTexts ReadChartTexts(const TLanguage& language);
std::vector<TSidebarText> ReadSidebarTexts(const TLanguage& language);

// Everything a language change needs that no window holds: which file (FLanguageFileName),
// the value of the toolbar row Language, and the texts.
struct TLoadedLanguage {
  TLanguageChoice Choice;
  TInterfaceTexts Texts;
};
TLoadedLanguage LoadLanguageTexts(const QString& programFolder, const QString& languageName,
                                  const QStringList& languages);

// The main window's settings for holiday dates: the holiday month names and "d mmmm".
void ApplyHolidayFormat(TFormatSettings& settings, const TInterfaceTexts& texts);
// The chart's date settings (ChartFormatSettings): month, short month and day names.
void ApplyChartFormat(TFormatSettings& settings, const TInterfaceTexts& texts);
// The names, captions, cycle titles and tool hints into the chart; then a repaint.
void ApplyChartTexts(TGannChart& chart, const TChartTexts& texts);

// The first three characters of a month name in the locale's upper case.
QString ShortMonthName(const QString& monthName);

// The toolbar's AddChart button: its caption's width plus 22.
int AddChartButtonWidth(int captionWidth);
int AddChartButtonWidth(const QFontMetrics& metrics, const QString& caption);

// The sidebar's add buttons (AddHolidays, AddVector) and the prefix label before each.
struct TAddButtonLayout {
  int ButtonWidth = 0;       // caption width + 20
  int PrefixValueWidth = 0;  // divider position - half the button width, at least 0
  friend bool operator==(const TAddButtonLayout&, const TAddButtonLayout&) = default;
};
// A negative width would read as "an equal share of the line" and move the button
// off its place, so a caption wider than the divider gives the prefix no width.
TAddButtonLayout AddButtonLayout(int captionWidth, int dividerPosition);
TAddButtonLayout AddButtonLayout(const QFontMetrics& metrics, const QString& caption,
                                 int dividerPosition);
