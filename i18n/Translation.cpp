/*
 * Turns one language into records of finished texts and copies parts of them into date settings
 * and the chart. LoadLanguageTexts picks and opens the file, then ReadInterfaceTexts collects the
 * texts, calling ReadChartTexts and ReadSidebarTexts for their parts. The records hold their own
 * strings, so the TLanguage is needed only while reading. Many texts are matched by position
 * alone, so the key tables here must keep the order of the arrays they fill.
 */
#include "i18n/Translation.h"

#include <QFontMetrics>
#include <QLocale>
#include <algorithm>

#include "chart/GannChart.h"
#include "i18n/Language.h"
#include "i18n/SidebarTexts.h"

namespace {

// January is index 0. The same keys are looked up in the sections Holidays and Calendar, which can
// give a month two different forms.
constexpr const char* MonthKeys[12] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
// Sunday is index 0, the order in which ShortDayNames is filled and later copied into the format
// settings.
constexpr const char* DayKeys[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// In tool order 0..10.
constexpr const char* ViewKeys[11] = {"CircleOf12", "CircleOf24",      "CircleOf36", "SquareOf4",
                                      "SquareOf9",  "PermanentSquare", "Tetragon",   "Pentagon",
                                      "Hexagon",    "Septagon",        "Octagon"};

// The caption field names are their language keys.
#define I18N_CAPTION_KEY(Name) #Name,
// Comes from the same macro list as the assignments in ApplyChartTexts, so caption i is read and
// stored under the same name even after the list is reordered.
constexpr const char* CaptionKeys[] = {GANN_CAPTIONS(I18N_CAPTION_KEY)};
#undef I18N_CAPTION_KEY
// A caption added to GANN_CAPTIONS without resizing TChartTexts::Captions stops the build here;
// otherwise the loop over Captions and this table would disagree in length.
static_assert(std::size(CaptionKeys) == std::tuple_size_v<decltype(TChartTexts::Captions)>);

// Wrapping one side in a string_view compares the characters; two plain char pointers would
// compare addresses.
int CaptionIndex(const char* key) {
  for (size_t i = 0; i < std::size(CaptionKeys); ++i)
    if (std::string_view(CaptionKeys[i]) == key) return int(i);
  // ReadChartTexts uses the result as an index without a check, so every name in FigureToolKeys
  // has to be a name in GANN_CAPTIONS.
  return -1;
}

// Figure tools 11..21 show these captions.
constexpr const char* FigureToolKeys[11] = {"Triangle", "Square",  "Pentagon", "Hexagon",
                                            "Septagon", "Octagon", "Nonagon",  "Decagon",
                                            "Vectors",  "Locator", "Vortex"};

// Toolbar row first, then the key in section Action. They differ in the first pair alone: the row
// AddChart shows the text "Add", while the text "AddChart" goes into TActionTranslate.
constexpr const char* ToolbarKeys[9][2] = {
    {"AddChart", "Add"},    {"SaveImage", "SaveImage"}, {"Cursor", "Cursor"},
    {"Lines", "Lines"},     {"Shapes", "Shapes"},       {"Label", "Label"},
    {"ZoomOut", "ZoomOut"}, {"ZoomIn", "ZoomIn"},       {"FullScreen", "FullScreen"}};

}  // namespace

QString ShortMonthName(const QString& monthName) {
  // Three code points: a pair of surrogates is one character, never cut in half.
  qsizetype units = 0;
  // Each round takes one character and adds its one or two UTF-16 units. A name shorter than three
  // characters ends the loop early, and a surrogate without its partner counts as one unit.
  for (int taken = 0; taken < 3 && units < monthName.size(); ++taken)
    units += monthName[units].isHighSurrogate() && units + 1 < monthName.size() &&
                     monthName[units + 1].isLowSurrogate()
                 ? 2
                 : 1;
  // "January" gives "JAN". The case rules are those of the default QLocale, not of the language
  // being read, and upper case can be longer than three characters where one letter becomes two.
  return QLocale().toUpper(monthName.left(units));
}

TChartTexts ReadChartTexts(const TLanguage& language) {
  TChartTexts texts;
  auto common = [&](const char* key) { return language.Text("Common", key); };
  // The names in ZodiacSignNames serve as the keys, so sign i keeps its index in the chart. The
  // planets below work the same way.
  for (size_t i = 0; i < texts.SignNames.size(); ++i)
    texts.SignNames[i] = common(ZodiacSignNames[i]);
  for (size_t i = 0; i < texts.PlanetNames.size(); ++i)
    texts.PlanetNames[i] = common(PlanetNames[i]);
  texts.RadixCaption = common("Radix");
  texts.TransitCaption = common("Transit");
  // Must come before the tool hints, which copy from Captions.
  for (size_t i = 0; i < texts.Captions.size(); ++i) texts.Captions[i] = common(CaptionKeys[i]);
  // ApplyChartTexts assigns these by the indexes 0, 1 and 2, so the order here is fixed.
  const char* cycleKeys[3] = {"Tetragram", "Pentagram", "Hexagram"};
  for (size_t i = 0; i < 3; ++i) texts.CycleTitles[i] = QLocale().toUpper(common(cycleKeys[i]));
  for (size_t i = 0; i < 11; ++i) texts.ToolHints[i] = common(ViewKeys[i]);
  // Figure tools reuse captions already read. Tool 19, for instance, is 11 + 8, and
  // FigureToolKeys[8] is "Vectors", so its hint is the Vectors caption.
  for (size_t i = 0; i < 11; ++i)
    texts.ToolHints[11 + i] = texts.Captions[size_t(CaptionIndex(FigureToolKeys[i]))];
  return texts;
}

std::vector<TSidebarText> ReadSidebarTexts(const TLanguage& language) {
  std::vector<TSidebarText> texts;
  texts.reserve(std::size(SidebarTextItems));
  for (const TSidebarTextItem& item : SidebarTextItems) {
    TSidebarText text;
    text.Row = QString::fromLatin1(item.Row);
    // Decides which field is filled: Entries for a pick list, Caption otherwise. The other one
    // stays empty.
    text.IsPickList = item.IsPickList();
    if (text.IsPickList) {
      // Null slots are skipped, not kept as blanks, so entry i matches slot i only while the nulls
      // stand at the end of the table's array.
      for (const char* key : item.Entries)
        if (key) text.Entries.append(language.Text("Common", key));
    } else {
      // A caption names its own section, unlike the pick-list entries, which are read from Common.
      text.Caption = language.Text(item.Section, item.Key);
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

TInterfaceTexts ReadInterfaceTexts(const TLanguage& language) {
  TInterfaceTexts t;
  auto text = [&](const char* section, const char* key) { return language.Text(section, key); };

  t.Main.User = text("Common", "User");
  t.Main.Home = text("Common", "Home");
  t.Main.None = text("Common", "None");
  // The dots are added here, so the language file holds the bare word. The colons of the Input and
  // ConnectionSettings labels are added the same way.
  t.Main.Loading = text("Common", "Loading") + QStringLiteral("...");
  t.Main.Zodiac = text("Common", "Zodiac");
  t.Main.Market = text("Common", "Market");

  const QString colon = QStringLiteral(":");
  t.Input.Name = text("Input", "Name") + colon;
  t.Input.Value = text("Input", "Value") + colon;
  t.Input.Text = text("Input", "Text") + colon;
  t.Input.Copy = text("Input", "Copy");

  t.ConnectionSettings.UseProxy = text("ConnectionSettings", "UseProxy");
  t.ConnectionSettings.Type = text("ConnectionSettings", "Type") + colon;
  t.ConnectionSettings.Server = text("ConnectionSettings", "Server") + colon;
  t.ConnectionSettings.Port = text("ConnectionSettings", "Port") + colon;
  t.ConnectionSettings.Login = text("ConnectionSettings", "Login") + colon;
  t.ConnectionSettings.Password = text("ConnectionSettings", "Password") + colon;

  // The messages keep their "%s" here; FormatMessage puts in the argument when one is to be shown.
  t.Message.DeleteChart = text("Message", "DeleteChart");
  t.Message.ConnectionSucceeded = text("Message", "ConnectionSucceeded");
  t.Message.ConnectionFailed = text("Message", "ConnectionFailed");
  t.Message.DeleteHoliday = text("Message", "DeleteHoliday");
  t.Message.ClearMarks = text("Message", "ClearMarks");
  t.Message.DeleteVector = text("Message", "DeleteVector");
  t.Message.ImageSaved = text("Message", "ImageSaved");
  t.Message.UnableToOpen = text("Message", "UnableToOpen");
  t.Message.MissingData = text("Message", "MissingData");
  t.Message.MissingEphemeris = text("Message", "MissingEphemeris");
  t.Message.UnplacedPlanets = text("Message", "UnplacedPlanets");
  t.Message.NoQuotesServer = text("Message", "NoQuotesServer");

  TActionTranslate& a = t.Action;
  a.ShowTools = text("Action", "ShowTools");
  a.HideTools = text("Action", "HideTools");
  a.ConnectionSettings = text("Action", "ConnectionSettings");
  a.About = text("Action", "About");
  a.AddChart = text("Action", "AddChart");
  a.DeleteChart = text("Action", "DeleteChart");
  a.RenameChart = text("Action", "RenameChart");
  a.AddLabel = text("Action", "AddLabel");
  a.AddHolidays = text("Action", "AddHolidays");
  a.DeleteHoliday = text("Action", "DeleteHoliday");
  a.ClearMarks = text("Action", "ClearMarks");
  a.AddVector = text("Action", "AddVector");
  a.DeleteVector = text("Action", "DeleteVector");
  a.FindPrice = text("Action", "FindPrice");
  a.FindDate = text("Action", "FindDate");
  a.FindTime = text("Action", "FindTime");
  a.OpenCalendar = text("Action", "OpenCalendar");
  a.Event = text("Action", "Event");
  a.Options = text("Action", "Options");
  a.OpenPalette = text("Action", "OpenPalette");
  a.Today = text("Calendar", "Today");
  a.OK = text("Action", "OK");
  a.Cancel = text("Action", "Cancel");
  a.Test = text("Action", "Test");

  // The key is the Name in the global ColorNames table, and t.ColorNames keeps that table's order.
  for (size_t i = 0; i < t.ColorNames.size(); ++i)
    t.ColorNames[i] = text("Palette", ::ColorNames[i].Name);

  // The short name is cut from the holiday form, so that form has to be read first within each
  // round.
  for (size_t i = 0; i < 12; ++i) {
    t.HolidayMonthNames[i] = text("Holidays", MonthKeys[i]);
    t.CalendarMonthNames[i] = text("Calendar", MonthKeys[i]);
    t.ShortMonthNames[i] = ShortMonthName(t.HolidayMonthNames[i]);
  }
  for (size_t i = 0; i < 7; ++i) t.ShortDayNames[i] = text("Calendar", DayKeys[i]);

  t.Chart = ReadChartTexts(language);

  for (const auto& [row, key] : ToolbarKeys)
    t.Toolbar.push_back({QString::fromLatin1(row), text("Action", key)});

  t.Sidebar = ReadSidebarTexts(language);
  return t;
}

TLoadedLanguage LoadLanguageTexts(const QString& programFolder, const QString& languageName,
                                  const QStringList& languages) {
  TLoadedLanguage loaded;
  loaded.Choice = ResolveLanguage(programFolder, languageName, languages);
  // TLanguage can be neither copied nor moved. This compiles because both branches are
  // temporaries, which C++17 builds directly in the variable.
  const TLanguage language = loaded.Choice.Exists ? TLanguage(loaded.Choice.FileName) : TLanguage();
  // Covers two cases at once: no file for the chosen name, and a file that could not be read.
  // Choice.FileName keeps the resolved path in both.
  if (!language.Exists()) {
    // An unreadable file is English, like a missing one.
    loaded.Choice.Exists = false;
    // Keeps the toolbar row in step with the texts, which are the English defaults from here on.
    loaded.Choice.Name = QStringLiteral("English");
  }
  loaded.Texts = ReadInterfaceTexts(language);
  return loaded;
}

void ApplyHolidayFormat(TFormatSettings& settings, const TInterfaceTexts& texts) {
  for (int i = 0; i < 12; ++i) settings.LongMonthNames[i] = texts.HolidayMonthNames[size_t(i)];
  // The format writes the day and the long month name, so the long names are the ones replaced
  // above.
  settings.ShortDateFormat = QStringLiteral("d mmmm");
}

// Sets names alone and leaves the date formats as they are. Long month names come from Calendar
// here, not from Holidays as in ApplyHolidayFormat.
void ApplyChartFormat(TFormatSettings& settings, const TInterfaceTexts& texts) {
  for (int i = 0; i < 12; ++i) {
    settings.LongMonthNames[i] = texts.CalendarMonthNames[size_t(i)];
    settings.ShortMonthNames[i] = texts.ShortMonthNames[size_t(i)];
  }
  for (int i = 0; i < 7; ++i) settings.ShortDayNames[i] = texts.ShortDayNames[size_t(i)];
}

void ApplyChartTexts(TGannChart& chart, const TChartTexts& texts) {
  chart.FSignNames = texts.SignNames;
  chart.FPlanetNames = texts.PlanetNames;
  chart.FRadix.Caption = texts.RadixCaption;
  chart.FTransit.Caption = texts.TransitCaption;
  // Counts through Captions as the macro expands into one assignment per name, in the order of
  // CaptionKeys.
  size_t i = 0;
// The ## operator builds the field name: Triangle becomes chart.FTriangleCaption. A name in the
// list without such a field does not compile.
#define I18N_APPLY_CAPTION(Name) chart.F##Name##Caption = texts.Captions[i++];
  GANN_CAPTIONS(I18N_APPLY_CAPTION)
#undef I18N_APPLY_CAPTION
  chart.FTetragram.Title = texts.CycleTitles[0];
  chart.FPentagram.Title = texts.CycleTitles[1];
  chart.FHexagram.Title = texts.CycleTitles[2];
  // Hint i belongs to tool i, so FTools needs at least the 22 entries of ToolHints.
  for (size_t tool = 0; tool < texts.ToolHints.size(); ++tool)
    chart.FTools[tool].Hint = texts.ToolHints[tool];
  // Comes last, so that the chart is redrawn with all the new texts in place.
  chart.Invalidate();
}

int AddChartButtonWidth(int captionWidth) { return captionWidth + 22; }

// Measures the caption with the given metrics, so they must be those of the font the button is
// drawn with.
int AddChartButtonWidth(const QFontMetrics& metrics, const QString& caption) {
  return AddChartButtonWidth(metrics.horizontalAdvance(caption));
}

TAddButtonLayout AddButtonLayout(int captionWidth, int dividerPosition) {
  TAddButtonLayout layout;
  layout.ButtonWidth = captionWidth + 20;
  // Centers the button on the divider. A caption of 60 makes a button of 80; with the divider at
  // 100 the prefix gets 60, and the button reaches from 60 to 140. With the divider at 30 the
  // result would be -10 and becomes 0.
  layout.PrefixValueWidth = std::max(0, dividerPosition - layout.ButtonWidth / 2);
  return layout;
}

TAddButtonLayout AddButtonLayout(const QFontMetrics& metrics, const QString& caption,
                                 int dividerPosition) {
  return AddButtonLayout(metrics.horizontalAdvance(caption), dividerPosition);
}
