// The toolbar's rows, its events, its texts and the dialogs its commands run.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include "app/Main.h"
#include "app/toolbar/Toolbar.h"
#include "dialogs/AboutForm.h"
#include "dialogs/ConnectionSettingsForm.h"
#include "dialogs/DesktopOpener.h"
#include "dialogs/InputForm.h"
#include "dialogs/MessageForm.h"
#include "platform/PropEdit.h"

void TMainFormServices::AddToolbarRows(TMainForm& form) { form.AddToolbarRows(); }

void TMainFormServices::OpenToolbarList(TMainForm& form, TPropItem& listRow) {
  // The list's opener sets the open state itself; without a list it stays closed.
  form.FPopupOpen = false;
  form.OpenListFor(form.FToolbar, &listRow);
  // Undoes the expansion that ToolbarButtonClick made before it called, so a picker without a list
  // does not stay open.
  if (!form.FPopupOpen && listRow.Tag() == u"Picker") listRow.SetExpanded(false);
}

void TMainFormServices::StartQuoteDownload(TMainForm& form, TCosmogram& cosmogram) {
  form.DownloadQuotes(cosmogram);
}

void TMainFormServices::ShowFileInFolder(TMainForm& form, const QString& path,
                                         std::function<void(bool)> answer) {
  // Linux file managers have no common way to select a file: open its folder.
  DesktopOpener().Open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()), &form, std::move(answer));
}

// To be called once, while the toolbar is still empty: AddToolbarRowsTo expects no rows, and a
// second call would add a second leave watcher. The handlers capture this, so the form has to live
// as long as the toolbar can raise events.
void TMainForm::AddToolbarRows() {
  TPropEditEx& toolbar = *FToolbar;
  toolbar.OnMouseMove = [this](TPropEdit* sender, TShiftState shift, int x, int y) {
    ToolbarMouseMove(sender, shift, x, y);
  };
  toolbar.OnMouseDown = [this](TPropEdit* sender, Qt::MouseButton button, TShiftState shift, int x,
                               int y) { ToolbarMouseDown(sender, button, shift, x, y); };
  toolbar.OnButtonClick = [this](TPropEdit* sender, TPropItem* item) { ToolbarButtonClick(sender, item); };
  toolbar.OnKeyDown = [this](TPropEdit* sender, int& key, TShiftState shift) { ToolbarKeyDown(sender, key, shift); };
  toolbar.OnDraw = [this](TPropEdit* sender, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                          QRect rect, TPropDrawState state, int listIndex, const QString& display) {
    ToolbarDraw(sender, item, stamp, canvas, rect, state, listIndex, display);
  };
  toolbar.OnFetchStyle = [this](TPropEdit* sender, TPropItem* item, TPropFont& captionFont,
                                TColor& captionBack, TPropFont& valueFont, TColor& valueBack,
                                TPropFont& buttonFont, TColor& buttonBack) {
    ToolbarFetchStyle(sender, item, captionFont, captionBack, valueFont, valueBack, buttonFont, buttonBack);
  };
  DropHandCursorOnLeave(toolbar.viewport());
  // Comes last, so that the handlers are in place before the first row exists.
  AddToolbarRowsTo(toolbar);
}

// Created at the first use and then kept; the main window is its parent and deletes it. The form
// still holds the texts of its last use, so go through SetUpInputForm before showing it.
TInputForm* TMainForm::InputForm() {
  if (FInputForm == nullptr) FInputForm = new TInputForm(this);
  return FInputForm;
}

// Even a caller that just asks whether the box is visible creates it, so the result is not null.
TMessageForm* TMainForm::MessageForm() {
  if (FMessageForm == nullptr) FMessageForm = new TMessageForm(this);
  return FMessageForm;
}

// Blocks until the box is closed and returns true for OK alone; closing the window counts as a
// cancel. The button texts are set on each call, as the language may have changed since the last
// one.
bool TMainForm::AskMessage(TMessageKind kind, const QString& title, const QString& text) {
  TMessageForm& form = *MessageForm();
  form.MessageKind = kind;
  form.setWindowTitle(title);
  form.lblMessage->setText(text);
  form.btnOK->setText(FActionTranslate.OK);
  form.btnCancel->setText(FActionTranslate.Cancel);
  // Prepare follows the kind and texts and comes before the centring; keep that order when adding
  // settings.
  form.Prepare();
  CenterForm(&form);
  return form.exec() == QDialog::Accepted;
}

TInputForm& TMainForm::SetUpInputForm(TInputMode mode, TInputValueType type,
                                      const QString& title, const QString& label) {
  TInputForm& form = *InputForm();
  form.Mode = mode;
  form.ValueType = type;
  form.setWindowTitle(title);
  form.lblValue->setText(label);
  form.btnOK->setText(FActionTranslate.OK);
  form.btnCancel->setText(FActionTranslate.Cancel);
  // The field starts empty. A caller that wants a starting value, like ToolbarRenameChart, sets it
  // after this method returns.
  form.edtValue->clear();
  return form;
}

// Expects a form from SetUpInputForm. On false the caller has to leave everything unchanged.
bool TMainForm::RunInputForm(TInputForm& form) {
  form.LoadIcon();
  CenterForm(&form);
  return form.exec() == QDialog::Accepted;
}

TConnectionSettingsForm* TMainForm::ConnectionSettingsForm() {
  if (FConnectionSettingsForm == nullptr)
  {
    FConnectionSettingsForm = new TConnectionSettingsForm(this);
    // Wired once at creation, which is enough because MessageForm() keeps returning the same box.
    FConnectionSettingsForm->MessageForm = MessageForm();
  }
  return FConnectionSettingsForm;
}

// Just creates the form; ToolbarAbout supplies its message box, centring and texts before each
// showing.
TAboutForm* TMainForm::AboutForm() {
  if (FAboutForm == nullptr) FAboutForm = new TAboutForm(this);
  return FAboutForm;
}
