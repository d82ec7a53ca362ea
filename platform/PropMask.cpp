#include "platform/PropMask.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

// ---- Edit masks -------------------------------------------------------------------------

TEditMask ParseEditMask(const QString& mask) {
  TEditMask result;
  if (mask.isEmpty()) return result;
  // The mask itself ends at the first ";" that no "\" escapes.
  QString qt;
  int i = 0;
  for (; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == u'\\') {
      if (i + 1 < mask.size()) {
        qt += u'\\';
        qt += mask[++i];
        result.Literals += mask[i];
      }
    } else if (c == u';') {
      break;
    } else if (c == u'9') {
      qt += u'0';  // a digit or blank
      result.Literals += QChar();
    } else if (c == u'#') {
      qt += u'#';  // a digit, a sign or blank
      result.Literals += QChar();
    } else {
      // Qt reads many letters as mask characters: every literal is escaped.
      qt += u'\\';
      qt += c;
      result.Literals += c;
    }
  }
  QString rest = i < mask.size() ? mask.mid(i + 1) : QString();
  const int second = rest.indexOf(u';');
  const QString keep = second < 0 ? rest : rest.left(second);
  result.KeepLiterals = keep != u"0";
  if (second >= 0 && second + 1 < rest.size()) result.Blank = rest[second + 1];
  result.QtMask = qt + u';' + result.Blank;
  return result;
}

// ---- The in-place text editor -------------------------------------------------------------------

TPropText::TPropText(QWidget* parent) : QLineEdit(parent) {
  // The caret moved forward, by a key or a click, also steps over literals; any other
  // move or change of the text ends the run. Typing notes its own run afterwards.
  connect(this, &QLineEdit::cursorPositionChanged, this, [this](int old, int now) {
    if (now > old && !hasSelectedText())
      NoteStepped(old);
    else
      FStepped.clear();
  });
  connect(this, &QLineEdit::textChanged, this, [this] { FStepped.clear(); });
}

void TPropText::SetEditMask(const TEditMask& mask) {
  // inputMask() leaves out a blank character that is a space: compare our own copy.
  const bool same = mask.QtMask == FMask.QtMask && inputMask().isEmpty() == mask.QtMask.isEmpty();
  FMask = mask;
  FStepped.clear();
  if (!same) setInputMask(mask.QtMask);
}

bool TPropText::TakeStepped(QChar c) {
  if (FStepped.isEmpty() || c != FStepped[0] || hasSelectedText() ||
      cursorPosition() != FSteppedAt)
    return false;
  FStepped.remove(0, 1);
  return true;
}

void TPropText::NoteStepped(int from) {
  FStepped.clear();
  if (inputMask().isEmpty() || FMask.QtMask.isEmpty()) return;
  const int caret = cursorPosition();
  if (caret > int(FMask.Literals.size())) return;
  // Only literals after the first position written: a literal typed at a literal
  // position was the user's own, not stepped over.
  int start = caret;
  while (start - 1 > from && !FMask.Literals[start - 1].isNull()) --start;
  FStepped = FMask.Literals.mid(start, caret - start);
  FSteppedAt = caret;
}

void TPropText::Type(const QString& text) {
  QString rest = text;
  while (!rest.isEmpty() && TakeStepped(rest[0])) rest.remove(0, 1);
  if (rest.isEmpty() && !text.isEmpty()) return;
  const int from = hasSelectedText() ? selectionStart() : cursorPosition();
  insert(rest);
  NoteStepped(from);
}

void TPropText::keyPressEvent(QKeyEvent* event) {
  if (inputMask().isEmpty() || isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    const QString clip = QGuiApplication::clipboard()->text();
    if (!clip.isEmpty() || hasSelectedText()) Type(clip);
    event->accept();
    return;
  }
  const QString text = event->text();
  const bool typing = text.size() == 1 && text[0].isPrint() &&
                      !(event->modifiers() & Qt::ControlModifier);
  if (typing && TakeStepped(text[0])) {
    event->accept();
    return;
  }
  const int from = hasSelectedText() ? selectionStart() : cursorPosition();
  QLineEdit::keyPressEvent(event);
  if (typing && event->isAccepted()) NoteStepped(from);
}

void TPropText::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  // A click just before a literal: the caret goes after it, as when it moves forward onto
  // it, and not back before the previous character.
  if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier ||
      inputMask().isEmpty() || hasSelectedText())
    return;
  const int at = cursorPositionAt(event->position().toPoint());
  if (at < int(FMask.Literals.size()) && !FMask.Literals[at].isNull() && cursorPosition() < at)
    setCursorPosition(at);
}

void TPropText::focusOutEvent(QFocusEvent* event) {
  FStepped.clear();
  QLineEdit::focusOutEvent(event);
}
