// TMainForm: the program's only main window. It owns the chart control and, for the
// whole run, everything the chart is edited with: toolbar, sidebar, the settings file,
// the language list, the minute timer and the hint timers.
#pragma once

#include <QFrame>
#include <QImage>
#include <QLocale>
#include <QMainWindow>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/SessionSave.h"
#include "app/documents/ChartDocuments.h"
#include "app/sidebar/SidebarButtons.h"
#include "app/sidebar/SidebarEditing.h"
#include "chart/ChartHelpers.h"
#include "chart/ChartRecords.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "documents/DisplayNames.h"
#include "i18n/Translation.h"
#include "platform/PropEdit.h"
#include "app/toolbar/Toolbar.h"
#include "i18n/SidebarRowKeys.h"

class QTimer;
class TAboutForm;
class TConnectionSettingsForm;
class TGannChart;
class TInputForm;
class TMainForm;
class TMessageForm;
class TXmlDocument;
struct TSettings;
enum TMessageKind : uint8_t;
enum TInputMode : uint8_t;
enum TInputValueType : uint8_t;
class TPropEditEx;
class TQuotesFeeds;
struct TCosmogram;
struct TSidebarPaintRecord;
class TListForm;
class TListFormHost;
class QEvent;
class TCalendarForm;
class THolidaysForm;
class TPlanetsOptionsForm;
class TPaletteForm;
class TPickerHost;
class TBeeper;
class TFramePlacement;
class TInputForm;
class TMessageForm;
class THint;

// The planet options drop-down's target ("Summary", "Average" or an aspect name) and
// the state of each planet button it shows, in planet order.
struct TPlanetsOptionsRequest {
  QString Target;
  std::vector<std::pair<int, bool>> Planets;  // planet index into PlanetNames, included
};

// The captions the holiday editor is opened with.
struct THolidaysEditorTexts {
  QString Caption, OK, Cancel;
};

// The steps the window's life cycle hands to the toolbar, sidebar, documents, astronomy,
// translation, hints and drop-downs. Each runs at its fixed place in start-up, close or
// deactivation; this base hands each to the window's own code, and the chart document
// steps are left to the program's services (TProgramServices). An exception thrown by a
// start-up step is caught by the window, which then goes on.
class TMainFormServices {
 public:
  virtual ~TMainFormServices() = default;

  // Start-up, in call order.
  // The toolbar's rows (TMainForm::AddToolbarRows).
  virtual void AddToolbarRows(TMainForm& form);
  // Locations, sorted, with "User" first; files skipped are added to the start-up's failures.
  virtual void LoadLocations(TMainForm& form);
  // The parsed "Tickers.cfg" when it exists.
  virtual void LoadTickers(TMainForm& form);
  // Fills the toolbar row Chart; answers its entries in list order.
  virtual QStringList UpdateChartList(TMainForm& form) = 0;
  virtual void AddSidebarRows(TMainForm& form);
  // Writes the default chart document under name and loads it.
  virtual void CreateChart(TMainForm& form, const QString& name) = 0;
  // An empty name or one without a language file gives English.
  virtual void LoadLanguage(TMainForm& form, const QString& name);
  // Neither saving nor resetting the current chart; sets form.FChartFileName.
  virtual void LoadChart(TMainForm& form, const QString& name) = 0;

  // Timers.
  virtual void MinuteTimerTimer(TMainForm& form);
  virtual void HintShowTimer(TMainForm& form);
  virtual void HintHideTimer(TMainForm& form);

  // Close: the current chart into form.FChartFileName. Failures throw.
  virtual void SaveChart(TMainForm& form) = 0;

  // Deactivation.
  virtual void HideHintWindow(TMainForm& form, bool clearText);
  // Closes whichever of the list, calendar, planet-options and palette drop-downs is
  // open, in that order.
  virtual void CloseDropDowns(TMainForm& form);

  // Drop-downs and the holiday editor opened by the sidebar's buttons, with what the
  // opener prepared. Each sets form.FPopupOpen while its drop-down is open.
  virtual void OpenList(TMainForm& form, TPropItem* target);
  // button: the row's "Event" button; the list shows the current city's events.
  virtual void OpenEventList(TMainForm& form, TPropItem* button);
  virtual void OpenCalendar(TMainForm& form, TPropItem* target, TDateTime initialDate);
  virtual void OpenPlanetsOptions(TMainForm& form, TPropItem* target,
                                  const TPlanetsOptionsRequest& request);
  virtual void OpenPalette(TMainForm& form, TPropItem* target, TColor currentColor);
  // True for OK, with holidays replaced by the edited list.
  virtual bool EditHolidays(TMainForm& form, const THolidaysEditorTexts& texts,
                            TFlaggedStrings& holidays);

  // Destruction: Locations with their cities, then Tickers.
  virtual void ReleaseLists(TMainForm& form);

  // An error for the user; the program's message dialog takes it over when it exists.
  virtual void ShowError(TMainForm& form, const QString& text);

  // ---- Toolbar commands. ----
  // Opens the list drop-down for the toolbar row listRow (Chart, Language, or a picker)
  // under it. Without a drop-down the list counts as closed at once: FPopupOpen is
  // cleared and a picker row collapsed again.
  virtual void OpenToolbarList(TMainForm& form, TPropItem& listRow);
  // Starts a quote download for one snapshot (TMainForm::DownloadQuotes).
  virtual void StartQuoteDownload(TMainForm& form, TCosmogram& cosmogram);
  // Shows the folder holding the file in the desktop's file manager and answers later,
  // from the event loop (TDesktopOpener::Open): shown is false when no program could.
  virtual void ShowFileInFolder(TMainForm& form, const QString& path, std::function<void(bool shown)> answer);
};

// A panel round the chart: plain, with a flat one-pixel border on the sides asked for.
class TContainerPanel : public QFrame {
 public:
  TContainerPanel(Qt::Edges borders, QWidget* parent);

  // The background, clBtnFace at creation; the work area's follows the chart's.
  void SetColor(TColor color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::Edges FBorders;
};

// One entry of the language list: the name (file name less ".lng") and its flag.
struct TLanguageEntry {
  QString Name;
  QImage Image;
};

// The language list of the folder holding the "*.lng" files: "English" and every file's
// base name not yet listed (compared without regard to case), sorted by name without
// regard to case. Images are not loaded here.
std::vector<TLanguageEntry> ListLanguages(const QString& languagesFolder);
// What the program folder lacks of its data: the paths of the folders Languages and
// Locations and of the files Tickers.cfg and seorbel.txt that are not there. Something else
// standing in a file's place is its reader's to report.
QStringList MissingProgramData(const QString& programFolder);

// The folder a TMainForm given programFolder reads from, with its final "/": the
// program's own folder when programFolder is empty.
QString ProgramFolderOf(const QString& programFolder);

class TMainForm : public QMainWindow {
 public:
  // programFolder ends with a separator; empty: the folder of the executable. Without
  // services, the program's (TProgramServices).
  explicit TMainForm(std::unique_ptr<TMainFormServices> services = nullptr,
                     const QString& programFolder = QString(), QWidget* parent = nullptr);
  ~TMainForm() override;

  // What a close saves, without closing: the typed value confirmed, the chart written
  // when its file exists, the settings when their file existed at start-up. Every file
  // that can be written is written before a failure is reported; each failure goes to
  // standard error, and to a box unless mayShowBoxes (asked once, on the first failure)
  // refuses or StopFailureBoxes was called.
  void SaveChartAndSettings(const std::function<bool()>& mayShowBoxes = nullptr);
  // Failures go to standard error only from here on, as when the end of the session no
  // longer waits for the user.
  void StopFailureBoxes() { FFailureBoxes = false; }
  // The close from here on ends the session: no box waits for the user, and a failure
  // the last SaveChartAndSettings reported is not reported again. Any close writes
  // nothing of what that request wrote, as long as the window holds just that and nothing
  // has written the file since.
  void EndSession();

  // Places form (a dialog) over this window, by outer sizes, halves truncated toward zero.
  void CenterForm(QWidget* form) const;

  // The English palette name of c, "Black" outside the palette; the translated one.
  QString ColorToName(TColor c) const { return ::ColorToName(c); }
  QString ColorToLocalName(TColor c) const { return ::ColorToLocalName(c, FColorNames); }

  // A sidebar list row and its OpenListKey(name) button together.
  void SetSidebarItemVisible(const QString& name, bool visible);
  void SetSidebarItemEnabled(const QString& name, bool enabled);

  const QString& ProgramFolder() const { return FProgramFolder; }

  // ---- Astronomy of the current city, and the clock. ----
  void CalculateCellsMoonPhases();
  void CalculateMoonPhases();
  void CalculatePlanets();
  void CalculateTetragram();
  void CalculatePentagram();
  void CalculateHexagram();
  // One quote download for the snapshot.
  void DownloadQuotes(TCosmogram& cosmogram);
  // Search values, planets, quotes and, on the first tick of a day, what starts today.
  void MinuteTimerTimer();

  // Every text of the interface from Languages/<name>.lng, English where it has none.
  void LoadLanguage(const QString& languageName);
  TMainFormServices& Services() { return *FServices; }

  // ---- Components. ----
  TContainerPanel* ToolbarContainer = nullptr;   // 22 px along the top
  TContainerPanel* WorkareaContainer = nullptr;  // the rest: the sidebar and the chart
  TContainerPanel* SidebarContainer = nullptr;   // 320 px on the left of the work area
  TGannChart* GannChart = nullptr;
  QTimer* HintShow = nullptr;  // 500 ms, disabled at start
  QTimer* HintHide = nullptr;  // 5,000 ms, disabled at start

  // ---- Fields. ----
  // The settings file existed at start-up: it was read and is rewritten at close.
  bool FIniFile = false;
  QString FIniFileName;
  QString FChartFileName;
  QString FLanguageFileName;
  // The chart name the settings file gave (empty without one).
  QString FSettingsChartName;
  std::array<std::array<bool, 14>, 14> FAspectPairs{};  // [Transit 1..13][Radix 1..13]
  TLocalColorNames FColorNames = EnglishColorNames();
  TFormatSettings FFormatSettings;
  QTimer* FMinuteTimer = nullptr;
  bool FSkipMouseUp = false;
  TPropEditEx* FToolbar = nullptr;
  TPropEditEx* FSidebar = nullptr;
  std::vector<TLanguageEntry> FLanguages;
  int FLanguageValueWidth = 0;  // the toolbar row Language's value width
  QString FUserText, FHomeText, FNoneText, FLoadingText, FZodiacText, FMarketText;
  TInputFormTranslate FInputFormTranslate;
  TConnectionSettingsFormTranslate FConnectionSettingsFormTranslate;
  TActionTranslate FActionTranslate;
  TMessageFormTranslate FMessageFormTranslate;
  bool FHintShown = false;
  bool FPopupOpen = false;
  QWidget* FHintWindow = nullptr;
  int FHintItem = -1;
  QString FHintText;

  // Messages of the start-up steps that failed, shown together once the window shows.
  QStringList FStartupErrors;
  // Adds to them, in the loaded language, what the program folder lacks, the ephemeris
  // files the library could not open and the bodies it cannot place. The program calls it
  // once, between the window's creation and its first show.
  void ReportMissingData();

  // The running quote downloads; closed, with every worker joined, before the chart goes.
  std::unique_ptr<TQuotesFeeds> FQuotesFeeds;

  // ---- Chart documents: the chart list, creating, loading and saving. ----
  // "<program folder>Charts/<name>.chr".
  QString ChartFileName(const QString& name) const;
  // Refills the toolbar row Chart from the folder; a folder without documents leaves it.
  void UpdateChartList();
  // Writes the template as the document name, then lists and loads it. Nothing changes
  // when the name is no chart's or the document cannot be written: false, with the
  // message in error.
  [[nodiscard]] bool CreateChart(const QString& Name, bool SaveCurrent, QString* error = nullptr);
  // Opens the document name; a missing one opens "Default" (created when missing too),
  // an unreadable one "Default" once. An unreadable "Default" is reported after the
  // load and FChartFileName emptied, so that nothing is saved over it.
  void LoadChart(const QString& Name, bool SaveCurrent, bool ResetCurrent);
  // Writes the chart (the template alone with resetToTemplate) into FChartFileName, whole
  // or not at all: false, with the message in error.
  [[nodiscard]] bool SaveChart(bool ResetToTemplate, QString* error = nullptr);
  // The bytes SaveChart(false) would write now.
  QByteArray ChartDocumentBytes();
  // Moves the current document to NewName (a new document), or with copy saves it and
  // copies it there. Only after success: FChartFileName, the chart list and the toolbar
  // row Chart name the new document. False, with the message in error, changes nothing.
  [[nodiscard]] bool RenameChart(const QString& NewName, bool Copy, QString* error = nullptr);

 private:
  void LoadChartDocument(const QString& name, bool saveCurrent, bool resetCurrent);
  int FLoadDepth = 0;
  QStringList FLoadErrors;  // shown once the outermost load has cleaned up

 public:
  // ---- Drop-downs: opening, placing and closing them, and the application filter. ----
  // The four drop-downs (created once) and the application-wide event filter.
  void CreateDropDowns();
  void DestroyDropDowns();
  // Opens the drop-down that a button row of the toolbar or the sidebar names by its key
  // (OpenListKey, OpenCalendarKey, OpenPaletteKey, EventKey or OptionsKey of a row, or a
  // toolbar "Picker" row); false when the key names none or a drop-down is open already.
  bool OpenDropDownFor(TPropEdit* grid, TPropItem* button);
  // A left press on the value of a "List" row (or a sidebar "Color" row) at point, in
  // grid client coordinates, opens what the row's button opens.
  bool OpenDropDownAtValue(TPropEdit* grid, QPoint point);
  // The list for a toolbar row (Chart, Language, a Picker) or a sidebar list row or the
  // events button row.
  void OpenListFor(TPropEdit* grid, TPropItem* row);
  // initialDate: the day shown first; by default the date in the row's text.
  void OpenCalendarFor(TPropItem* row, std::optional<TDateTime> initialDate = std::nullopt);
  void OpenPlanetsOptionsFor(TPropItem* row, const QString& target);
  void OpenPaletteFor(TPropItem* row);
  // Closes whichever drop-down is open: list, calendar, planet options, palette.
  void CloseDropDowns();
  // window is one of the drop-downs or a shadow.
  bool IsDropDown(const QWidget* window) const;
  // The application filter: true drops the event.
  bool AppEventsMessage(QObject* watched, QEvent* event);
  // What a list choice applies (the list calls it for a key that differs from the row).
  void ListApply(TListForm& form, int index, const QString& key);
 private:
  struct TListChoice;
  struct TListBranch;
  // ListApply's branch for the row a list edits; null for a row without one.
  static const TListBranch* ListBranch(const QString& rowKey);

 public:
  TListForm* ListForm = nullptr;
  std::unique_ptr<TListFormHost> FListHost;
  QObject* FAppEvents = nullptr;
  QWidget* SidebarAnchor() const;

  // ---- Sidebar editing: typed values, switches and the rows that depend on them. ----
  // The sidebar's key-press, confirmation and value-change events.
  void SidebarKeyPress(TPropEdit* sender, QChar& key);
  void SidebarConfirmation(TPropEdit* sender, TPropItem* item, QVariant& newValue, bool& cancel);
  // Also called by other code with a row of its choice (sender unused, may be null).
  void SidebarValueChange(QObject* sender, TPropItem* item);
  // The process's decimal separator (the system locale's): numbers are typed and shown
  // with it alone, as the chart shows them.
  QChar SidebarDecimalSeparator() const { return FormatSettings.DecimalSeparator; }
  std::unique_ptr<TSidebarRecalculations> FRecalculations;
  // What follows a new date of a snapshot, or a new day read once its Today switch turns:
  // with Show the date row shows the date, a quote download starts when the snapshot
  // follows a ticker, and the planets are recomputed. The typed value, the steppers, the
  // events list, the calendar and the Today switch all come here.
  enum class TSnapshotDateRow { Show, AsIs };
  void SnapshotDateChanged(TCosmogram& snapshot, TSnapshotDateRow row);
  std::unique_ptr<TBeeper> FBeeper = std::make_unique<TBeeper>();

  // ---- Sidebar painting: the drawing and style handlers and the width rule. ----
  void SidebarDraw(TPropEdit* sender, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                   QRect rect, TPropDrawState state, int listIndex, const QString& displayValue);
  void SidebarFetchStyle(TPropEdit* sender, TPropItem* item, TPropFont& captionFont,
                         TColor& captionBackColor, TPropFont& valueFont, TColor& valueBackColor,
                         TPropFont& buttonFont, TColor& buttonBackColor);
  void SidebarResize(TPropEdit* sender);
  // Puts the three handlers onto FSidebar; start-up does it once the sidebar exists.
  void ConnectSidebarPainting();
  // The signed moon phase of the current city at a local date-time, for the moon-phase
  // group's picture; 0 without a city.
  std::function<Extended(TDateTime)> FMoonPhaseAt;
  // Hot, pressed and checked row buttons in the style's tool-button look; off, the
  // classic edges and checker, which look the same under every style.
  bool FSidebarThemed = true;
  // While set, each drawing call adds what it drew, cell by cell.
  std::vector<TSidebarPaintRecord>* FSidebarPaintLog = nullptr;

  // ---- Pickers: calendar, holiday editor, planet options, palette. ----
  // Creates the four picker windows (once, after the main window); they live as long as
  // this window and reach it through one TPickerHost.
  void CreatePickers();
  // The holiday editor over a copy of the chart's list; on OK the list goes back to the
  // chart, the sidebar's holiday rows are rebuilt in list order and the dates re-laid.
  // True on OK.
  bool EditHolidays();
  // The holiday editor alone over holidays; true for OK, with holidays replaced.
  bool RunHolidaysEditor(const THolidaysEditorTexts& texts, TFlaggedStrings& holidays);
  // The pickers' own texts of a language: the Today links, the holiday editor's title
  // and buttons. The language loader hands them over, and so does CreatePickers for the
  // language loaded before the pickers existed.
  void TranslatePickers(const QString& today, const QString& addHolidays, const QString& ok,
                        const QString& cancel);
  // The end of every picker (list, calendar, planet options, palette, holiday editor):
  // no drop-down is open any more, and a hint shown or pending for it goes with it.
  void PickerClosed();
  TCalendarForm* CalendarForm = nullptr;
  THolidaysForm* HolidaysForm = nullptr;
  TPlanetsOptionsForm* PlanetsOptionsForm = nullptr;
  TPaletteForm* PaletteForm = nullptr;
  // ---- Sidebar row buttons, sidebar keys and the delayed hint (app/sidebar/). ----
  // The sidebar's button-click event; also called with a button row by keys, clicks on
  // values and the chart's shortcuts, and with FindPrice, FindDate or FindTime itself
  // for their search. Sender unused, may be null.
  void SidebarButtonClick(QObject* sender, TPropItem* item);
  // The sidebar's key-down event.
  void SidebarKeyDown(TPropEdit* sender, int& key, TShiftState shift);
  // SidebarButtonClick with the sidebar row of that key, when it exists.
  void ClickSidebarButton(const QString& key);
  // Hooks the button and key events onto the sidebar (start-up).
  void ConnectSidebarButtons();

  // The delayed hint. Feeders arm it on every mouse move with a target (a toolbar or
  // sidebar row index, -1 for the chart) and the text under the pointer.
  void ArmHint(int item, const QString& text);
  void ShowHintWindow();
  void HideHintWindow(bool clear);
  void HintShowTimer();
  void HintHideTimer();

 private:
  void SelectSidebarRow(const QString& key);
  void RefuseSidebarRow(const QString& key);
  bool SidebarStepperClick(const QString& key);
  bool SidebarSearchClick(const QString& key);
  bool SidebarOpenerClick(TPropItem* item);
  bool AddHolidaysClick();
  void DeleteHolidayClick(const QString& dayMonth);
  void AddVectorClick();
  void DeleteVectorClick(const QString& angle);
  // Renumbers the layout that holidays act on.
  void RelayHolidays();

 public:
  // ---- Toolbar (app/toolbar/). ----
  // Creates the twenty toolbar rows on one line, without captions (the language load sets
  // them), and connects the toolbar's events.
  void AddToolbarRows();
  void ToolbarDraw(TPropEdit* sender, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                   QRect rect, TPropDrawState state, int listIndex, const QString& displayValue);
  void ToolbarFetchStyle(TPropEdit* sender, TPropItem* item, TPropFont& captionFont,
                         TColor& captionBackColor, TPropFont& valueFont, TColor& valueBackColor,
                         TPropFont& buttonFont, TColor& buttonBackColor);
  void ToolbarMouseMove(TPropEdit* sender, TShiftState shift, int x, int y);
  void ToolbarMouseDown(TPropEdit* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
  void ToolbarKeyDown(TPropEdit* sender, int& key, TShiftState shift);
  // The commands of the toolbar's rows; also called with a row by keys and shortcuts.
  void ToolbarButtonClick(TPropEdit* sender, TPropItem* item);
  // The dialogs the commands run, made on first use and kept.
  TInputForm* InputForm();
  TMessageForm* MessageForm();
  // The shared message dialog asking text under title with OK and Cancel; true on OK.
  bool AskMessage(TMessageKind kind, const QString& title, const QString& text);
  // The shared input dialog set up for one question with OK and Cancel, its field empty;
  // RunInputForm shows it and is true on OK.
  TInputForm& SetUpInputForm(TInputMode mode, TInputValueType type, const QString& title,
                             const QString& label);
  bool RunInputForm(TInputForm& form);
  TConnectionSettingsForm* ConnectionSettingsForm();
  TAboutForm* AboutForm();
  // The toolbar's buttons are drawn as the style's tool buttons; off: plain edges and
  // the dither of a style-free paint.
  bool FVisualStyles = true;

 private:
  void ToolbarSetZoom(int zoom);
  void ToolbarAddChart();
  void ToolbarDeleteChart();
  void ToolbarRenameChart();
  void ToolbarSaveImage();
  void ToolbarConnectionSettings();
  void ToolbarAbout();
  // LoadChart and CreateChart with the current chart saved first when its file exists.
  void LoadChartSavingCurrent(const QString& name);
  void CreateChartSavingCurrent(const QString& name);
  QString ChartPath(const QString& name, const char* extension) const;
  TInputForm* FInputForm = nullptr;
  TMessageForm* FMessageForm = nullptr;
  TConnectionSettingsForm* FConnectionSettingsForm = nullptr;
  TAboutForm* FAboutForm = nullptr;

 public:
  // ---- Chart events: pushes, angle drags and hover shown in the sidebar (app/chart/). ----
#define MORVALITH_CHART_ANGLE_ROWS(X)                                   \
  X(ProtractorAngle, rkProtractor, "")                                  \
  X(CounterStartAngle, rkProtractor, rkCounter)                         \
  X(CounterEndAngle, rkProtractor, rkCounter)                           \
  X(SecondaryProtractorAngle, rkProtractor, rkProtractorSecondaryScale) \
  X(ProtractorMarkerAngle, rkProtractor, rkProtractorMarker)            \
  X(ChronometerAngle, rkChronometer, "")                                \
  X(SecondaryChronometerAngle, rkChronometer, rkChronometerSecondaryScale) \
  X(ChronometerMarkerAngle, rkChronometer, rkChronometerMarker)         \
  X(CosmogramAngle, rkCosmogram, "")                                    \
  X(TriangleAngle, rkFigures, rkTriangle)                               \
  X(SquareAngle, rkFigures, rkSquare)                                   \
  X(PentagonAngle, rkFigures, rkPentagon)                               \
  X(HexagonAngle, rkFigures, rkHexagon)                                 \
  X(SeptagonAngle, rkFigures, rkSeptagon)                               \
  X(OctagonAngle, rkFigures, rkOctagon)                                 \
  X(NonagonAngle, rkFigures, rkNonagon)                                 \
  X(DecagonAngle, rkFigures, rkDecagon)                                 \
  X(HendecagonAngle, rkFigures, rkHendecagon)                           \
  X(DodecagonAngle, rkFigures, rkDodecagon)                             \
  X(VectorsAngle, rkFigures, rkVectors)                                 \
  X(LocatorAngle, rkFigures, rkLocator)                                 \
  X(VortexAngle, rkFigures, rkVortex)
  void GannChartToolPushed(TGannChart* sender, TMouseButton button, int index);
#define MORVALITH_DECLARE_ANGLE_HANDLER(Name, Group, SubGroup) void GannChartChange##Name(TGannChart* sender);
  MORVALITH_CHART_ANGLE_ROWS(MORVALITH_DECLARE_ANGLE_HANDLER)
#undef MORVALITH_DECLARE_ANGLE_HANDLER
  // Puts the handlers of this block onto the chart's events (start-up).
  void ConnectChartEvents();
  // Takes them off again. The chart outlives the form's own destructor (a child goes
  // only in QWidget's) and, when it held the focus, the window's closing makes it
  // release a drag and re-evaluate its hover: no handler may reach the form by then.
  void DisconnectChartEvents();
  void GannChartMouseMove(TGannChart* sender, Qt::KeyboardModifiers shift, int x, int y);
  void GannChartMouseLeave(TGannChart* sender);
  // Shortcuts: the label tool and the chart's keys.
  void GannChartMouseDown(TGannChart* sender, TMouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void GannChartKeyDown(TGannChart* sender, int& key, Qt::KeyboardModifiers shift);

 private:
  void GannChartChangeAngle(const QString& group, const QString& subGroup, const QString& key, int angle);

 public:
  // ---- Sidebar pointer: hover hints, value clicks, matrix marks, the cosmogram switches
  // and the marks of the selection (app/sidebar/SidebarPointer.cpp). ----
  void SidebarMouseMove(TPropEdit* sender, TShiftState shift, int x, int y);
  void SidebarMouseDown(TPropEdit* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
  void SidebarCaptionClick(TPropEdit* sender, TPropItem* item);
  void SidebarValueClick(TPropEdit* sender, TPropItem* item);
  void SidebarSelectionChanged(TPropEdit* sender);
  // Puts the five handlers onto FSidebar (start-up).
  void ConnectSidebarPointer();
  // The hint of row at point (grid client coordinates); empty for none.
  QString SidebarHintText(const TPropItem& row, QPoint point) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void FormClose();
  void FormDestroy();
  void FormDeactivate();
  void FormResize();
  void ScreenActiveControlChange(QWidget* now);

  void CreateToolbar();
  void CreateSidebar();
  void ListLanguageRows();
  void ReadSettings();
  TSettings CurrentSettings() const;
  // forRequest: for the session manager's save request, whose writes a close does not
  // repeat.
  void WriteChartAndSettings(const std::function<bool()>& mayShowBoxes, bool forRequest = false);
  // The one way a chart document reaches its file: whole or not at all, the outcome told
  // to FSessionSave. False, with "Unable to write to <path>" in error.
  [[nodiscard]] bool WriteChartFile(const QString& path, const QByteArray& bytes, QString* error);
  void BuildChartDocument(TXmlDocument& doc, bool ResetToTemplate);
  QString ChooseChart(const QStringList& chartList);
  void ApplyFullScreen();
  void StartMinuteTimer();
  // Runs one start-up step; a failure is kept for the report and start-up goes on.
  void RunStep(const std::function<void()>& step);
  // Starts fitting the frame, title bar included, to the work area (first show).
  void FitFrameToWorkArea();

  std::unique_ptr<TMainFormServices> FServices;
  QString FProgramFolder;
  QMetaObject::Connection FActiveControlHook;
  QMetaObject::Connection FApplicationDeactivateHook;
  TFramePlacement* FFramePlacement = nullptr;  // a child: lives as long as the window
  bool FStartupReported = false;
  bool FFailureBoxes = true;
  // What the session manager's last save request wrote.
  TSessionSave FSessionSave;
  bool FSessionEnding = false;
  TDateTime FMidnightDay = 0;  // the day the midnight work last ran
};

// ---- Process start and end. ----

// Handle of the private numeric font, 0 while it is not registered.
extern int NumericFontHandle;

// Checks the floating-point environment the program counts with (all exceptions masked,
// round to nearest, extended precision: Linux's default), then registers the private
// font and installs the chart's painter. Needs a QGuiApplication.
void MainInitialization();
// Releases the private font first, then the connection settings.
void MainFinalization();
// True when the floating-point environment is the program's: every exception masked,
// round to nearest, and on x86 the x87 unit at 64-bit precision.
bool FloatingPointModeIsDefault();
// Registers the embedded fonts; the handle of the font called resourceName, 0 when it is
// not available.
int LoadResourceFont(const QString& resourceName);
void UnloadResourceFont(int handle);
