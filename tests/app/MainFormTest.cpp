/*
 * These tests drive the real main window through its layout, its opening state and its closing.
 * Each builds its own TMainForm on TNoDocumentServices, shows it and waits until it is exposed
 * before reading on-screen geometry, focus or visibility. The last one also runs the application's
 * event loop, which has to return by itself once the window closes.
 */
#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Main.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "tests/app/QuietServices.h"

namespace {

TEST(MainFormTest, ChartFillsTheWorkAreaAndFollowsResizes) {
  TMainForm form(std::make_unique<TNoDocumentServices>());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  ASSERT_NE(form.GannChart, nullptr);
  EXPECT_EQ(form.GannChart->objectName(), QStringLiteral("GannChart"));
  EXPECT_EQ(form.centralWidget(), form.WorkareaContainer);
  EXPECT_EQ(form.GannChart->parentWidget(), form.WorkareaContainer);
  EXPECT_TRUE(form.GannChart->isVisible());

  for (const QSize size : {QSize(784, 562), QSize(500, 200), QSize(1200, 900)}) {
    form.resize(size);
    // Delivers the pending resize and layout events, so the geometries below belong to the new
    // size.
    QApplication::processEvents();
    // The toolbar along the top, the work area below it; inside, the sidebar on the left
    // and the chart filling the rest, each within the one-pixel borders.
    EXPECT_EQ(form.ToolbarContainer->geometry(), QRect(0, 0, size.width(), 22)) << size.width();
    EXPECT_EQ(form.WorkareaContainer->geometry(), QRect(0, 22, size.width(), size.height() - 22))
        << size.width();
    // In the work area's own coordinates: at 784 x 562 it is 782 x 538 from (1, 1), so without a
    // scroll bar the chart starts at x = 321 and is 462 wide.
    const QRect inside = form.WorkareaContainer->contentsRect();
    // 320 wide, and as much wider as the sidebar's scroll bar while it shows.
    const int sidebar =
        320 + (form.FSidebar->VerticalScrollBarShown()
                   ? form.FSidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                         form.FSidebar)
                   : 0);
    EXPECT_EQ(form.SidebarContainer->geometry(),
              QRect(inside.left(), inside.top(), sidebar, inside.height()))
        << size.width();
    EXPECT_EQ(form.GannChart->geometry(),
              QRect(inside.left() + sidebar, inside.top(), inside.width() - sidebar, inside.height()))
        << size.width();
  }
}

TEST(MainFormTest, OpensOverTheWorkAreaWithTheChartFocused) {
  TMainForm form(std::make_unique<TNoDocumentServices>());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Morvalith Pro"));
  EXPECT_FALSE(form.isMaximized());
  EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(form.font().pixelSize(), 11);

  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
  // focusWidget() is null while no window of the application is active, so activation comes first.
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(QApplication::focusWidget(), form.GannChart);
}

// The program's own life cycle: the event loop runs until the main window closes.
TEST(MainFormTest, ClosingTheWindowEndsTheEventLoop) {
  auto* form = new TMainForm(std::make_unique<TNoDocumentServices>());
  QPointer<TGannChart> chart = form->GannChart;
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));

  // Queued, since a quit requested before exec() starts would be lost.
  QTimer::singleShot(0, form, [form] { form->close(); });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // If closing fails to end the loop, exec() returns 1 after ten seconds instead of hanging.
  QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(1); });
  watchdog.start(10000);
  EXPECT_EQ(QApplication::exec(), 0);
  watchdog.stop();

  EXPECT_FALSE(form->isVisible());
  // Closing only hid the window; deleting it must destroy the chart too, which clears the
  // QPointer.
  delete form;
  EXPECT_TRUE(chart.isNull());
}

}  // namespace
