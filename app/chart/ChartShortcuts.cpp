// The label tool and the chart's keyboard shortcuts.
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>

#include "app/Main.h"
#include "chart/GannChart.h"
#include "dialogs/InputForm.h"
#include "dialogs/MessageForm.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"
#include "app/toolbar/Toolbar.h"
#include "i18n/ToolbarKeys.h"

void TMainForm::GannChartMouseDown(TGannChart* /*sender*/, TMouseButton button,
                                   Qt::KeyboardModifiers /*shift*/, int x, int y) {
  TGannChart& chart = *GannChart;
  // The press's own point, not the cursor's: the pointer may have moved on since.
  if (button == mbLeft && chart.FDrawingTool == dtLabel && !chart.PtOnPanel({x, y})) {
    const TPoint anchor = chart.ChartUnits(chart.ChartPoint(x, y));
    TInputForm& form =
        SetUpInputForm(imLabel, ivText, FActionTranslate.AddLabel, FInputFormTranslate.Text);
    if (RunInputForm(form)) {
      chart.FDrawingTool = dtNone;
      auto label = std::make_unique<TLabelObject>(form.Value(), anchor, true);
      label->Completed = true;
      chart.FDrawings.push_back(std::move(label));
    }
  }
  if (FToolbar != nullptr) FToolbar->UpdateLayout();
}

void TMainForm::GannChartKeyDown(TGannChart* /*sender*/, int& key, Qt::KeyboardModifiers shift) {
  TGannChart& chart = *GannChart;
  const bool ctrl = shift & Qt::ControlModifier;
  const bool alt = shift & Qt::AltModifier;
  auto toolbar = [this](const char* name) {
    if (FToolbar == nullptr) return;
    if (TPropItem* row = FToolbar->Items(QString::fromLatin1(name))) ToolbarButtonClick(FToolbar, row);
  };
  auto cosmogramShown = [&] {
    const TCosmogram* cosmogram = chart.ActiveCosmogram();
    return !ctrl && chart.ShowCosmogram() && cosmogram != nullptr && cosmogram->Visible;
  };
  // Qt reports characters. Zooming out is the minus key, so its shifted "_" counts too;
  // zooming in and the reset are the characters "+" and "*" whichever key typed them, and
  // "=" alone is not "+".
  if (key == Qt::Key_Insert) {
    toolbar(tkAddChart);
  } else if (key == Qt::Key_F2) {
    toolbar(tkRenameChart);
  } else if (key == Qt::Key_S && ctrl) {
    toolbar(tkSaveImage);
  } else if ((key == Qt::Key_Minus || key == Qt::Key_Underscore) && !ctrl && !alt) {
    toolbar(tkZoomOut);
  } else if (key == Qt::Key_Plus && !ctrl && !alt) {
    toolbar(tkZoomIn);
  } else if (key == Qt::Key_F9) {
    toolbar(tkConnectionSettings);
  } else if (key == Qt::Key_Asterisk) {
    // The chart has reset its zoom, unless Ctrl kept it from doing so.
    if (FToolbar != nullptr) ShowToolbarZoom(*FToolbar, chart.Zoom());
  } else if (key == Qt::Key_F11 && !chart.FFullScreen) {
    toolbar(tkFullScreen);
  } else if (key == Qt::Key_Escape && chart.FFullScreen) {
    toolbar(tkFullScreen);
  } else if (key == Qt::Key_Delete) {
    const std::size_t before = chart.FDrawings.size();
    std::erase_if(chart.FDrawings, [](const std::unique_ptr<TSegment>& d) { return d->Selected; });
    if (chart.FDrawings.size() != before) {
      // The hover state and cursor follow the new drawing list.
      QMouseEvent move(QEvent::MouseMove, chart.mapFromGlobal(QCursor::pos()), QCursor::pos(),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&chart, &move);
      chart.update();
    } else {
      toolbar(tkDeleteChart);
    }
  } else if (key == Qt::Key_F8 && chart.ShowLayout() && chart.ShowMarks() && chart.HasMarks()) {
    if (AskMessage(mkQuestion, FActionTranslate.ClearMarks, FMessageFormTranslate.ClearMarks))
      chart.ClearMarks();
  } else if (key == Qt::Key_A && cosmogramShown()) {
    ClickSidebarButton(DecreaseKey(rkCosmogramDateValue));
  } else if (key == Qt::Key_S && cosmogramShown()) {
    ClickSidebarButton(IncreaseKey(rkCosmogramDateValue));
  } else if (key == Qt::Key_Z && cosmogramShown()) {
    ClickSidebarButton(DecreaseKey(rkCosmogramTimeValue));
  } else if (key == Qt::Key_X && cosmogramShown()) {
    ClickSidebarButton(IncreaseKey(rkCosmogramTimeValue));
  }
}
