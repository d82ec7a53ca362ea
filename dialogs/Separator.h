// A one-pixel separator line across a dialog: the button face fading to the shadow
// colour in the middle and back.
#pragma once

#include <QWidget>

class TSeparator : public QWidget {
 public:
  explicit TSeparator(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
