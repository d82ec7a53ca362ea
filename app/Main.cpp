#include "app/Main.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QWindow>

#include "chart/GannChart.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Morvalith Pro"));
  QFont formFont(QStringLiteral("Tahoma"));
  formFont.setPixelSize(11);
  setFont(formFont);
  resize(784, 562);

  WorkareaContainer = new QFrame(this);
  WorkareaContainer->setObjectName(QStringLiteral("WorkareaContainer"));
  auto* workarea = new QHBoxLayout(WorkareaContainer);
  workarea->setContentsMargins(0, 0, 0, 0);
  workarea->setSpacing(0);

  GannChart = new TGannChart(WorkareaContainer);
  GannChart->setObjectName(QStringLiteral("GannChart"));
  workarea->addWidget(GannChart, 1);
  setCentralWidget(WorkareaContainer);

  FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
  // The window's outer bounds become the work area of the primary monitor, without the
  // maximized state. The frame is known only once the window is shown (FitFrameToWorkArea).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  GannChart->setFocus();
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!FFrameFitted) {
    FFrameFitted = true;
    FitFrameToWorkArea();
  }
}

void TMainForm::FitFrameToWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || windowHandle() == nullptr) return;
  const QMargins frame = windowHandle()->frameMargins();
  if (frame.isNull()) return;
  setGeometry(screen->availableGeometry().marginsRemoved(frame));
}
