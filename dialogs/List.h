// The list drop-down of every list-valued toolbar and sidebar row: one window, created
// once and reused. The opener sets Item, calls Setup, places and shows it; the form
// selects the row's value, follows the pointer, commits through its host and closes.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "chart/ChartRecords.h"
#include "documents/DisplayNames.h"
#include "dialogs/ListBoxEx.h"
#include "platform/PropEdit.h"

class QFrame;
class TShadowForm;
class TListForm;

// What the list needs of the window that opens it.
class TListFormHost {
 public:
  virtual ~TListFormHost() = default;
  // Applies the chosen row (index, key) to Item's target; called only when the key
  // differs from Item's value.
  virtual void ListApply(TListForm& form, int index, const QString& key) = 0;
  // After every close: the opener's state goes back to closed.
  virtual void ListClosed(TListForm& form) = 0;

  // For drawing.
  virtual QImage LanguageFlag(const QString&) const { return QImage(); }
  virtual const TCosmogram* Cosmogram() const { return nullptr; }
  virtual QString PlanetName(int body) const;
};

// The translated texts the rows show.
struct TListTexts {
  QString None = QStringLiteral("None");
  QString User = QStringLiteral("User");
  QString Home = QStringLiteral("Home");
  QString Loading = QStringLiteral("Loading...");
};

class TListForm : public QWidget {
  Q_OBJECT

 public:
  explicit TListForm(TListFormHost* host, QWidget* parent = nullptr);
  ~TListForm() override;

  // The row whose value the list shows and sets; kept by grid and key, so a row the
  // grid deletes meanwhile is simply gone.
  void SetItem(TPropEdit* grid, TPropItem* item);
  TPropItem* Item() const;

  void FillItems();
  // Fills the list and sizes the form for at most rows visible rows of pitch rowHeight.
  void Setup(int rows, int rowHeight);
  // The commit: applies the current row unless Ready, then closes.
  void ListClick();

  bool Ready = false;
  QPointer<TShadowForm> Shadow;
  TListTexts Texts;

  TListBoxEx& List() const { return *FList; }
  TListFormHost* Host() const { return FHost; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  void ListMouseDown(QMouseEvent* event);
  void ListMouseUp(QMouseEvent* event);
  void ListKeyDown(QKeyEvent* event);
  void ListDrawItem(QPainter& canvas, int index, const QRect& rect);

  TListFormHost* FHost;
  QFrame* FContainer;
  TListBoxEx* FList;
  QPointer<TPropEdit> FGrid;
  QString FItemKey;
};

// The key table of the list row named key; empty for the lists whose keys are their entry
// texts and for rows that are no list.
TNameTable ListKeyTable(const QString& key);
// Whether the row's list holds a cycle's rulers (planet names of the chart's system).
bool ListHoldsRulers(const QString& key);
// The keys after whose rows a fixed separator line is drawn in the list of key.
QStringList ListFixedSeparators(const QString& key);
// text split by number mode (0 integer part, 1 fractional part, 2 whole): the part drawn
// in the text colour and the part in grey, in drawing order: {first, second, firstGrey}.
struct TNumberSplit {
  QString First;
  QString Second;
  bool FirstGrey = false;
};
TNumberSplit SplitNumber(const QString& text, int mode, QChar separator);
// The number-mode rows' sample: 1 in the ticker's format with every digit an "X".
QString NumberModeSample(const QString& tickerFormat);
