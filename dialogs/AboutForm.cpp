/*
 * Builds a fixed-size about box and turns its two links into requests to the desktop. A click goes
 * through OpenLink, whose callback reports later whether the link was opened, and a failure ends
 * in ShowUnableToOpen. The version label is left empty here for the caller to fill. The caller may
 * also supply the message box, its centring and the texts; the box and the centring have fallbacks
 * here.
 */
#include "dialogs/AboutForm.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

#include "dialogs/DesktopOpener.h"
#include "dialogs/DialogKit.h"
#include "dialogs/MessageForm.h"
#include "dialogs/Separator.h"
#include "dialogs/SmallControls.h"
#include "resources/Resources.h"

// Only the subject is percent-encoded, since its spaces may not stand in a URL: it ends up as
// Morvalith%20Pro%20v.8.3.
QString MakerMailUrl() {
  return QStringLiteral("mailto:") + QString::fromLatin1(MakerEmail) + QStringLiteral("?subject=") +
         QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Morvalith Pro v.8.3")));
}

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setFont(DialogFont());
  setFixedSize(201, 243);

  imgProgram = new QLabel(this);
  imgProgram->setGeometry(77, 8, 48, 48);
  imgProgram->setPixmap(QPixmap::fromImage(LoadResourceImage(QStringLiteral("ProgramIcon"), QSize(48, 48))));
  lblProgram = new QLabel(QStringLiteral("Morvalith Pro"), this);
  QFont bold = DialogFont();
  bold.setBold(true);
  lblProgram->setFont(bold);
  lblProgram->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblProgram->setGeometry(0, 61, width(), 16);
  lblVersion = new QLabel(this);
  lblVersion->setTextFormat(Qt::PlainText);
  lblVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblVersion->setGeometry(0, 94, width(), 16);
  lblEmail = new TLink(this);
  lblEmail->SetCaption(QString::fromLatin1(MakerEmail));
  // Centred: the addresses are ours, of another length than the places were made for.
  lblEmail->move((width() - lblEmail->width()) / 2, 126);
  lblEmail->OnClick = [this] { OpenLink(QUrl(MakerMailUrl()), QString::fromLatin1(MakerEmail)); };
  lblWeb = new TLink(this);
  lblWeb->SetCaption(QString::fromLatin1(MakerHomePage));
  lblWeb->move((width() - lblWeb->width()) / 2, 142);
  lblWeb->OnClick = [this] {
    OpenLink(QUrl(QString::fromLatin1(MakerHomePage)), QString::fromLatin1(MakerHomePage));
  };
  Separator = new TSeparator(this);
  Separator->setGeometry(0, 204, width(), 1);
  btnCancel = new QPushButton(this);
  btnCancel->setGeometry(137, 213, 56, 22);
  btnCancel->setDefault(true);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The callback keeps its own copy of address, because it may run after the caller's string is
// gone.
void TAboutForm::OpenLink(const QUrl& url, const QString& address) {
  DesktopOpener().Open(url, this, [this, address](bool opened) {
    if (!opened) ShowUnableToOpen(address);
  });
}

void TAboutForm::ShowUnableToOpen(const QString& address) {
  TMessageForm* form = MessageForm;
  if (!form) {
    if (!FOwnMessageForm) FOwnMessageForm = new TMessageForm(this);
    form = FOwnMessageForm;
  }
  // The answer comes later: the box may have closed since, or the message be showing
  // already (a second click).
  if (!isVisible() || form->isVisible()) return;
  form->MessageKind = mkWarning;
  form->setWindowTitle(ActionTexts.About);
  form->lblMessage->setText(FormatMessage(MessageTexts.UnableToOpen, address));
  form->btnCancel->setText(ActionTexts.Cancel);
  // Prepare comes after the kind and texts are set and before centring, so that the box is laid
  // out for this message when its place is chosen.
  form->Prepare();
  if (CenterForm) CenterForm(form);
  else ::CenterForm(form, this);
  form->exec();
}

void TAboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, as when a minimised window is restored; focus
  // and pointer then stay where the user left them.
  if (event->spontaneous()) return;
  btnCancel->setFocus(Qt::OtherFocusReason);
  PointAtButton(btnCancel);
}
