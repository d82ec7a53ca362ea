// The toolbar's commands: lists, chart files, the image export, drawing tools, zoom,
// full screen, connection settings and the about box.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/Main.h"
#include "app/Settings.h"
#include "app/toolbar/Toolbar.h"
#include "chart/GannChart.h"
#include "dialogs/AboutForm.h"
#include "dialogs/InputForm.h"
#include "dialogs/MessageForm.h"
#include "dialogs/SmallControls.h"
#include "documents/DisplayNames.h"
#include "i18n/Language.h"
#include "platform/AtomicFile.h"
#include "platform/PropEdit.h"
#include "platform/Proxy.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"

namespace {

// The hourglass for the life of the object; the default cursor afterwards, whatever
// happened in between.
class THourglass {
 public:
  THourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  // The loop empties the whole override stack, not just the entry pushed above, so a cursor that
  // was set before the hourglass does not come back after it.
  ~THourglass() {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  }
};

}  // namespace

// Plain joining: FProgramFolder has to end in a slash, extension brings its own dot, and name is
// not checked here. Callers test IsSafeStoredName before they touch the disk with the result.
QString TMainForm::ChartPath(const QString& name, const char* extension) const {
  return FProgramFolder + QStringLiteral("Charts/") + name + QLatin1String(extension);
}

// The current chart is saved only while its file still exists, so a document removed from disk is
// not written back by switching charts. The save has to come first, as loading replaces what the
// form holds.
void TMainForm::LoadChartSavingCurrent(const QString& name) {
  if (QFileInfo(FChartFileName).isFile()) FServices->SaveChart(*this);
  FServices->LoadChart(*this, name);
}

void TMainForm::CreateChartSavingCurrent(const QString& name) {
  if (QFileInfo(FChartFileName).isFile()) FServices->SaveChart(*this);
  FServices->CreateChart(*this, name);
}

void TMainForm::ToolbarSetZoom(int zoom) {
  // The cast keeps 8 bits, so zoom has to stay within 0..255: 260 would arrive as 4. The chart is
  // set first, then the toolbar shows the same number.
  GannChart->SetZoom(uint8_t(zoom));
  ShowToolbarZoom(*FToolbar, zoom);
}

// Runs the command whose key the row carries. Besides the grid's own button clicks,
// ToolbarMouseDown and ToolbarKeyDown come here with the row they looked up, so mouse and keyboard
// share one path. A key that matches no branch does nothing.
void TMainForm::ToolbarButtonClick(TPropEdit*, TPropItem* item) {
  if (item == nullptr || FToolbar == nullptr) return;
  // No button keeps its hot look behind a dialog or drop-down.
  FToolbar->MouseMoveAt(QPoint(FToolbar->viewport()->width(), 0));
  // The move above ends at x = width, one pixel outside the viewport, and ToolbarMouseMove ignores
  // such points. The hand therefore has to be dropped separately.
  DropHandCursor();
  const QString key = item->Name();
  TGannChart& chart = *GannChart;

  if (key.contains(QLatin1String(OpenListWord))) {
    QString listKey = key;
    // Cutting the word out of the opener's key leaves the key of its list row, the reverse of what
    // OpenListKey does for clicks and keys on the list row itself.
    listKey.remove(listKey.indexOf(QLatin1String(OpenListWord)), qsizetype(qstrlen(OpenListWord)));
    TPropItem* listRow = FToolbar->Items(listKey);
    if (listRow == nullptr) return;
    // While this is true ToolbarMouseDown ignores clicks on rows. OpenToolbarList clears it again
    // and leaves it to the list's opener to set it.
    FPopupOpen = true;
    FServices->OpenToolbarList(*this, *listRow);
    listRow->Select();
  } else if (key == tkAddChart) {
    ToolbarAddChart();
  } else if (key == tkDeleteChart) {
    ToolbarDeleteChart();
  } else if (key == tkRenameChart) {
    ToolbarRenameChart();
  } else if (key == tkSaveImage) {
    ToolbarSaveImage();
  } else if (key == tkCursor || key == tkLabel) {
    // The tool is written straight to the field, so the toolbar has to be refreshed on the next
    // line: ToolbarDraw reads the armed tool when it paints and latches the button by it.
    chart.FDrawingTool = key == tkCursor ? dtNone : dtLabel;
    FToolbar->UpdateLayout();
  } else if (item->Tag() == u"Picker") {
    // Expanded before the list opens; OpenToolbarList collapses the row again when no list came
    // up.
    item->SetExpanded(true);
    FPopupOpen = true;
    // The row takes the armed tool's name before its list opens, or "None" when the tool belongs
    // to another row.
    item->SetValue(PickerToolValue(key, chart.FDrawingTool));
    FServices->OpenToolbarList(*this, *item);
  } else if (key == tkShowTools) {
    chart.SetShowTools(!chart.ShowTools());
    FToolbar->viewport()->update();
  } else if (key == tkZoomOut) {
    // At 55 a click gives 50; at 50 the test fails and nothing changes. Zooming in mirrors this at
    // 145 and 150.
    if (chart.Zoom() > ZoomMin) ToolbarSetZoom(chart.Zoom() - ZoomStep);
  } else if (key == tkZoomIn) {
    if (chart.Zoom() < ZoomMax) ToolbarSetZoom(chart.Zoom() + ZoomStep);
  } else if (key == tkFullScreen) {
    chart.FFullScreen = !chart.FFullScreen;
    // Switching in either direction disarms the drawing tool. The focus goes to the chart below,
    // because a hidden toolbar or sidebar cannot keep the keyboard.
    chart.FDrawingTool = dtNone;
    ToolbarContainer->setVisible(!chart.FFullScreen);
    SidebarContainer->setVisible(!chart.FFullScreen);
    chart.setFocus(Qt::OtherFocusReason);
  } else if (key == tkConnectionSettings) {
    ToolbarConnectionSettings();
  } else if (key == tkAbout) {
    ToolbarAbout();
  }
}

void TMainForm::ToolbarAddChart() {
  TPropItem* chartRow = FToolbar->Items(tkChart);
  if (chartRow != nullptr) chartRow->Select();
  TInputForm& form =
      SetUpInputForm(imAdd, ivFileName, FActionTranslate.AddChart, FInputFormTranslate.Name);
  if (!RunInputForm(form)) return;
  const QString name = form.Value();
  if (!IsSafeStoredName(name)) return;
  // A name that already has a document opens that chart instead of overwriting it.
  if (QFileInfo(ChartPath(name, ".chr")).isFile())
    LoadChartSavingCurrent(name);
  else
    CreateChartSavingCurrent(name);
}

void TMainForm::ToolbarDeleteChart() {
  TPropItem* chartRow = FToolbar->Items(tkChart);
  if (chartRow == nullptr) return;
  chartRow->Select();
  const QString name = chartRow->ValueText();
  if (!AskMessage(mkDelete, FActionTranslate.DeleteChart,
                  FormatMessage(FMessageFormTranslate.DeleteChart, name)))
    return;
  // A read-only document is not deleted, for the superuser neither, as it is not replaced.
  const QString document = ChartPath(name, ".chr");
  // The tests run from left to right, so the file is removed only after the name and the read-only
  // check have passed. If any part fails, the list and the open chart stay as they were.
  if (!IsSafeStoredName(name) || IsReadOnlyFile(document) || !QFile::remove(document)) return;
  if (chartRow->EntryCount() <= 1) {
    chartRow->ClearEntries();
    FServices->CreateChart(*this, QStringLiteral("Default"));
    return;
  }
  const int current = chartRow->EntryIndex();
  const int count = chartRow->EntryCount();
  // The following entry is taken, or the one before when the last is deleted: of three entries,
  // deleting index 0 picks 1 and deleting index 2 picks 1. With no current entry (-1) it picks 0.
  const int next = current + 1 < count ? current + 1 : current - 1;
  // The name is copied before DeleteEntry, which shifts the indexes of the entries behind the
  // deleted one.
  const QString nextName = chartRow->Entries()[size_t(std::max(next, 0))].Text;
  if (current >= 0) chartRow->DeleteEntry(current);
  // Loaded directly, not through LoadChartSavingCurrent, since the chart being left has just lost
  // its document.
  FServices->LoadChart(*this, nextName);
}

void TMainForm::ToolbarRenameChart() {
  TPropItem* chartRow = FToolbar->Items(tkChart);
  if (chartRow == nullptr) return;
  chartRow->Select();
  const QString current = chartRow->ValueText();
  TInputForm& form =
      SetUpInputForm(imEdit, ivFileName, FActionTranslate.RenameChart, FInputFormTranslate.Name);
  form.tglCopy->SetCaption(FInputFormTranslate.Copy);
  // Has to follow SetUpInputForm, which clears the field.
  form.edtValue->setText(current);
  if (!RunInputForm(form)) return;
  const QString name = form.Value();
  // An unchanged name ends the command here, also with the copy switch on.
  if (name == current || !IsSafeStoredName(name)) return;
  const QString path = ChartPath(name, ".chr");
  if (QFileInfo(path).isFile()) {
    LoadChartSavingCurrent(name);
    return;
  }
  // The documents layer changes path, list and row only after success; a failure keeps
  // the old name, so the chart is still saved to its own file.
  QString error;
  if (!RenameChart(name, form.tglCopy->State() == asSwitchOn, &error)) FServices->ShowError(*this, error);
}

void TMainForm::ToolbarSaveImage() {
  TPropItem* chartRow = FToolbar->Items(tkChart);
  const QString name = chartRow != nullptr ? chartRow->ValueText() : QString();
  const QString path = ChartPath(name, ".png");
  bool written = false;
  {
    const THourglass hourglass;
    // The folder is opened only for an image that was written.
    written = IsSafeStoredName(name) && GannChart->SaveImage(path);
    // The callback holds its own copy of path, so it can still name the image after this method
    // has returned.
    if (written) FServices->ShowFileInFolder(*this, path, [this, path](bool shown) {
      // Where no file manager answers, the user still learns where the image went; not
      // over a message already showing, nor from a window that is closing.
      if (shown || !isVisible() || MessageForm()->isVisible()) return;
      const TPropItem* row = FToolbar->Items(tkSaveImage);
      AskMessage(mkInformation, row != nullptr ? row->Caption() : QString(),
                 FormatMessage(FMessageFormTranslate.ImageSaved, QFileInfo(path).absoluteFilePath()));
    });
  }
  // Outside the block on purpose: the hourglass is gone before the error shows.
  if (!written) FServices->ShowError(*this, UnableToWrite(path));
}

void TMainForm::ToolbarConnectionSettings() {
  const bool confirmed =
      RunConnectionSettings(*ConnectionSettingsForm(), FActionTranslate, FConnectionSettingsFormTranslate,
                            FMessageFormTranslate, Proxy, [this](QWidget* form) { CenterForm(form); });
  if (!confirmed) return;
  // The quotes again, through the new settings.
  for (TCosmogram* cosmogram : {&GannChart->FRadix, &GannChart->FTransit})
    if (cosmogram->HasTicker()) FServices->StartQuoteDownload(*this, *cosmogram);
}

void TMainForm::ToolbarAbout() {
  // The form is kept between calls, so its texts are set again each time and follow the current
  // language.
  TAboutForm& form = *AboutForm();
  form.setWindowTitle(FActionTranslate.About);
  form.MessageForm = MessageForm();
  form.CenterForm = [this](QWidget* message) { CenterForm(message); };
  form.ActionTexts = FActionTranslate;
  form.MessageTexts = FMessageFormTranslate;
  form.lblVersion->setText(QStringLiteral("Version: 8.3"));
  form.btnCancel->setText(FActionTranslate.Cancel);
  CenterForm(&form);
  form.exec();
}
