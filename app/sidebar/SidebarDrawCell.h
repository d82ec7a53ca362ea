// One call of the sidebar's drawing handler, as its rules see it. Internal to the
// SidebarDraw*.cpp files.
#pragma once

#include <QString>
#include <QVariant>

#include "app/sidebar/SidebarPaint.h"
#include "platform/PropEdit.h"

class TMainForm;
class TGannChart;

// Painting only reads: the window, chart, grid and row are seen const; only the canvas
// is drawn on.
struct TSidebarCell {
  const TMainForm& Form;
  const TGannChart& Chart;
  const TPropEdit& Grid;
  const TPropItem& Item;
  TPropStamp Stamp;
  TSidebarCanvas& Canvas;
  TPropDrawState State;
  bool Selected;
  bool Focused;
  QString Key;
  QString Tag;
  QVariant Value;

  bool SelectedAndFocused() const { return Selected && Focused; }
  bool IsBool() const { return Value.typeId() == QMetaType::Bool; }
  bool IsText() const { return Value.typeId() == QMetaType::QString; }
};

// Named palette colours as the canvas takes them.
TColor PaletteColor(const char* name);

// The check-box image of a Boolean value cell at (1, 0).
void DrawCheckBox(TSidebarCell& cell);

// The look of a button cell: the style's tool button when the form is themed, else
// classic edges (raised inner for hot, sunken outer for pressed and checked, the checker
// under checked). Plain draws nothing.
enum class TButtonLook { Plain, Hot, Pressed, Checked };
void DrawButtonLook(TSidebarCell& cell, TButtonLook look);

// The cosmogram switch, projection buttons, planet table, aspect and market rows.
void DrawCosmogramRows(TSidebarCell& cell);
// The value cell of "InspectorGrid".
void DrawInspectorGrid(TSidebarCell& cell);
