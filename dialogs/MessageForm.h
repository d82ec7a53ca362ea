// The message dialog: a confirmation or an outcome with the icon of its kind. Created
// once and reused; the caller sets the kind, title, text and button captions, calls
// Prepare, centres it and runs it modally. Texts are shown as plain text, as written.
#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>

class QFont;
class QLabel;
class QPushButton;
class TSeparator;

enum TMessageKind : uint8_t { mkInformation, mkQuestion, mkDelete, mkOk, mkWarning, mkError };

// "InformationMessage", "QuestionMessage", "DeleteMessage", "OkMessage",
// "WarningMessage", "ErrorMessage".
const char* MessageIconName(TMessageKind kind);
// OK is offered for questions and deletions only.
bool MessageHasOK(TMessageKind kind);

// text in lines no wider than width on font: broken after blanks where it can, anywhere
// in a word wider than a line. Joined, the lines are text again, every character of it.
QStringList MessageLines(const QString& text, const QFont& font, int width);

class TMessageForm : public QDialog {
 public:
  explicit TMessageForm(QWidget* parent = nullptr);

  TMessageKind MessageKind = mkInformation;

  QLabel* imgIcon;
  QLabel* lblMessage;
  TSeparator* Separator;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  static constexpr int MinClientWidth = 244;
  static constexpr int ClientHeight = 87;

  // The icon and buttons of the kind; the width fits the text: max(244, text + 54). A
  // text too wide for the screen is shown in lines (MessageLines) of two thirds of the
  // screen's width and the dialog grows down; where even they would not fit, lines in
  // the middle give way to an ellipsis.
  void Prepare();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};
