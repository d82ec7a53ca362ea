#include "dialogs/AboutForm.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

#include "dialogs/DialogKit.h"
#include "dialogs/Separator.h"
#include "dialogs/SmallControls.h"
#include "resources/Resources.h"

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
  lblEmail->OnClick = [] { QDesktopServices::openUrl(QUrl(MakerMailUrl())); };
  lblWeb = new TLink(this);
  lblWeb->SetCaption(QString::fromLatin1(MakerHomePage));
  lblWeb->move((width() - lblWeb->width()) / 2, 142);
  lblWeb->OnClick = [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(MakerHomePage))); };
  Separator = new TSeparator(this);
  Separator->setGeometry(0, 204, width(), 1);
  btnCancel = new QPushButton(this);
  btnCancel->setGeometry(137, 213, 56, 22);
  btnCancel->setDefault(true);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TAboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  btnCancel->setFocus(Qt::OtherFocusReason);
  PointAtButton(btnCancel);
}
