#include "dialogs/DialogKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {


bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Control characters that only edit (select all, copy, backspace, Enter, paste, cut,
// undo, Esc): the filters of the connection dialog pass them.
bool IsEditingControl(char16_t c) {
  return c == 1 || c == 3 || c == 8 || c == 13 || c == 22 || c == 24 || c == 26 || c == 27;
}

}  // namespace

void TBeeper::Beep() { QApplication::beep(); }

TBeeper& SystemBeeper() {
  static TBeeper beeper;
  return beeper;
}

int KeyCharOf(const QKeyEvent& event) {
  if (event.matches(QKeySequence::SelectAll)) return 1;
  if (event.matches(QKeySequence::Copy)) return 3;
  if (event.matches(QKeySequence::Paste)) return 22;
  if (event.matches(QKeySequence::Cut)) return 24;
  if (event.matches(QKeySequence::Undo)) return 26;
  if (event.matches(QKeySequence::Redo)) return 25;
  const auto mods = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const int key = event.key();
  switch (key) {
    case Qt::Key_Backspace:
      return mods & Qt::ControlModifier ? 127 : 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return mods & Qt::ControlModifier ? 10 : 13;
    case Qt::Key_Escape:
      return 27;
    default:
      break;
  }
  if (mods == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
  if (mods & (Qt::ControlModifier | Qt::MetaModifier)) return -1;
  const QString text = event.text();
  if (text.isEmpty()) return -1;
  const char16_t c = text.at(0).unicode();
  // Delete and the like carry a control character as their text but type nothing.
  if (c < 32 || c == 127) return -1;
  return c;
}

bool IsFileNameChar(char16_t c) {
  return !(c == u'"' || c == u'*' || c == u'/' || c == u':' || c == u'<' || c == u'>' || c == u'?' ||
           c == u'\\' || c == u'|' || c == 127);
}

bool IsTextChar(char16_t c) { return !(c == u'"' || c == u'<' || c == u'>' || c == 127); }

bool IsNumberChar(char16_t c, QChar decimalSeparator) {
  return c == 1 || c == 3 || c == 8 || c == 9 || c == 10 || c == 13 || c == 22 || c == 24 || c == 26 ||
         c == 27 || IsDigit(c) || c == 127 || c == decimalSeparator.unicode();
}

bool IsServerChar(char16_t c) {
  static const QString punctuation = QStringLiteral("%&-./:=?_~");
  return IsEditingControl(c) || IsDigit(c) || IsAsciiLetter(c) || (c < 127 && punctuation.contains(QChar(c)));
}

bool IsPortChar(char16_t c) { return IsEditingControl(c) || IsDigit(c); }

bool IsLoginChar(char16_t c) { return !(c == 9 || c == 10 || c == 127); }

bool IsPasswordChar(char16_t c) {
  return !(c == 1 || c == 3 || c == 9 || c == 10 || c == 13 || c == 22 || c == 24 || c == 26 || c == 27 ||
           c == 127);
}

bool AllCharsPass(const QString& text, const std::function<bool(char16_t)>& filter) {
  for (QChar c : text)
    if (!filter(c.unicode())) return false;
  return true;
}

bool IsValidChartName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

TKeyFilter::TKeyFilter(QLineEdit* edit, std::function<bool(char16_t)> accept, TBeeper** beeper)
    : QObject(edit), FAccept(std::move(accept)), FBeeper(beeper) {
  edit->installEventFilter(this);
}

bool TKeyFilter::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) return false;
  // Enter and Esc belong to the dialog (default and cancel buttons) in every edit box.
  const int c = KeyCharOf(key);
  if (c == 13 || c == 27) return false;
  if (c < 0) return false;
  bool accepted = FAccept(char16_t(c));
  // Text typed at once (an input method) is taken only when all of it passes.
  if (accepted && c >= 32) accepted = AllCharsPass(key.text(), FAccept);
  if (accepted) return false;
  (*FBeeper)->Beep();
  return true;
}

QFont DialogFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  return font;
}

void CenterForm(QWidget* form, const QWidget* owner) {
  if (!form || !owner) return;
  const QRect outer = owner->frameGeometry();
  const QRect mine = form->frameGeometry();
  form->move(outer.left() + (outer.width() - mine.width()) / 2, outer.top() + (outer.height() - mine.height()) / 2);
}

void PointAtButton(QAbstractButton* button) {
  if (button) QCursor::setPos(button->mapToGlobal(QPoint((button->width() - 1) / 2, (button->height() - 1) / 2)));
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void RefuseEdit(QLineEdit* edit, TBeeper* beeper) {
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  beeper->Beep();
}
