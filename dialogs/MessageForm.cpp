/*
 * Shows a message with an icon and one or two buttons in a dialog sized to its text. Prepare does
 * the sizing from the kind, the label's text and the font, so it must run after these are set and
 * before the dialog is shown. A text that fits the screen stays on one line; otherwise
 * MessageLines breaks it and a private label class paints the pieces. A resize moves buttons and
 * separator by how far the size exceeds the minimum.
 */
#include "dialogs/MessageForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QTextLayout>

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
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new kind is missing above.
  return "InformationMessage";
}

// The other four kinds leave only btnCancel, whose click ends the dialog as rejected.
bool MessageHasOK(TMessageKind kind) { return kind == mkQuestion || kind == mkDelete; }

QStringList MessageLines(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The line gets its extent only here, so its start and length are read afterwards.
    line.setLineWidth(width);
    lines << text.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  return lines;
}

namespace {

// The message as the caller set it, drawn in the lines Prepare gave it where one line
// would not fit.
class TMessageLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void SetLines(const QStringList& lines) {
    FLines = lines;
    FLinesOf = text();
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // Lines belong to the text they were made from; once the text changes without a new Prepare,
    // the plain label painting takes over.
    if (FLines.size() <= 1 || FLinesOf != text()) return QLabel::paintEvent(event);
    QPainter painter(this);
    const int spacing = fontMetrics().lineSpacing();
    for (qsizetype i = 0; i < FLines.size(); ++i)
      style()->drawItemText(&painter, QRect(0, int(i) * spacing, width(), spacing),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(), isEnabled(),
                            FLines[i], foregroundRole());
  }

 private:
  QStringList FLines;
  QString FLinesOf;
};

// From the text's left edge to the dialog's right edge.
constexpr int TextMargin = 54;

}  // namespace

TMessageForm::TMessageForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setFont(DialogFont());
  setFixedSize(MinClientWidth, ClientHeight);
  KeepOnScreen(this);

  imgIcon = new QLabel(this);
  imgIcon->setGeometry(8, 8, 32, 32);
  lblMessage = new TMessageLabel(this);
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
  // Holds because the constructor puts a TMessageLabel into this public pointer; another kind of
  // label there would break the cast.
  auto* label = static_cast<TMessageLabel*>(lblMessage);
  const QString text = lblMessage->text();
  const QFontMetrics metrics(font());
  const int oneLine = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, text).width();
  // The largest client area whose frame stays on the screen.
  const QRect area = ScreenAreaOf(this);
  const QMargins frame = ExpectedFrame(this);
  const int widest = area.isValid() ? qMax(MinClientWidth, area.width() - frame.left() - frame.right()) : 1 << 20;
  const int tallest = area.isValid() ? area.height() - frame.top() - frame.bottom() : 1 << 20;
  if (oneLine + TextMargin <= widest) {
    // Drops lines left from an earlier use of the same dialog.
    label->SetLines({});
    lblMessage->adjustSize();
    setFixedSize(qMax(MinClientWidth, oneLine + TextMargin), ClientHeight);
    return;
  }
  // Lines as wide as the screen are hard to follow: two thirds of it at most.
  const int wrapped = qMax(MinClientWidth, qMin(widest, area.width() * 2 / 3));
  QStringList lines = MessageLines(text, font(), wrapped - TextMargin);
  const int spacing = metrics.lineSpacing();
  // ClientHeight already holds one line, hence the + 1: 700 pixels with a spacing of 13 allow 47 +
  // 1 = 48 lines. A longer text then keeps 23 lines, the ellipsis and 24 lines.
  const qsizetype fitting = qMax(1, (tallest - ClientHeight) / spacing + 1);
  if (lines.size() > fitting) {
    const qsizetype head = (fitting - 1) / 2, tail = fitting - 1 - head;
    lines = lines.first(head) + QStringList{QString(QChar(0x2026))} + lines.last(tail);
  }
  int textWidth = 0;
  for (const QString& line : lines) {
    // Trailing blanks stay in the line but must not widen the dialog.
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace()) --end;
    textWidth = qMax(textWidth, metrics.horizontalAdvance(line.first(end)) + 1);
  }
  label->SetLines(lines);
  lblMessage->resize(textWidth, int(lines.size()) * spacing);
  setFixedSize(qMax(MinClientWidth, qMin(wrapped, textWidth + TextMargin)),
               ClientHeight + int(lines.size() - 1) * spacing);
}

void TMessageForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The buttons keep their distance to the right and bottom edges.
  const int w = width();
  const int h = height();
  btnOK->move(w - (MinClientWidth - 120), h - (ClientHeight - 57));
  btnCancel->move(w - (MinClientWidth - 180), h - (ClientHeight - 57));
  Separator->setGeometry(0, 48 + h - ClientHeight, w, 1);
}

void TMessageForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window restored by the system must not pull focus and pointer back. On the program's own
  // show Cancel gets the focus, so Enter or Space dismisses the dialog rather than confirming.
  if (event->spontaneous()) return;
  btnCancel->setFocus(Qt::OtherFocusReason);
  PointAtButton(btnCancel);
}
