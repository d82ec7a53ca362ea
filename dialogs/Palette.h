// The colour palette drop-down of the sidebar's colour rows: the 72 palette colours as
// swatches, six lines of twelve, the translated name of the selected one below. A choice
// writes the English name into its own target row and sets the chart colour of that key.
#pragma once

#include <QPointer>
#include <QWidget>

#include "dialogs/Shadow.h"
#include "platform/PropEdit.h"

class QLabel;
class TGannChart;
class TPickerHost;

// Sets the chart colour property called key; false for a key that names none.
bool SetChartColor(TGannChart& chart, const QString& key, TColor color);

class TPaletteForm : public QWidget {
 public:
  explicit TPaletteForm(TPickerHost& host, QWidget* parent = nullptr);
  ~TPaletteForm() override;

  // Set by the opener: the row's colour (ColorByName of its value: 0 selects Black).
  TColor CurrentColor = 0;
  QPointer<TShadowForm> Shadow;
  // The sidebar row the palette writes to; kept by key.
  void SetItem(const TPropItem* item);
  TPropItem* Item() const;

  void SelectCurrentColor();
  // Moves to the screen point and shows.
  void Popup(QPoint screenPos);

  bool Ready = true;
  QWidget* Container = nullptr;
  TPropEditEx* Palette = nullptr;
  QLabel* lblColorValue = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void PaletteMouseMove(int x, int y);
  void PaletteMouseDown(Qt::MouseButton button);
  void PaletteMouseUp(Qt::MouseButton button, int x, int y);
  void PaletteSelectionChanged();
  void PaletteValueClick(TPropItem* item);
  void PaletteKeyDown(int& key, TShiftState shift);
  void PaletteDraw(TPropItem* item, TPropStamp stamp, QPainter& canvas, QRect rect);

  TPickerHost& FHost;
  QString FItemKey;
};
