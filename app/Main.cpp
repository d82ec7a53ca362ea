/*
 * Builds the main window and the bordered panels that hold its toolbar, sidebar and chart. The
 * constructor settles the services and program folder first, then creates the panels, chart, hint
 * timers and quote feeds, and hands over to FormCreate; the destructor hands over to FormDestroy.
 * Timer ticks go through FServices, so a replaced service object changes what they do, while the
 * feeds call back into the window directly.
 */
#include "app/Main.h"
#include "app/documents/ProgramServices.h"
#include "dialogs/List.h"

#include "astro/QuotesFeed.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include "chart/GannChart.h"
#include "dialogs/DialogKit.h"
#include "platform/PropEdit.h"
#include "platform/SystemColors.h"

// The box is modal: the call returns only once the user has dismissed it, and events keep being
// handled meanwhile.
void TMainFormServices::ShowError(TMainForm& form, const QString& text) {
  QMessageBox::critical(&form, QCoreApplication::applicationName(), text);
}

TContainerPanel::TContainerPanel(Qt::Edges borders, QWidget* parent)
    : QFrame(parent), FBorders(borders) {
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  // Each bordered side reserves its pixel here, so that a layout inside the panel does not cover
  // the line paintEvent draws there.
  setContentsMargins(borders.testFlag(Qt::LeftEdge) ? 1 : 0, borders.testFlag(Qt::TopEdge) ? 1 : 0,
                     borders.testFlag(Qt::RightEdge) ? 1 : 0,
                     borders.testFlag(Qt::BottomEdge) ? 1 : 0);
}

void TContainerPanel::SetColor(TColor color) {
  QPalette ground = palette();
  ground.setColor(QPalette::Window, QColor::fromRgb(RedOf(color), GreenOf(color), BlueOf(color)));
  setPalette(ground);
}

void TContainerPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (FBorders == Qt::Edges()) return;
  QPainter painter(this);
  const QColor line = QColor::fromRgba(clBtnShadow);
  const QRect r = rect();
  if (FBorders.testFlag(Qt::LeftEdge)) painter.fillRect(r.left(), r.top(), 1, r.height(), line);
  if (FBorders.testFlag(Qt::TopEdge)) painter.fillRect(r.left(), r.top(), r.width(), 1, line);
  // QRect::right() is the last column inside the panel, 319 at a width of 320, so the strip is not
  // clipped away.
  if (FBorders.testFlag(Qt::RightEdge)) painter.fillRect(r.right(), r.top(), 1, r.height(), line);
  if (FBorders.testFlag(Qt::BottomEdge)) painter.fillRect(r.left(), r.bottom(), r.width(), 1, line);
}

namespace {

constexpr Qt::Edges kAllEdges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

// The timer is returned stopped and repeats once started; its owner deletes it.
QTimer* NewTimer(QObject* owner, int interval) {
  auto* timer = new QTimer(owner);
  timer->setInterval(interval);
  return timer;
}

}  // namespace

QString ProgramFolderOf(const QString& programFolder) {
  // The fallback needs the application object to exist already. A given "/opt/data" becomes
  // "/opt/data/", and a final slash is not doubled.
  QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

TMainForm::TMainForm(std::unique_ptr<TMainFormServices> services, const QString& programFolder,
                     QWidget* parent)
    : QMainWindow(parent),
      FServices(services ? std::move(services) : std::make_unique<TProgramServices>()),
      FProgramFolder(ProgramFolderOf(programFolder)) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Morvalith Pro"));
  QFont formFont(QStringLiteral("Tahoma"));
  formFont.setPixelSize(11);
  setFont(formFont);
  QPalette face = palette();
  face.setColor(QPalette::Window, QColor::fromRgba(clBtnFace));
  setPalette(face);
  resize(784, 562);

  ToolbarContainer = new TContainerPanel(kAllEdges, this);
  ToolbarContainer->setObjectName(QStringLiteral("ToolbarContainer"));
  ToolbarContainer->setFixedHeight(22);
  // In the menu's place the toolbar spans the full width above the central widget.
  setMenuWidget(ToolbarContainer);

  WorkareaContainer = new TContainerPanel(kAllEdges, this);
  WorkareaContainer->setObjectName(QStringLiteral("WorkareaContainer"));
  auto* workarea = new QHBoxLayout(WorkareaContainer);
  workarea->setContentsMargins(0, 0, 0, 0);
  workarea->setSpacing(0);

  SidebarContainer = new TContainerPanel(Qt::RightEdge, WorkareaContainer);
  SidebarContainer->setObjectName(QStringLiteral("SidebarContainer"));
  SidebarContainer->setFixedWidth(320);
  SidebarContainer->setFont(formFont);
  workarea->addWidget(SidebarContainer);

  GannChart = new TGannChart(WorkareaContainer);
  GannChart->setObjectName(QStringLiteral("GannChart"));
  // Only the chart stretches: at the initial width of 784 it gets 462, after two border pixels and
  // the sidebar's 320.
  workarea->addWidget(GannChart, 1);
  setCentralWidget(WorkareaContainer);

  HintShow = NewTimer(this, 500);
  connect(HintShow, &QTimer::timeout, this, [this] { FServices->HintShowTimer(*this); });
  HintHide = NewTimer(this, 5000);
  connect(HintHide, &QTimer::timeout, this, [this] { FServices->HintHideTimer(*this); });

  FQuotesFeeds = std::make_unique<TQuotesFeeds>();
  FQuotesFeeds->CalculatePlanets = [this] { CalculatePlanets(); };
  // The Market list shows the snapshot's quotes: the new ones once they arrive.
  FQuotesFeeds->QuotesShown = [this] {
    // The list form is null until the drop-downs are created, and a hidden one needs no repaint.
    if (ListForm != nullptr && ListForm->isVisible()) ListForm->List().update();
  };

  // Comes last, so start-up finds the panels, chart, timers and feed callbacks in place.
  FormCreate();
}

// Runs while the members and child widgets still exist; Qt deletes the children later, in the base
// destructor.
TMainForm::~TMainForm() { FormDestroy(); }

// The sidebar must exist by now, as FSidebar is dereferenced unchecked. The leading :: picks the
// free function over this method of the same name.
void TMainForm::SetSidebarItemVisible(const QString& name, bool visible) {
  ::SetSidebarItemVisible(*FSidebar, name, OpenListKey(name), visible);
}

void TMainForm::SetSidebarItemEnabled(const QString& name, bool enabled) {
  ::SetSidebarItemEnabled(*FSidebar, name, OpenListKey(name), enabled);
}

void TMainForm::CenterForm(QWidget* form) const { ::CenterForm(form, this); }
