// The toolbar as data: its twenty rows, the look of its buttons, its hover hints and the
// texts its commands show. Nothing here needs the main window, so tests read the same
// tables the window uses.
#pragma once

#include <QFontMetrics>
#include <functional>
#include <QString>
#include <span>
#include <vector>

#include "chart/Types.h"
#include "platform/PropEdit.h"

class QWidget;
class TConnectionSettingsForm;
struct TActionTranslate;
struct TConnectionSettingsFormTranslate;
struct TMessageFormTranslate;
struct TProxy;
struct TToolbarCaption;

// ---- Rows ----

struct TToolbarRow {
  const char* Key;
  const char* Tag;  // kind word: "List", "Combobox", "Picker" or none
  unsigned Style;
  int ValueWidth;   // -1: the grid's share
  int ButtonWidth;  // -1: the grid's ButtonWidth
  int ValuePaint;
  int ButtonPaint;
  TPropVisibility Divider;
};

// In display order; the first is added on its own line, the others inline after it.
std::span<const TToolbarRow> ToolbarRows();

// Adds the rows to an empty toolbar grid, without captions; the picker rows get their
// tool names as entries and start collapsed.
void AddToolbarRowsTo(TPropEdit& toolbar);

// The value the picker row of key shows for the armed tool: the tool's name when the tool
// is one of the row's, else "None".
QString PickerToolValue(const QString& key, TDrawingTool tool);

// The rectangle a pointer has to be in to act on a row: the row's, less the first pixel
// when its divider is shown there.
QRect ToolbarHitRect(const TPropEdit& toolbar, int index);

// The hand cursor of a hover ends when the pointer leaves viewport.
void DropHandCursorOnLeave(QWidget* viewport);
// Ends the hand cursor of a hover now (a dialog or drop-down comes over the toolbar).
void DropHandCursor();
// The screen cursor: one override over every window, none for the arrow (the default).
void SetScreenCursor(Qt::CursorShape shape);

// ---- Zoom ----

// The chart's zoom in percent: documents are held to ZoomMin..ZoomMax, the buttons step
// it by ZoomStep.
inline constexpr int ZoomMin = 50;
inline constexpr int ZoomMax = 150;
inline constexpr int ZoomStep = 5;

// Shows zoom on the toolbar: its text, and the buttons enabled while they can step.
void ShowToolbarZoom(TPropEdit& toolbar, int zoom);

// ---- Texts ----

// Sets each caption on the row of its key (rows the toolbar lacks are skipped); AddChart
// then takes its caption's width in metrics plus 22. Lays nothing out.
void ApplyToolbarCaptions(TPropEdit& toolbar, const std::vector<TToolbarCaption>& captions,
                          const QFontMetrics& metrics);

// The hover hint of a row: empty for rows without one. showTools: the chart's tools
// are shown.
QString ToolbarHint(const TPropItem& row, const TActionTranslate& texts, bool showTools);

// ---- Button looks ----

enum TToolbarLook { tlPlain, tlHot, tlPressed, tlLatched };

// The look of one of the fourteen command buttons: latched by the drawing tool or the
// shown tools, else pressed (also a picker whose list is open), else hot, else plain.
TToolbarLook ToolbarButtonLook(const TPropItem& row, TPropDrawState state, TDrawingTool tool,
                               bool showTools);
// A button latched by a drawing tool keeps its icon in place when pressed.
bool LatchedByTool(const QString& key, TDrawingTool tool);

// ---- Dialogs ----

// Fills the connection dialog from proxy with the texts, runs it modally after centre
// placed it, and on OK stores the fields into proxy. True on OK.
bool RunConnectionSettings(TConnectionSettingsForm& form, const TActionTranslate& action,
                           const TConnectionSettingsFormTranslate& labels,
                           const TMessageFormTranslate& messages, TProxy& proxy,
                           const std::function<void(QWidget*)>& centre);
