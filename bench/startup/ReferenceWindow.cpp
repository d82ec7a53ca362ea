// The reference of the start-up figures: a plain Qt main window as large as the
// program's, whose one widget paints 2,000 numbered cells.
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>

#include "bench/startup/StartupTrace.h"

namespace {

// Lays bordered, numbered cells over the widget in 50 columns and 40 rows, and prints marks as the
// start goes on. The watch adds those of the first exposure and of the paints, then ends the
// process itself from the event loop.
class TCells : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    constexpr int columns = 50, rows = 40;
    const double w = width() / double(columns), h = height() / double(rows);
    for (int i = 0; i < columns * rows; ++i) {
      // Index 51 gives column 1 and row 1, so that cell starts at (w, h) and shows 52.
      const QRectF cell((i % columns) * w, (i / columns) * h, w, h);
      p.setPen(QColor(190, 190, 190));
      p.setBrush(i % 9 == 0 ? QColor(240, 240, 255) : QColor(255, 255, 255));
      p.drawRect(cell);
      p.setPen(Qt::black);
      p.drawText(cell, Qt::AlignCenter, QString::number(i + 1));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  Mark("main");
  QApplication app(argc, argv);
  Mark("application");
  QMainWindow window;
  auto* cells = new TCells;
  window.setCentralWidget(cells);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window.setGeometry(screen->availableGeometry());
  // In place before show(), so that the first expose and paint events pass through its filter.
  TStartupWatch watch(&window, cells);
  window.show();
  Mark("shown");
  return QApplication::exec();
}
