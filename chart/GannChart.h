// TGannChart: the chart control. It owns everything that describes one chart: the
// settings (properties), the numbered cells, the two planet snapshots, the cycles, the
// holiday and vector lists, the user drawings, the on-screen tools and the texts it
// draws. Other subsystems assign its properties through the Set* operations, call its
// public operations and read or write its public fields; the chart calls none of them
// and only fires its events.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <array>
#include <functional>

#include "chart/CellGeometry.h"
#include "chart/ChartRecords.h"
#include "chart/Clock.h"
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
  // The ruler had no position (or no date could be found): no badge. Never stored.
  bool NoData = false;
};

// A badge is drawn for a cycle with a ruler whose dates could be computed.
inline bool CycleShown(const TCycle& cycle) { return cycle.Ruler != 255 && !cycle.NoData; }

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
  TCellIndex FCellIndex;  // where FCells lie, built with their geometry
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

  // The moment of the previous tick (of construction before the first). A tick compares
  // with it, so a day or minute passed while ticks were missed is still seen.
  TDateTime FLastTick = Now();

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
  // hint and cursor follow a new zoom or scroll.
  void RefreshHover();

 public:

  // ---- Cosmogram (GannChartCosmogram.cpp). ----
  TCosmogram* ActiveCosmogram();
  TCosmogram* InactiveCosmogram();
  const TCosmogram* ActiveCosmogram() const;
  const TCosmogram* InactiveCosmogram() const;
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

  // ---- Rendering through the installed renderer (ChartRenderer.h). ----
  // Renders the chart into a new Width x Height image; null when it cannot be had. At a
  // pixel ratio above 1 (a high-density screen) the image has that many device pixels to
  // each of Width x Height and carries the ratio; the chart's coordinates stay the same.
  QImage RenderImage(int width, int height, int scrollX, int scrollY, uint8_t zoom,
                     bool showLayoutTools, bool showFigureTools, bool showMoonPanel,
                     bool showCyclesPanel, qreal pixelRatio = 1);
  void RenderTo(QPainter& target, int width, int height, int scrollX, int scrollY,
                uint8_t zoom, bool showLayoutTools, bool showFigureTools,
                bool showMoonPanel, bool showCyclesPanel);
  // Writes the whole chart, unzoomed and without the screen panels, as a PNG file.
  // False when the image could not be made or written.
  bool SaveImage(const QString& fileName);
  // The side of the exported square image; 0 when it would exceed MaxExportSide.
  int ExportSide() const;
  // Exports beyond these are refused rather than risk exhausting memory.
  static constexpr int MaxExportSide = 32767;
  static constexpr int64_t MaxExportBytes = int64_t(2) << 30;

  // Repaint request; nothing is painted while the update lock is set.
  void Invalidate();

  // ---- Hit-testing and clicks (GannChartHitTest.cpp, GannChartMouse.cpp). ----
  // The tests read the positions the last paint wrote back. A panel, or a tool slot of a
  // panel, that the paint would not draw is never hit, whatever position it kept.
  // Client points: the three screen panels.
  bool PtInToolPanels(TPoint point) const;
  bool PtInCyclesPanel(TPoint point) const;
  bool PtInMoonPhasesPanel(TPoint point) const;
  // Any of the three, tried in that order.
  bool PtOnPanel(TPoint point) const;
  // The first slot of first..last whose drawn 32 px button box holds the client point;
  // -1 for none.
  int ToolButtonAt(TPoint point, int first, int last) const;
  // The buttons of the view and figure panels (0 to 21, 0 to 20 without ShowLayout) and
  // of the moon panel (22 to 28, 22 to 26 without ShowEclipses).
  int ToolPanelButtonAt(TPoint point) const;
  int MoonPanelButtonAt(TPoint point) const;
  // The ruler icon of badge 0 (FTetragram), 1 (FPentagram) or 2 (FHexagram); never for
  // a badge not in use.
  bool PtInCycleRuler(int badge, TPoint point) const;

  // Chart points (client point plus the scroll offsets). Radii are unzoomed pixels.
  static constexpr int RingKnobRadius = 3;  // main, secondary and cosmogram knobs
  static constexpr int FigureKnobRadius = 4;  // the ten figures and the vectors
  static constexpr int LocatorBalloonRadius = 27;
  bool PtInKnob(TPoint handle, int radius, TPoint point) const;
  enum TMarkerTag : uint8_t {
    mtProtractorMarker, mtCounterStart, mtCounterEnd, mtChronometerMarker
  };
  bool PtInMarkerTag(TMarkerTag tag, TPoint point) const;
  bool PtOnVortex(TPoint point) const;
  // The last entry of FAspects whose disc holds the point (conjunctions have none);
  // -1 for none.
  int AspectAt(TPoint point) const;
  // The first visible entry of cosmogram whose disc holds the point; the body that the
  // cosmogram system leaves out is never found; -1 for none.
  int PlanetAt(const TCosmogram& cosmogram, TPoint point) const;
  // The first cell holding the point; -1 for none and while ShowLayout is off.
  int CellAt(TPoint point) const;
  bool PtInCell(int index, TPoint point) const;
  // Point, p1 and p2 in one space; tolerance in unzoomed pixels.
  bool PtNearSegment(TPoint point, TPoint p1, TPoint p2, uint8_t tolerance) const;
  // The topmost drawing under the chart point, a selected drawing's handles before its
  // body. Sets the cursor, and on a handle its GrabbedHandles flag to FLeftButtonDown.
  bool HitTestDrawings(TPoint point, int& index);
  bool HitTestDrawings(TPoint point);

  // A press and a release at the client point (x, y).
  void MouseDown(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseUp(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 public:

  // ---- Dragging, hints and drawings (GannChartMouseMove.cpp, GannChartDrawings.cpp). ----
  // The hover text; the main window shows it in its own hint window.
  QString FHint;
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& value);

  // One pointer movement at client point (x, y): instrument drags, drawing edits, the
  // hover hint and cursor, OnMouseMove (only while the left button is not held). The
  // chart calls it itself to refresh the hover state.
  void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
  // The hover hint of a cell: its value, mark, moon phase and the planets projected on it.
  QString CellHint(const TCell& cell);
  // The hint of planet entry index at longitude (the Quote entry shows no sign).
  QString PlanetHint(int index, Extended longitude) const;
  // The hint of the screen panel under client point p.
  QString PanelHint(TPoint p) const;
  // The instrument, planet and aspect captions at chart point q; hint when none.
  QString HandleHint(TPoint q, QString hint) const;
  // base minus the whole-degree direction of chart point q seen from origin, in [0, 360).
  int DragAngle(TPoint q, TPoint origin, bool counterclockwise, int base) const;
  // One drag step of every instrument whose drag flag is set.
  void DragInstruments(TPoint q);
  bool AnyDragging() const;

  // The chart point of client pixel (x, y): the scroll offsets added, held in the int range.
  TPoint ChartPoint(int x, int y) const;
  // The chart-unit point of chart point q (drawings and labels store these).
  TPoint ChartUnits(TPoint q) const;
  // The same before rounding, for the shapes that follow the pointer exactly.
  QPointF UnroundedChartUnits(TPoint q) const;
  // The rubber band: the drawing in construction ends at chart point q.
  void StretchNewDrawing(TPoint q);
  // Moves or resizes the grabbed topmost drawing for the pointer at chart point q.
  void EditGrabbedDrawing(TPoint q);
  // The release at client point (x, y): ends every grab, finishes the drawing in
  // construction at that point, or drops it when it has no extent.
  void CompleteDrawingOnRelease(int x, int y);
  // Arrows move the selected drawings, Ctrl+A selects all, the scrolling keys scroll,
  // "*" centres at zoom 100; then OnKeyDown, which may change key. True when the chart
  // itself used the key.
  bool KeyDown(int& key, Qt::KeyboardModifiers shift);
  void SelectAllDrawings();
  // Every selected drawing by (dx, dy) chart units.
  void MoveSelectedDrawings(int dx, int dy);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 public:

  // ---- Searches for a figure's cell (GannChartMarks.cpp) ----
  // The cell whose step holds the value (a cell's value up to the next cell's), else the
  // first cell; null when there are no cells. The last cell starts no step.
  const TCell* FindCellByPrice(Extended value) const;
  const TCell* FindCellByDate(TDate value) const;
  const TCell* FindCellByTime(TTime value) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The frame as the screen shows it now, at the screen's pixel ratio.
  QImage RenderScreenImage(qreal pixelRatio = 1);
};
