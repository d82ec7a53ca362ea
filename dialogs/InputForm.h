// The one-line input dialog: a chart name (add, or rename with a copy switch), a vector
// angle or a label's text. Created once and reused; the caller sets the fields and
// captions, calls LoadIcon, centres it and runs it modally.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "chart/ChartRecords.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TBeeper;
class TToggle;

enum TInputMode : uint8_t { imAdd, imEdit, imLabel };
enum TInputValueType : uint8_t { ivFileName, ivText, ivNumber };

// Negative, zero or positive as a is below, equal to or above b, both read as numbers
// ("." or "," as decimal separator; text that is no number counts as 0).
int CompareNumberStrings(const QString& a, const QString& b);

// The whole text as the vector dialog takes it: digits and at most one decimal
// separator (FormatSettings.DecimalSeparator), a number above 0 and below 360.
bool ReadVectorAngle(const QString& text, Extended& angle);

// The text a label takes from the dialog: what the label can hold (DocumentText),
// without blanks and control characters at either end.
QString LabelText(const QString& typed);

class TInputForm : public QDialog {
 public:
  explicit TInputForm(QWidget* parent = nullptr);

  TInputMode Mode = imAdd;
  TInputValueType ValueType = ivFileName;
  // The vector angles as text, in ascending numeric order; OK in the vector dialog adds
  // the new one (flag set: shown) unless its text is listed already.
  TFlaggedStrings Values;
  TBeeper* Beeper;

  QLabel* imgIcon;
  QLabel* lblValue;
  QLineEdit* edtValue;
  TToggle* tglCopy;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // The icon of the mode: "AddMessage", "EditMessage" or "LabelMessage".
  void LoadIcon();
  // What the caller reads after OK: the trimmed text; for a label (ivText) its
  // LabelText. OK refuses a value that is empty.
  QString Value() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void btnOKClick();
  bool AcceptsChar(char16_t c) const;
};
