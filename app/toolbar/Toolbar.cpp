/*
 * Describes the toolbar as one table of rows and builds a property grid from it, then answers what
 * the grid's owner needs while it is in use: hints, hit areas, button looks and the zoom display.
 * Rows are found by key throughout, so a key must stay the same in the table and in the functions
 * that test it. The rows have to be added before captions or zoom can be put on them, since a
 * missing row is skipped. The connection settings dialog is filled, run and read back here too.
 */
#include "app/toolbar/Toolbar.h"

#include <QLabel>
#include <QPushButton>
#include <array>

#include "dialogs/ConnectionSettingsForm.h"
#include "dialogs/SmallControls.h"
#include "documents/DisplayNames.h"
#include "i18n/Translation.h"
#include "platform/Proxy.h"
#include "i18n/ToolbarKeys.h"

namespace {

constexpr unsigned kButton = PropStyle::Button;
constexpr unsigned kList = PropStyle::FixedList;
constexpr unsigned kDisplay = PropStyle::Label;
constexpr unsigned kZoom = PropStyle::LabelList;  // a list value without entries

// The order here is the order on the toolbar. A width of -1, ppGrid and peAuto leave the grid's
// own setting alone. The size 20 must match the list: one more row does not compile, while one
// fewer leaves a zero-filled row at the end whose Key is null.
constexpr std::array<TToolbarRow, 20> kRows = {{
    {tkChart, "List", kList, 303, -1, ppOwner, ppGrid, peAuto},
    {tkChartOpenList, "Combobox", kButton, -1, 16, ppGrid, ppOwner, peAuto},
    {tkAddChart, "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {tkDeleteChart, "", kButton, -1, -1, ppGrid, ppOwner, peAuto},
    {tkRenameChart, "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {tkSaveImage, "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {tkSeparator, "", kDisplay, -1, -1, ppGridThenOwner, ppGrid, peVisible},
    {tkCursor, "", kButton, -1, -1, ppGrid, ppOwner, peAuto},
    {tkLines, "Picker", kButton, -1, 29, ppGrid, ppOwner, peAuto},
    {tkShapes, "Picker", kButton, -1, 29, ppGrid, ppOwner, peAuto},
    {tkLabel, "", kButton, -1, -1, ppGrid, ppOwner, peAuto},
    {tkShowTools, "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {tkZoomOut, "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {tkZoom, "", kZoom, 33, -1, ppBackground, ppGrid, peAuto},
    {tkZoomIn, "", kButton, -1, -1, ppGrid, ppOwner, peAuto},
    {tkFullScreen, "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {tkConnectionSettings, "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {tkLanguage, "List", kList, -1, -1, ppOwner, ppGrid, peVisible},
    {tkLanguageOpenList, "Combobox", kButton, -1, 16, ppGrid, ppOwner, peAuto},
    {tkAbout, "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
}};

}  // namespace

// The span points into a constant that lives as long as the program, so callers may keep it.
std::span<const TToolbarRow> ToolbarRows() { return kRows; }

// At ZoomMin the zoom-out button is disabled, at ZoomMax the zoom-in button; in between both are
// enabled. A zoom of 100 is shown as "100%".
void ShowToolbarZoom(TPropEdit& toolbar, int zoom) {
  if (TPropItem* row = toolbar.Items(tkZoomOut)) row->SetEnabled(zoom > ZoomMin);
  if (TPropItem* row = toolbar.Items(tkZoom)) row->SetValue(QString::number(zoom) + u'%');
  if (TPropItem* row = toolbar.Items(tkZoomIn)) row->SetEnabled(zoom < ZoomMax);
}

void AddToolbarRowsTo(TPropEdit& toolbar) {
  bool first = true;
  for (const TToolbarRow& spec : kRows) {
    const QString key = QString::fromLatin1(spec.Key);
    const QString tag = QString::fromLatin1(spec.Tag);
    // Only the first row is added on its own; the others are inserted inline, which puts them on
    // the same line. Captions start empty and come later from ApplyToolbarCaptions.
    TPropItem* row = first ? toolbar.Add(QString(), key, spec.Style, tag)
                           : toolbar.InsertItem(QString(), key, PropMode::Inline, spec.Style, tag);
    first = false;
    if (spec.ValueWidth >= 0) row->SetValueWidth(spec.ValueWidth);
    if (spec.ButtonWidth >= 0) row->SetButtonWidth(spec.ButtonWidth);
    if (spec.ValuePaint != ppGrid) row->SetValuePaint(spec.ValuePaint);
    if (spec.ButtonPaint != ppGrid) row->SetButtonPaint(spec.ButtonPaint);
    if (spec.Divider != peAuto) row->SetDividerVisibility(spec.Divider);
    // The two pickers start collapsed with their first entry chosen. Their entries come from the
    // same name lists that PickerToolValue reads, so the names it returns match.
    if (key == tkLines || key == tkShapes) {
      row->SetExpanded(false);
      const auto& names = key == tkLines ? LineToolNames : ShapeToolNames;
      for (const char* name : names) row->AddEntry(QString::fromLatin1(name));
      row->SetValue(QVariant(0));
    }
  }
}

// Turns a tool into an entry name by its distance from the first tool of the range: dtLine gives
// index 0 of LineToolNames. The name lists must therefore follow the order of the enum. A tool
// outside the picker's range, or another key, gives "None".
QString PickerToolValue(const QString& key, TDrawingTool tool) {
  if (key == tkLines && tool >= dtLine && tool <= dtDoubleArrow)
    return QString::fromLatin1(LineToolNames[tool - dtLine]);
  if (key == tkShapes && tool >= dtTriangle && tool <= dtEllipse)
    return QString::fromLatin1(ShapeToolNames[tool - dtTriangle]);
  return QStringLiteral("None");
}

// Leaves the one-pixel divider out of the clickable area: a row starting at 100 is hit from 101.
// Only peVisible counts, not peAuto, and an empty rectangle is returned unchanged.
QRect ToolbarHitRect(const TPropEdit& toolbar, int index) {
  QRect r = toolbar.ItemRect(index);
  const TPropItem* row = toolbar.Items(index);
  if (row != nullptr && row->DividerVisibility() == peVisible && !r.isEmpty()) r.setLeft(r.left() + 1);
  return r;
}

// The metrics should be those of the font the toolbar draws with, because the width of the
// add-chart button is computed from them.
void ApplyToolbarCaptions(TPropEdit& toolbar, const std::vector<TToolbarCaption>& captions,
                          const QFontMetrics& metrics) {
  for (const TToolbarCaption& caption : captions) {
    TPropItem* row = toolbar.Items(caption.Row);
    if (row == nullptr) continue;
    row->SetCaption(caption.Caption);
    // The button holds its icon and the caption it draws.
    if (caption.Row == tkAddChart) row->SetButtonWidth(AddChartButtonWidth(metrics, caption.Caption));
  }
}

// Some rows have a hint text of their own, others reuse their caption, so those hints are in the
// new language only after ApplyToolbarCaptions has run. Any other row gives an empty string.
QString ToolbarHint(const TPropItem& row, const TActionTranslate& texts, bool showTools) {
  const QString& key = row.Name();
  if (key == tkAddChart) return texts.AddChart;
  if (key == tkDeleteChart) return texts.DeleteChart;
  if (key == tkRenameChart) return texts.RenameChart;
  // Names what a click would do, so the text is the opposite of the present state.
  if (key == tkShowTools) return showTools ? texts.HideTools : texts.ShowTools;
  if (key == tkConnectionSettings) return texts.ConnectionSettings;
  if (key == tkAbout) return texts.About;
  static const char* const captioned[] = {tkSaveImage, tkCursor,  tkLines,  tkShapes,
                                          tkLabel,     tkZoomOut, tkZoomIn, tkFullScreen};
  for (const char* name : captioned)
    if (key == QLatin1String(name)) return row.Caption();
  return QString();
}

// A picker counts as latched for any tool in its range, not just the one it shows. The range tests
// rely on the enum keeping lines and shapes in two unbroken runs.
bool LatchedByTool(const QString& key, TDrawingTool tool) {
  if (key == tkCursor) return tool == dtNone;
  if (key == tkLines) return tool >= dtLine && tool <= dtDoubleArrow;
  if (key == tkShapes) return tool >= dtTriangle && tool <= dtEllipse;
  if (key == tkLabel) return tool == dtLabel;
  return false;
}

// The first match wins, in the order latched, pressed, hot, plain: the button of the tool in use
// stays latched even while the mouse presses it.
TToolbarLook ToolbarButtonLook(const TPropItem& row, TPropDrawState state, TDrawingTool tool,
                               bool showTools) {
  if (LatchedByTool(row.Name(), tool) || (row.Name() == tkShowTools && showTools)) return tlLatched;
  // An expanded picker keeps the pressed look as long as its list is open, whatever the mouse
  // does.
  if ((state & pePressed) || (row.Tag() == u"Picker" && row.Expanded())) return tlPressed;
  if (state & peHighLighted) return tlHot;
  return tlPlain;
}

// Fills the dialog's texts and fields before showing it, then waits until it is closed. The proxy
// passed in supplies the starting values and receives the result; the return value tells whether
// it was replaced.
bool RunConnectionSettings(TConnectionSettingsForm& form, const TActionTranslate& action,
                           const TConnectionSettingsFormTranslate& labels,
                           const TMessageFormTranslate& messages, TProxy& proxy,
                           const std::function<void(QWidget*)>& centre) {
  form.setWindowTitle(action.ConnectionSettings);
  form.tglUseProxy->SetCaption(labels.UseProxy);
  form.lblProxyType->setText(labels.Type);
  form.lblProxyServer->setText(labels.Server);
  form.lblProxyPort->setText(labels.Port);
  form.lblLogin->setText(labels.Login);
  form.lblPassword->setText(labels.Password);
  form.btnTest->setText(action.Test);
  form.btnOK->setText(action.OK);
  form.btnCancel->setText(action.Cancel);
  form.ActionTexts = action;
  form.MessageTexts = messages;
  form.SetFields(proxy);
  if (centre) {
    // Handed to the form as well as called once here, so the form can use it again itself.
    form.CenterForm = centre;
    centre(&form);
  }
  // Any way of closing other than acceptance leaves the caller's proxy as it was.
  if (form.exec() != QDialog::Accepted) return false;
  proxy = form.FieldsProxy();
  return true;
}
