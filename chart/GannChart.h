// TGannChart: the chart control. It owns everything that describes one chart: the
// settings (properties), the numbered cells, the two planet snapshots, the cycles, the
// holiday and vector lists, the user drawings, the on-screen tools and the texts it
// draws. Other subsystems assign its properties through the Set* operations, call its
// public operations and read or write its public fields; the chart calls none of them
// and only fires its events.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

#include "chart/ChartRecords.h"
#include "chart/DateUtils.h"
#include "chart/GannChartProperties.h"
#include "chart/Types.h"

class QTimer;
class QScrollBar;
class TGannChart;

using TNotifyEvent = std::function<void(TGannChart* sender)>;
// Sender, mouse button, tool slot 0 to 21.
using TToolEvent = std::function<void(TGannChart* sender, TMouseButton button, int index)>;

struct TCycle {
  QString Title;
  uint8_t Ruler = 0;  // 1..13 into PlanetNames; 255: the badge is not used
  bool Reverse = false;
  bool Today = false;
  TDateTime Date = 0;
  Extended StartLongitude = 0;
};

// One on-screen button or hot spot; X, Y its centre in client pixels.
struct TTool {
  int X = 0;
  int Y = 0;
  QString Hint;
};

inline constexpr int ToolCount = 32;
inline constexpr int ToolFirstView = 0;     // 0..10, in TView order
inline constexpr int ToolFirstFigure = 11;  // 11..21
inline constexpr int ToolFirstMoonPhase = 22;
inline constexpr int ToolSolarEclipse = 27;
inline constexpr int ToolLunarEclipse = 28;
inline constexpr int ToolFirstCycle = 29;

// Which snapshot the sidebar edits: false Radix, true Transit.
extern bool TransitActive;
// Belongs to the sidebar's planets table; declared here only.
extern bool PlanetsModeBottom;

class TGannChart : public QWidget {
 public:
  explicit TGannChart(QWidget* parent = nullptr);
  ~TGannChart() override;

  // ---- Value properties: field F<Name>, read <Name>(), write Set<Name>(). ----
#define GANN_DECLARE_PROPERTY(Type, Name, Default, Effect) \
  Type F##Name = Default;                                  \
  Type Name() const { return F##Name; }                    \
  void Set##Name(Type value);
  GANN_VALUE_PROPERTIES(GANN_DECLARE_PROPERTY)
#undef GANN_DECLARE_PROPERTY

  // ---- The 22 angle-change events, OnChange<AngleProperty>. ----
#define GANN_DECLARE_ANGLE_EVENT(Type, Name, Default, Effect) GANN_ANGLE_EVENT_##Effect(Name)
#define GANN_ANGLE_EVENT_Angle(Name) TNotifyEvent OnChange##Name;
#define GANN_ANGLE_EVENT_Angle360(Name) TNotifyEvent OnChange##Name;
#define GANN_ANGLE_EVENT_Paint(Name)
#define GANN_ANGLE_EVENT_Layout(Name)
#define GANN_ANGLE_EVENT_PriceMarks(Name)
#define GANN_ANGLE_EVENT_DateMarks(Name)
#define GANN_ANGLE_EVENT_TimeMarks(Name)
#define GANN_ANGLE_EVENT_Ring(Name)
#define GANN_ANGLE_EVENT_Special(Name)
  GANN_VALUE_PROPERTIES(GANN_DECLARE_ANGLE_EVENT)
#undef GANN_DECLARE_ANGLE_EVENT

  // ---- Colours (public, ARGB). ----
#define GANN_DECLARE_COLOR(Name, PaletteName) \
  TColor F##Name = 0;                         \
  TColor Name() const { return F##Name; }     \
  void Set##Name(TColor value);
  GANN_COLORS(GANN_DECLARE_COLOR)
#undef GANN_DECLARE_COLOR

  // ---- Handles written by the renderer: zoomed client pixels before the scroll offset. ----
#define GANN_DECLARE_HANDLE(Name) \
  TPoint F##Name##Handle;         \
  bool F##Name##Dragging = false;
  GANN_HANDLES(GANN_DECLARE_HANDLE)
#undef GANN_DECLARE_HANDLE
  TPoint FVortexStart;  // end points of the vortex axis, the vortex's drag segment
  TPoint FVortexEnd;
  bool FVortexDragging = false;

  // ---- Control state. ----
  QTimer* FTimer = nullptr;
  bool FNCScrollClick = false;
  int FExtent = 0;
  int FCellSize = 0;

  // ---- Interaction, paint and ownership state. ----
  bool FLeftButtonDown = false;
  TToolEvent OnToolPushed;
  TNotifyEvent OnMouseLeave;
  // The inherited published events.
  std::function<void(TGannChart*, TMouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;
  std::function<void(TGannChart*, Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
  std::function<void(TGannChart*, int& key, Qt::KeyboardModifiers)> OnKeyDown;

  int FScrollX = 0;  // scroll offsets in pixels; 0 centres the layout
  int FScrollY = 0;
  int FLayoutWidth = 0;  // client size less a visible scroll bar
  int FLayoutHeight = 0;
  bool FUpdating = false;  // the update lock: a flag, not a counter
  bool FFullScreen = false;
  TDrawingTool FDrawingTool = dtNone;
  TDrawings FDrawings;  // the last one topmost
  std::array<TTool, ToolCount> FTools{};
  TCells FCells;
  TFlaggedStrings FHolidays;  // "dd.mm"; flag set: day off, clear: a worked weekend day
  TFlaggedStrings FVectors;   // angles as text; flag set: shown; entry 0 is "0", never saved
  uint8_t FCosmogramSystem = 0;  // 0 geocentric, 1 heliocentric
  bool FSouthernHemisphere = false;
  Extended FMoonPhase = 0;
  bool FMoonPhasesToday = false;
  TDateTime FMoonPhasesDate = 0;
  std::array<TDateTime, 5> FMoonPhaseDates{};
  TDateTime FSolarEclipse = 0;
  TDateTime FLunarEclipse = 0;
  TCycle FTetragram;
  std::array<TDateTime, 4> FTetragramDates{};
  TCycle FPentagram;
  std::array<TDateTime, 5> FPentagramDates{};
  TCycle FHexagram;
  std::array<TDateTime, 6> FHexagramDates{};
  std::array<QString, 12> FSignNames;
  std::array<QString, PlanetCount> FPlanetNames;
  TCosmogram FRadix;
  TCosmogram FTransit;
  std::array<std::array<bool, 14>, 9> FAspectPlanets{};  // per aspect kind, bodies 0..13
  TAspects FAspects;  // rebuilt by every paint that shows the cosmogram

#define GANN_DECLARE_CAPTION(Name) QString F##Name##Caption;
  GANN_CAPTIONS(GANN_DECLARE_CAPTION)
#undef GANN_DECLARE_CAPTION

  // ---- Update lock, timer (GannChartUpdate.cpp). ----
  void BeginUpdate();
  void EndUpdate();
  void Rebuild();
  void TimerTick();

  // The current local date and time.
  static TDateTime CurrentTime();
  // The clock the timer reads; tests put their own here.
  std::function<TDateTime()> FNow = &TGannChart::CurrentTime;
  // The moment of the previous tick (of construction before the first). A tick compares
  // with it, so a day or minute passed while ticks were missed is still seen.
  TDateTime FLastTick = FNow();

  // What one tick at now does, after the previous tick at FLastTick.
  struct TTickActions {
    bool RenumberDates = false;  // RebuildKeepDateMarks: a layout from today saw a new day
    bool RenumberTimes = false;  // RebuildKeepTimeMarks: a layout from now saw a new minute
    bool Repaint = false;        // the chronometer's hands moved
  };
  TTickActions TickActions(TDateTime now) const;

  // Cursor numbers. crHandPoint replaces the platform's hand cursor wherever the chart
  // hands it out.
  static constexpr int crDefault = 0;
  static constexpr int crHandPoint = -21;
  static constexpr int crChartDrag = 101;
  static constexpr int crChartDraw = 102;
  static constexpr int crChartSize = 103;
  static constexpr int crChartSizeVertical = 104;
  static constexpr int crChartSizeHorizontal = 105;
  // Loads the six chart cursors from the resources; once per run, later calls do
  // nothing. Needs a QGuiApplication. ChartCursor calls it when nobody did.
  static void RegisterCursors();
  // The registered cursor of a number; the arrow for crDefault and unknown numbers.
  static QCursor ChartCursor(int id);

  // ---- Scrolling and zoom (GannChartScroll.cpp). ----
  double LayoutRadius() const;
  int RingsMargin() const;
  void UpdateScrollBars(bool keepOffset);

  // A scroll request to one bar: what its arrows, track and thumb send, and what the
  // keys and the wheel send through it. position is read by scPosition and scTrack.
  enum TScrollCode : uint8_t {
    scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll
  };
  void Scroll(Qt::Orientation bar, TScrollCode code, int position = 0);
  // The offsets run from -ScrollRangeX() to ScrollRangeX(); 0 while the bar is hidden.
  int ScrollRangeX() const;
  int ScrollRangeY() const;
  // Both offsets limited to the current ranges and written to the bars; repaints.
  void SetScrollOffsets(int x, int y);
  // The scrolling keys and the reset of zoom and scroll; true when the key was one of
  // them. Arrow keys do not scroll while a drawing is selected (they move the drawings).
  bool ScrollByKey(int key, Qt::KeyboardModifiers modifiers);
  // Width of the vertical and height of the horizontal scroll bar.
  int ScrollBarExtent() const;

  // Children at the bottom and the right edge, shown only while they have a range.
  QScrollBar* FHorzScrollBar = CreateScrollBar(Qt::Horizontal);
  QScrollBar* FVertScrollBar = CreateScrollBar(Qt::Vertical);
  // Wheel angle not yet scrolled, in eighths of a degree (120 a line).
  int FWheelDeltaX = 0;
  int FWheelDeltaY = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QScrollBar* CreateScrollBar(Qt::Orientation orientation);
  void ScrollBarAction(Qt::Orientation orientation, int action);
  void PlaceScrollBars();
  int ClientWidth() const;
  int ClientHeight() const;

 public:

  // ---- Cells (GannChartCells.cpp). ----
  void AllocateCells();
  void LayoutCells(int width, int height, uint8_t zoom, bool geometryOnly);
  void UpdateHighlight();

  // ---- Marks and searches (GannChartMarks.cpp). ----
  bool HasMarks() const;
  void ClearMarks();
  void ClearFound();
  void RebuildKeepPriceMarks();
  void RebuildKeepDateMarks();
  void RebuildKeepTimeMarks();
  bool ScrollIntoView(TCell cell);
  bool FindPrice(Extended v);
  bool FindDate(TDateTime v);
  bool FindTime(TDateTime v);

 private:
  // The chart's own mouse-move handling at the cursor, no buttons held, so the hover
  // hint and cursor follow a new zoom or scroll; empty until hovering exists.
  void RefreshHover();

 public:

  // ---- Cosmogram (GannChartCosmogram.cpp). ----
  TCosmogram* ActiveCosmogram();
  TCosmogram* InactiveCosmogram();
  bool RadixVisible() const;
  bool TransitVisible() const;
  bool CosmogramVisible() const;
  void MoonPhaseName(double phase, QString& name) const;
  void MarkDuplicatePlanets();
  void RecalculateCosmograms();
  // The translated caption of a moon-phase bin 0..7 (MoonPhaseBin in Cosmogram.h).
  const QString& MoonPhaseCaption(int bin) const;

 private:
  void LayoutCosmogramPlanets(TCosmogram& cosmogram);
  void MarkProjectionClashes(TCosmogram& cosmogram);

 public:

  // ---- Rendering (render/RenderPipeline.cpp). ----
  // Renders the chart into a new Width x Height image; null when it cannot be had.
  QImage RenderImage(int width, int height, int scrollX, int scrollY, uint8_t zoom,
                     bool showLayoutTools, bool showFigureTools, bool showMoonPanel,
                     bool showCyclesPanel);
  void RenderTo(QPainter& target, int width, int height, int scrollX, int scrollY,
                uint8_t zoom, bool showLayoutTools, bool showFigureTools,
                bool showMoonPanel, bool showCyclesPanel);
  // Writes the whole chart, unzoomed and without the screen panels, as a PNG file.
  // False when the image could not be made or written.
  bool SaveImage(const QString& fileName);

  // Repaint request; nothing is painted while the update lock is set.
  void Invalidate();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The frame as the screen shows it now.
  QImage RenderScreenImage();
};
