/*
 * Checks one line of typed text against the kind of value asked for and stays open until it
 * passes. ValueType steers both stages: AcceptsChar screens single characters and btnOKClick tests
 * the whole text. An accepted angle goes into Values before the dialog closes; names and labels
 * are read through Value(). Because the dialog is reused, FormShow resets what the last run left,
 * so Mode and ValueType must be set before it is shown.
 */
#include "dialogs/InputForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "dialogs/DialogKit.h"
#include "dialogs/SmallControls.h"
#include "resources/Resources.h"

int CompareNumberStrings(const QString& a, const QString& b) {
  const Extended x = ParseFloat(a);
  const Extended y = ParseFloat(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// The output angle is written only on success. With "," as separator, "12,5" counts three digits
// and one separator, becomes "12.5" and gives 12.5; a sign or an exponent ends the loop with
// false.
bool ReadVectorAngle(const QString& text, Extended& angle) {
  const QChar separator = FormatSettings.DecimalSeparator;
  const QString s = text.trimmed();
  int digits = 0;
  int separators = 0;
  for (QChar c : s) {
    if (c >= u'0' && c <= u'9') ++digits;
    else if (c == separator) ++separators;
    else return false;
  }
  if (digits == 0 || separators > 1) return false;
  QString plain = s;
  plain.replace(separator, u'.');
  Extended x = 0;
  if (!TryParseFloat(plain, x)) return false;
  // The negated range also refuses a NaN, which fails both comparisons.
  if (!(x > 0 && x < 360)) return false;
  angle = x;
  return true;
}

TInputForm::TInputForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      Beeper(&SystemBeeper()) {
  setFont(DialogFont());
  setFixedSize(334, 78);
  setAutoFillBackground(true);

  imgIcon = new QLabel(this);
  imgIcon->setGeometry(8, 8, 32, 32);
  lblValue = new QLabel(this);
  lblValue->setTextFormat(Qt::PlainText);
  lblValue->move(48, 5);
  edtValue = new QLineEdit(this);
  edtValue->setGeometry(48, 19, 278, 21);
  edtValue->setContextMenuPolicy(Qt::NoContextMenu);
  tglCopy = new TToggle(this);
  tglCopy->setGeometry(47, 51, 60, 16);
  tglCopy->SetState(asSwitchOff);
  btnOK = new QPushButton(this);
  btnOK->setGeometry(210, 48, 56, 22);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setGeometry(270, 48, 56, 22);

  setTabOrder(edtValue, tglCopy);
  setTabOrder(tglCopy, btnOK);
  setTabOrder(btnOK, btnCancel);

  // The lambda asks AcceptsChar at each call, so a changed ValueType takes effect without a new
  // filter. The filter gets the address of the Beeper field, not its present value.
  new TKeyFilter(edtValue, [this](char16_t c) { return AcceptsChar(c); }, &Beeper);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TInputForm::LoadIcon() {
  const char* name = Mode == imAdd ? "AddMessage" : Mode == imEdit ? "EditMessage" : "LabelMessage";
  imgIcon->setPixmap(QPixmap::fromImage(LoadResourceImage(QString::fromLatin1(name), QSize(32, 32))));
}

QString LabelText(const QString& typed) {
  const QString text = DocumentText(typed);
  qsizetype first = 0, last = text.size();
  auto trimmed = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
  while (first < last && trimmed(text[first])) ++first;
  while (last > first && trimmed(text[last - 1])) --last;
  return text.mid(first, last - first);
}

QString TInputForm::Value() const {
  return ValueType == ivText ? LabelText(edtValue->text()) : edtValue->text().trimmed();
}

bool TInputForm::AcceptsChar(char16_t c) const {
  switch (ValueType) {
    case ivFileName: return IsFileNameChar(c);
    case ivText: return IsTextChar(c);
    case ivNumber: return IsNumberChar(c, FormatSettings.DecimalSeparator);
  }
  return true;
}

void TInputForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a window is restored;
  // they must not reset the switch and the selection in the middle of an edit.
  if (!event->spontaneous()) FormShow();
}

void TInputForm::FormShow() {
  lblValue->adjustSize();
  edtValue->setTextMargins(3, 0, 0, 0);
  tglCopy->setVisible(Mode == imEdit && ValueType == ivFileName);
  tglCopy->SetState(asSwitchOff);
  edtValue->setFocus(Qt::OtherFocusReason);
  edtValue->selectAll();
  PointAtButton(btnCancel);
}

void TInputForm::btnOKClick() {
  const QString text = edtValue->text().trimmed();
  // Pasted text passes no key filter: the whole of it is checked here.
  bool valid = !Value().isEmpty();
  if (valid && ValueType == ivFileName) valid = AllCharsPass(text, IsFileNameChar) && IsValidChartName(text);
  if (valid && ValueType == ivText) valid = AllCharsPass(text, IsTextChar);
  Extended angle = 0;
  if (valid && ValueType == ivNumber) valid = ReadVectorAngle(text, angle);
  if (!valid) {
    RefuseEdit(edtValue, Beeper);
    return;
  }
  if (ValueType == ivNumber) {
    // The list holds the number as FloatToStr writes it, not as typed, so "45" and "045" give the
    // same text and the second is not added again.
    const QString entry = FloatToStr(angle, FormatSettings);
    if (std::none_of(Values.begin(), Values.end(), [&](const TFlaggedString& v) { return v.Text == entry; }))
      Values.push_back({entry, true});
    // Sorting by text would put "10" before "9"; the numeric comparison keeps the ascending order
    // that Values promises.
    std::stable_sort(Values.begin(), Values.end(), [](const TFlaggedString& a, const TFlaggedString& b) {
      return CompareNumberStrings(a.Text, b.Text) < 0;
    });
  }
  accept();
}
