#include "dialogs/MessageForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "dialogs/DialogKit.h"
#include "dialogs/Separator.h"
#include "resources/Resources.h"

const char* MessageIconName(TMessageKind kind) {
  switch (kind) {
    case mkInformation: return "InformationMessage";
    case mkQuestion: return "QuestionMessage";
    case mkDelete: return "DeleteMessage";
    case mkOk: return "OkMessage";
    case mkWarning: return "WarningMessage";
    case mkError: return "ErrorMessage";
  }
  return "InformationMessage";
}

bool MessageHasOK(TMessageKind kind) { return kind == mkQuestion || kind == mkDelete; }

TMessageForm::TMessageForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setFont(DialogFont());
  setFixedSize(MinClientWidth, ClientHeight);

  imgIcon = new QLabel(this);
  imgIcon->setGeometry(8, 8, 32, 32);
  lblMessage = new QLabel(this);
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->move(48, 16);
  Separator = new TSeparator(this);
  Separator->setGeometry(0, 48, MinClientWidth, 1);
  btnOK = new QPushButton(this);
  btnOK->setGeometry(120, 57, 56, 22);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setGeometry(180, 57, 56, 22);
  setTabOrder(btnOK, btnCancel);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TMessageForm::Prepare() {
  imgIcon->setPixmap(QPixmap::fromImage(LoadResourceImage(QString::fromLatin1(MessageIconName(MessageKind)),
                                                          QSize(32, 32))));
  btnOK->setVisible(MessageHasOK(MessageKind));
  lblMessage->adjustSize();
  const QRect text = QFontMetrics(font()).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft,
                                                        lblMessage->text());
  setFixedSize(qMax(MinClientWidth, text.width() + 54), ClientHeight);
}

void TMessageForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The buttons keep their distance to the right and bottom edges.
  const int w = width();
  const int h = height();
  btnOK->move(w - (MinClientWidth - 120), h - (ClientHeight - 57));
  btnCancel->move(w - (MinClientWidth - 180), h - (ClientHeight - 57));
  Separator->setGeometry(0, 48, w, 1);
}

void TMessageForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  btnCancel->setFocus(Qt::OtherFocusReason);
  PointAtButton(btnCancel);
}
