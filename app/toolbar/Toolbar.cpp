#include "app/toolbar/Toolbar.h"

#include <QLabel>
#include <QPushButton>
#include <array>

#include "dialogs/ConnectionSettingsForm.h"
#include "dialogs/SmallControls.h"
#include "documents/DisplayNames.h"
#include "i18n/Translation.h"
#include "platform/Proxy.h"

namespace {

constexpr unsigned kButton = PropStyle::Button;
constexpr unsigned kList = PropStyle::FixedList;
constexpr unsigned kDisplay = PropStyle::Label;
constexpr unsigned kZoom = PropStyle::LabelList;  // a list value without entries

constexpr std::array<TToolbarRow, 20> kRows = {{
    {"Chart", "List", kList, 303, -1, ppOwner, ppGrid, peAuto},
    {"ChartOpenList", "Combobox", kButton, -1, 16, ppGrid, ppOwner, peAuto},
    {"AddChart", "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {"DeleteChart", "", kButton, -1, -1, ppGrid, ppOwner, peAuto},
    {"RenameChart", "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {"SaveImage", "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {"Separator", "", kDisplay, -1, -1, ppGridThenOwner, ppGrid, peVisible},
    {"Cursor", "", kButton, -1, -1, ppGrid, ppOwner, peAuto},
    {"Lines", "Picker", kButton, -1, 29, ppGrid, ppOwner, peAuto},
    {"Shapes", "Picker", kButton, -1, 29, ppGrid, ppOwner, peAuto},
    {"Label", "", kButton, -1, -1, ppGrid, ppOwner, peAuto},
    {"ShowTools", "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {"ZoomOut", "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {"Zoom", "", kZoom, 33, -1, ppBackground, ppGrid, peAuto},
    {"ZoomIn", "", kButton, -1, -1, ppGrid, ppOwner, peAuto},
    {"FullScreen", "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {"ConnectionSettings", "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
    {"Language", "List", kList, -1, -1, ppOwner, ppGrid, peVisible},
    {"LanguageOpenList", "Combobox", kButton, -1, 16, ppGrid, ppOwner, peAuto},
    {"About", "", kButton, -1, -1, ppGrid, ppOwner, peVisible},
}};

}  // namespace

std::span<const TToolbarRow> ToolbarRows() { return kRows; }

void AddToolbarRowsTo(TPropEdit& toolbar) {
  bool first = true;
  for (const TToolbarRow& spec : kRows) {
    const QString key = QString::fromLatin1(spec.Key);
    const QString tag = QString::fromLatin1(spec.Tag);
    TPropItem* row = first ? toolbar.Add(QString(), key, spec.Style, tag)
                           : toolbar.InsertItem(QString(), key, PropMode::Inline, spec.Style, tag);
    first = false;
    if (spec.ValueWidth >= 0) row->SetValueWidth(spec.ValueWidth);
    if (spec.ButtonWidth >= 0) row->SetButtonWidth(spec.ButtonWidth);
    if (spec.ValuePaint != ppGrid) row->SetValuePaint(spec.ValuePaint);
    if (spec.ButtonPaint != ppGrid) row->SetButtonPaint(spec.ButtonPaint);
    if (spec.Divider != peAuto) row->SetDividerVisibility(spec.Divider);
    if (key == u"Lines" || key == u"Shapes") {
      row->SetExpanded(false);
      const auto& names = key == u"Lines" ? LineToolNames : ShapeToolNames;
      for (const char* name : names) row->AddEntry(QString::fromLatin1(name));
      row->SetValue(QVariant(0));
    }
  }
}

QRect ToolbarHitRect(const TPropEdit& toolbar, int index) {
  QRect r = toolbar.ItemRect(index);
  const TPropItem* row = toolbar.Items(index);
  if (row != nullptr && row->DividerVisibility() == peVisible && !r.isEmpty()) r.setLeft(r.left() + 1);
  return r;
}

void ApplyToolbarCaptions(TPropEdit& toolbar, const std::vector<TToolbarCaption>& captions,
                          const QFontMetrics& metrics) {
  for (const TToolbarCaption& caption : captions) {
    TPropItem* row = toolbar.Items(caption.Row);
    if (row == nullptr) continue;
    row->SetCaption(caption.Caption);
    // The button holds its icon and the caption it draws.
    if (caption.Row == u"AddChart") row->SetButtonWidth(AddChartButtonWidth(metrics, caption.Caption));
  }
}

QString ToolbarHint(const TPropItem& row, const TActionTranslate& texts, bool showTools) {
  const QString& key = row.Name();
  if (key == u"AddChart") return texts.AddChart;
  if (key == u"DeleteChart") return texts.DeleteChart;
  if (key == u"RenameChart") return texts.RenameChart;
  if (key == u"ShowTools") return showTools ? texts.HideTools : texts.ShowTools;
  if (key == u"ConnectionSettings") return texts.ConnectionSettings;
  if (key == u"About") return texts.About;
  static const char* const captioned[] = {"SaveImage", "Cursor",  "Lines",  "Shapes",
                                          "Label",     "ZoomOut", "ZoomIn", "FullScreen"};
  for (const char* name : captioned)
    if (key == QLatin1String(name)) return row.Caption();
  return QString();
}

bool LatchedByTool(const QString& key, TDrawingTool tool) {
  if (key == u"Cursor") return tool == dtNone;
  if (key == u"Lines") return tool >= dtLine && tool <= dtDoubleArrow;
  if (key == u"Shapes") return tool >= dtTriangle && tool <= dtEllipse;
  if (key == u"Label") return tool == dtLabel;
  return false;
}

TToolbarLook ToolbarButtonLook(const TPropItem& row, TPropDrawState state, TDrawingTool tool,
                               bool showTools) {
  if (LatchedByTool(row.Name(), tool) || (row.Name() == u"ShowTools" && showTools)) return tlLatched;
  if ((state & pePressed) || (row.Tag() == u"Picker" && row.Expanded())) return tlPressed;
  if (state & peHighLighted) return tlHot;
  return tlPlain;
}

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
    form.CenterForm = centre;
    centre(&form);
  }
  if (form.exec() != QDialog::Accepted) return false;
  proxy = form.FieldsProxy();
  return true;
}
