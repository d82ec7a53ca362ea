// TMainForm: the program's only main window. It owns the chart control and, for the
// whole run, everything the chart is edited with.
#pragma once

#include <QMainWindow>

class QFrame;
class TGannChart;

class TMainForm : public QMainWindow {
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Holds the chart (later also the sidebar); its colour follows the chart background.
  QFrame* WorkareaContainer = nullptr;
  TGannChart* GannChart = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FitFrameToWorkArea();

  bool FFrameFitted = false;
};
