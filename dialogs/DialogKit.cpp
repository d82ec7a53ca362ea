/*
 * Turns key presses into character codes, filters them for edit boxes, and places dialogs over
 * their owners. TKeyFilter takes a code from KeyCharOf, puts it to its predicate and swallows the
 * press with a beep when it is refused. Placing has two stages: CenterForm moves a form by a frame
 * that may be only predicted, then PointAtButton follows the window's reports, corrects the
 * position at most once and takes the pointer to the button. The stages share two dynamic
 * properties of the form, its remembered frame and its on-screen mark, so KeepOnScreen must come
 * before them.
 */
#include "dialogs/DialogKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "dialogs/CursorMover.h"
#include "platform/WindowFrame.h"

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
  // Must precede the letter rule below, which ignores Shift: where the platform binds redo to
  // Ctrl+Shift+Z, that rule would return 26, the code for undo.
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
  // Ctrl+B gives 2, for example. The exact comparison leaves Ctrl+Alt combinations to the next
  // line, which returns -1 for them; Alt alone goes on to its text.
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

// No sign and no grouping character: with a comma as separator 3,5 can be typed, but the keys for
// - and . are refused.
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

// Behind a TKeyFilter this lets a password be typed and erased with Backspace (8), while the
// shortcuts for copy, cut, paste, undo and select all are refused.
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

// The edit is the parent and deletes the filter with itself. The beeper is reached through a
// pointer to a pointer, read at each beep, so it may be exchanged later, but that outer pointer
// must stay valid as long as the filter.
TKeyFilter::TKeyFilter(QLineEdit* edit, std::function<bool(char16_t)> accept, TBeeper** beeper)
    : QObject(edit), FAccept(std::move(accept)), FBeeper(beeper) {
  edit->installEventFilter(this);
}

bool TKeyFilter::eventFilter(QObject*, QEvent* event) {
  // Only key presses are judged, and a paste by its code 22, not by the text it brings; text
  // dropped or pasted from the context menu does not come through here.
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

QPoint CenteredFramePosition(const QRect& ownerFrame, const QSize& client, const QMargins& frame,
                             const QRect& screen) {
  // With an owner at 100, 800 wide, a client of 185 and margins of 4 and 4, width is 193 and left
  // is 100 + 607 / 2 = 403.
  const int width = client.width() + frame.left() + frame.right();
  const int height = client.height() + frame.top() + frame.bottom();
  QPoint at(ownerFrame.left() + (ownerFrame.width() - width) / 2,
            ownerFrame.top() + (ownerFrame.height() - height) / 2);
  if (screen.isValid()) {
    // The minimum is taken first and the maximum last, so the left edge wins when the frame is
    // wider than the screen. QRect::right() is the last pixel inside, hence the + 1.
    at.setX(qMax(screen.left(), qMin(at.x(), screen.right() + 1 - width)));
    at.setY(qMax(screen.top(), qMin(at.y(), screen.bottom() + 1 - height)));
  }
  return at;
}

namespace {

// The frame a dialog had when last shown: Qt forgets it when the window is hidden.
constexpr const char* kFrameProperty = "morvalithFrameMargins";
constexpr const char* kOnScreenProperty = "morvalithKeepOnScreen";

// The screen area a centred dialog keeps to; none for most.
QRect KeptTo(const QWidget* dialog) {
  return dialog->property(kOnScreenProperty).toBool() ? ScreenAreaOf(dialog) : QRect();
}

QMargins FrameOf(const QWidget* window) {
  const QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

// The owner's window, whose frame a dialog is centred over.
const QWidget* OwnerOf(const QWidget* dialog) {
  const QWidget* parent = dialog->parentWidget();
  return parent != nullptr ? parent->window() : nullptr;
}

std::optional<QPoint> Centred(const QWidget* dialog, const QMargins& frame) {
  const QWidget* owner = OwnerOf(dialog);
  if (owner == nullptr || !owner->isVisible()) return std::nullopt;
  return CenteredFramePosition(owner->frameGeometry(), dialog->size(), frame, KeptTo(dialog));
}

// Takes the pointer onto a button once its dialog stands where it stays.
class TButtonPointer : public TFrameReports {
 public:
  // Lives until Done, or until a later PointAtButton deletes it; the timer has this object as
  // context and so cannot fire after that.
  TButtonPointer(QWidget& dialog, QAbstractButton* button) : TFrameReports(dialog), FButton(button) {
    // A window manager that never reports the frame does not keep the pointer away.
    QTimer::singleShot(1000, this, [this] { Point(); });
    Schedule();
  }

 protected:
  void Report() override {
    QWidget& dialog = ReportedWindow();
    if (!dialog.isVisible()) return Done();
    const QMargins frame = FrameOf(&dialog);
    // geometry() leaves out the frame, so the margins are taken off to compare with Centred, which
    // gives the frame's corner.
    const QPoint framePosition = dialog.geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QWindow* handle = dialog.windowHandle();
    const bool exposed = handle != nullptr && handle->isExposed();
    if (exposed && !frame.isNull()) dialog.setProperty(kFrameProperty, QVariant::fromValue(frame));
    const std::optional<QPoint> centred = Centred(&dialog, frame);
    switch (DialogStep(exposed, !FrameOf(OwnerOf(&dialog)).isNull(), frame, framePosition, centred, FMoved)) {
      case TDialogStep::Wait:
        break;
      case TDialogStep::Move: {
        // Set once per showing, so a window manager that places the dialog elsewhere is not fought
        // with repeated moves; the timer then ends the wait.
        FMoved = true;
        // In device pixels to the X server: Qt's own move of a window just framed may
        // take the frame's corner for the client's.
        const qreal ratio = handle->devicePixelRatio();
        const QPoint client = *centred + QPoint(frame.left(), frame.top());
        SetDeviceGeometry(dialog, QRect(client * ratio, dialog.size() * ratio), DeviceFrame(dialog).Frame);
        break;
      }
      case TDialogStep::Point:
        Point();
        break;
    }
  }

 private:
  void Point() {
    if (FButton && FButton->isVisible())
      CursorMover().SetPos(FButton->mapToGlobal(QPoint((FButton->width() - 1) / 2, (FButton->height() - 1) / 2)));
    Done();
  }
  void Done() {
    EndReports();
    // Deferred, because Done runs inside this object's own Report or timer callback.
    deleteLater();
  }

  QPointer<QAbstractButton> FButton;
  bool FMoved = false;
};

}  // namespace

TDialogStep DialogStep(bool exposed, bool framed, const QMargins& frame, const QPoint& framePosition,
                       const std::optional<QPoint>& centred, bool moved) {
  // framed says that the owner has a frame, so empty margins here mean the dialog's has not been
  // reported yet. After a move, a position still off waits for the next report; without a visible
  // owner there is no target and the pointer goes at once.
  if (!exposed || (framed && frame.isNull())) return TDialogStep::Wait;
  if (centred && *centred != framePosition) return moved ? TDialogStep::Wait : TDialogStep::Move;
  return TDialogStep::Point;
}

QMargins ExpectedFrame(const QWidget* form) {
  QMargins frame = FrameOf(form);
  if (frame.isNull()) frame = form->property(kFrameProperty).value<QMargins>();
  const QWidget* owner = OwnerOf(form);
  if (frame.isNull() && owner != nullptr) frame = FrameOf(owner);
  return frame;
}

QRect ScreenAreaOf(const QWidget* form) {
  const QWidget* owner = OwnerOf(form);
  const QScreen* screen = (owner != nullptr ? owner : form)->screen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void CenterForm(QWidget* form, const QWidget* owner) {
  if (!form || !owner) return;
  QMargins frame = ExpectedFrame(form);
  // ExpectedFrame looks only to the form's parent; a form with no parent takes the frame of the
  // owner given here.
  if (frame.isNull()) frame = FrameOf(owner->window());
  const QScreen* screen = owner->window()->screen();
  const bool kept = form->property(kOnScreenProperty).toBool() && screen != nullptr;
  form->move(CenteredFramePosition(owner->frameGeometry(), form->size(), frame,
                                   kept ? screen->availableGeometry() : QRect()));
}

void KeepOnScreen(QWidget* form) { form->setProperty(kOnScreenProperty, true); }

void PointAtButton(QAbstractButton* button) {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (button == nullptr) return;
  QWidget& dialog = *button->window();
  // A pointer still waiting from an earlier showing gives way.
  const QString name = QStringLiteral("ButtonPointer");
  // Deleted at once, not later, so its timer and reports can no longer take the pointer to the
  // earlier button.
  for (QObject* earlier : dialog.findChildren<QObject*>(name, Qt::FindDirectChildrenOnly)) delete earlier;
  (new TButtonPointer(dialog, button))->setObjectName(name);
}

void RefuseEdit(QLineEdit* edit, TBeeper* beeper) {
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  beeper->Beep();
}
