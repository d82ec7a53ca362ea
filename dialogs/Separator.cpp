/*
 * Fills the whole widget with a gradient built from its palette at each paint, so a changed width
 * or colour scheme shows at the next repaint.
 */
#include "dialogs/Separator.h"

#include <QLinearGradient>
#include <QPainter>

TSeparator::TSeparator(QWidget* parent) : QWidget(parent) { resize(width(), 1); }

void TSeparator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor face = palette().color(QPalette::Button);
  const QColor shadow = palette().color(QPalette::Dark);
  QLinearGradient gradient(0, 0, width(), 0);
  gradient.setColorAt(0, face);
  gradient.setColorAt(0.5, shadow);
  gradient.setColorAt(1, face);
  painter.fillRect(rect(), gradient);
}
