// Kept apart from the main window's header: the interface texts' language class and the
// window's language list entry share a name.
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

constexpr unsigned kButton = 0x2000100;  // a button cell, fixed caption width
constexpr unsigned kList = 260;          // a list value, fixed caption width
constexpr unsigned kDisplay = 8449;      // a display value, never selected
constexpr unsigned kZoom = 8452;         // a list value without entries, never selected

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

TToolbarTexts ToolbarTextsOf(const TInterfaceTexts& t) {
  TToolbarTexts texts;
  const TActionTranslate& a = t.Action;
  texts.AddChart = a.AddChart;
  texts.DeleteChart = a.DeleteChart;
  texts.RenameChart = a.RenameChart;
  texts.ShowTools = a.ShowTools;
  texts.HideTools = a.HideTools;
  texts.ConnectionSettings = a.ConnectionSettings;
  texts.About = a.About;
  texts.OKCaption = a.OK;
  texts.CancelCaption = a.Cancel;
  texts.TestCaption = a.Test;
  texts.Name = t.Input.Name;
  texts.Copy = t.Input.Copy;
  texts.DeleteChartMessage = t.Message.DeleteChart;
  const TConnectionSettingsFormTranslate& c = t.ConnectionSettings;
  texts.UseProxy = c.UseProxy;
  texts.Type = c.Type;
  texts.Server = c.Server;
  texts.Port = c.Port;
  texts.Login = c.Login;
  texts.Password = c.Password;
  texts.ConnectionSucceeded = t.Message.ConnectionSucceeded;
  texts.ConnectionFailed = t.Message.ConnectionFailed;
  for (const TToolbarCaption& caption : t.Toolbar) texts.Captions.emplace_back(caption.Row, caption.Caption);
  return texts;
}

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

QString FormatToolbarMessage(const QString& text, const QString& argument) {
  return FormatMessage(text, argument);
}

TToolbarTexts EnglishToolbarTexts() { return ToolbarTextsOf(ReadInterfaceTexts(TLanguage())); }

TToolbarTexts ReadToolbarTexts(const QString& fileName) {
  return ToolbarTextsOf(ReadInterfaceTexts(TLanguage(fileName)));
}

void ApplyToolbarCaptions(TPropEdit& toolbar,
                          const std::vector<std::pair<QString, QString>>& captions,
                          const QFontMetrics& metrics) {
  for (const auto& [key, caption] : captions) {
    TPropItem* row = toolbar.Items(key);
    if (row == nullptr) continue;
    row->SetCaption(caption);
    if (key == u"AddChart") row->SetButtonWidth(AddChartButtonWidth(metrics, caption));
  }
}

QString ToolbarHint(const TPropItem& row, const TToolbarTexts& texts, bool showTools) {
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

bool RunConnectionSettings(TConnectionSettingsForm& form, const TToolbarTexts& texts,
                           TProxy& proxy, const std::function<void(QWidget*)>& centre) {
  form.setWindowTitle(texts.ConnectionSettings);
  form.tglUseProxy->SetCaption(texts.UseProxy);
  form.lblProxyType->setText(texts.Type);
  form.lblProxyServer->setText(texts.Server);
  form.lblProxyPort->setText(texts.Port);
  form.lblLogin->setText(texts.Login);
  form.lblPassword->setText(texts.Password);
  form.btnTest->setText(texts.TestCaption);
  form.btnOK->setText(texts.OKCaption);
  form.btnCancel->setText(texts.CancelCaption);
  form.ActionTexts.ConnectionSettings = texts.ConnectionSettings;
  form.ActionTexts.Cancel = texts.CancelCaption;
  form.MessageTexts.ConnectionSucceeded = texts.ConnectionSucceeded;
  form.MessageTexts.ConnectionFailed = texts.ConnectionFailed;
  form.SetFields(proxy);
  if (centre) {
    form.CenterForm = centre;
    centre(&form);
  }
  if (form.exec() != QDialog::Accepted) return false;
  proxy = form.FieldsProxy();
  return true;
}

TConnectionSettingsForm* NewConnectionSettingsForm(QWidget* parent, TMessageForm* messageForm) {
  auto* form = new TConnectionSettingsForm(parent);
  form->MessageForm = messageForm;
  return form;
}
