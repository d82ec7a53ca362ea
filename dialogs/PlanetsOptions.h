// The planet options drop-down: a row of body buttons under a sidebar Options row. Each
// click switches one body in or out of the set the row names (the active snapshot's
// Summary or Average, or one aspect's planets) at once; the row stays open.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "dialogs/Shadow.h"
#include "i18n/SidebarRowKeys.h"
#include "platform/PropEdit.h"

class TGannChart;
class TPickerHost;

// The nine aspects in the order of the chart's aspect table.
inline constexpr const char* AspectTargetNames[9] = {
    rkConjunction, rkSemisextile, rkSemisquare, rkSextile, rkQuadrature,
    rkTrine,       rkSesquisquare, rkQuincunx,  rkOpposition};

// The entry of body (1 to 13) in the set target names: "Summary" and "Average" of the
// active snapshot, an aspect name of the chart's aspect table. Null for any other target
// or body.
bool* PlanetSetEntry(TGannChart& chart, const QString& target, int body);

class TPlanetsOptionsForm : public QWidget {
 public:
  explicit TPlanetsOptionsForm(TPickerHost& host, QWidget* parent = nullptr);
  ~TPlanetsOptionsForm() override;

  // "Summary", "Average" or an aspect name; set by the opener.
  QString Target;
  QPointer<TShadowForm> Shadow;

  // The twelve buttons for the chart's cosmogram system.
  void FillPlanets();
  // Each button's value from the set Target names.
  void LoadStates();
  // Moves to the screen point and shows.
  void Popup(QPoint screenPos);

  QWidget* Container = nullptr;
  TPropEditEx* Options = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void OptionsMouseMove(TShiftState shift, int x, int y);
  void OptionsButtonClick(TPropItem* item);
  void OptionsKeyDown(int& key);
  void OptionsDraw(TPropItem* item, TPropStamp stamp, QPainter& canvas, QRect rect,
                   TPropDrawState state);
  void WithdrawHint();

  TPickerHost& FHost;
};
