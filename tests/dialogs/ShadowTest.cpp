/*
 * Checks the shadow window laid round a drop-down: its geometry and mask, its shading, its opaque
 * picture where no compositing manager runs, and its lifetime. ShowFor reads the drop-down's
 * rectangle and the side it opened to, then leaves a strip of 5 pixels at the left and right and
 * one at the bottom, or at the top when it opened above. A shadow is made with new and never
 * deleted by hand: close posts the deletion and DeletePending carries it out, so both are needed
 * before a pointer is expected to be null.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "dialogs/Shadow.h"
#include "platform/SystemColors.h"

namespace {

// A drop-down stand-in: a frameless top-level window at its place, not shown.
struct DropDown {
  QWidget Window{nullptr, Qt::FramelessWindowHint};
  explicit DropDown(QRect area) { Window.setGeometry(area); }
};

void DeletePending() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct GeometryCase {
  const char* Name;
  bool Above;
  QPoint Pos;
  QRect Cut;                // in shadow coordinates
  std::vector<QPoint> Strip;  // points that must lie in the shadow's region
};

class ShadowGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ShadowGeometry, SurroundsTheDropDownWithoutCoveringIt) {
  const GeometryCase& c = GetParam();
  // The shadow is 200 + 2 * 5 wide and 100 + 5 high. Below, it starts at (295, 400) and the
  // cut-out at (5, 0); above, it starts 5 higher and the cut-out moves to (5, 5).
  DropDown drop(QRect(300, 400, 200, 100));
  QPointer<TShadowForm> shadow = new TShadowForm;
  shadow->ShowFor(&drop.Window, c.Above);
  ASSERT_TRUE(shadow->isVisible());

  EXPECT_EQ(shadow->pos(), c.Pos);
  EXPECT_EQ(shadow->size(), QSize(210, 105));
  const QRegion mask = shadow->mask();
  // The cut-out is exactly the drop-down's own area.
  EXPECT_EQ(c.Cut.translated(shadow->pos()), drop.Window.geometry());
  // The mask shares nothing with the cut-out and fills the rectangle together with it, so it is
  // exactly the strips and nothing more.
  EXPECT_TRUE(mask.intersected(c.Cut).isEmpty());
  EXPECT_EQ(mask.united(c.Cut), QRegion(0, 0, 210, 105));
  for (QPoint p : c.Strip) EXPECT_TRUE(mask.contains(p)) << p.x() << "," << p.y();

  shadow->close();
  DeletePending();
  EXPECT_TRUE(shadow.isNull());
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Flips, ShadowGeometry,
    ::testing::Values(GeometryCase{"Below", false, {295, 400}, {5, 0, 200, 100}, {{2, 50}, {207, 50}, {105, 102}, {0, 104}}},
                      GeometryCase{"Above", true, {295, 395}, {5, 5, 200, 100}, {{2, 50}, {207, 50}, {105, 2}, {209, 0}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Shadow, DarkestAtTheOpenEndAndClearInTheCorners) {
  DropDown drop(QRect(300, 400, 200, 100));
  for (bool above : {false, true}) {
    SCOPED_TRACE(above ? "above" : "below");
    auto* shadow = new TShadowForm;
    shadow->ShowFor(&drop.Window, above);
    const QImage& image = shadow->Bitmap();
    ASSERT_EQ(image.size(), QSize(210, 105));
    // The dark end is the one away from the drop-down's opening edge: the last row, 104, below and
    // row 0 above.
    const int darkY = above ? 0 : 104;
    const int clearY = above ? 104 : 0;
    // Column 105 is the middle of the 210, far from the rounded corners.
    const int dark = qAlpha(image.pixel(105, darkY));
    EXPECT_GE(dark, 95);
    EXPECT_LE(dark, 100);
    EXPECT_LE(qAlpha(image.pixel(105, clearY)), 3);
    // The rounded corners at the dark end leave their outermost pixels untouched.
    EXPECT_EQ(qAlpha(image.pixel(0, darkY)), 0);
    EXPECT_EQ(qAlpha(image.pixel(209, darkY)), 0);
    // Side strips fade towards the open end.
    EXPECT_GT(qAlpha(image.pixel(2, darkY == 0 ? 10 : 94)), qAlpha(image.pixel(2, darkY == 0 ? 94 : 10)));
    // The grey of the button shadow.
    const QColor colour = image.pixelColor(105, darkY);
    EXPECT_NEAR(colour.red(), QColor::fromRgba(clBtnShadow).red(), 3);
    shadow->close();
  }
  DeletePending();
}

TEST(Shadow, WithoutCompositingPaintsOpaquelyOverTheScreenBeneath) {
  ASSERT_FALSE(CompositingManagerRunning());  // offscreen, as under a bare X server
  QWidget beneath(nullptr, Qt::FramelessWindowHint);
  beneath.setAutoFillBackground(true);
  QPalette palette = beneath.palette();
  palette.setColor(QPalette::Window, Qt::red);
  beneath.setPalette(palette);
  // Covers 250 to 550 across and 350 to 550 down, so the whole shadow lies over known red.
  beneath.setGeometry(250, 350, 300, 200);
  beneath.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&beneath));

  DropDown drop(QRect(300, 400, 200, 100));
  auto* shadow = new TShadowForm;
  shadow->ShowFor(&drop.Window, false);
  // Without a compositor the shadow needs a picture of the screen and stays hidden when there is
  // none; it still has to be closed to be freed.
  if (!shadow->isVisible()) {
    shadow->close();
    DeletePending();
    GTEST_SKIP() << "no screen picture on this platform";
  }
  EXPECT_FALSE(shadow->Translucent());
  EXPECT_FALSE(shadow->testAttribute(Qt::WA_TranslucentBackground));
  const QImage painted = shadow->Painted();
  ASSERT_EQ(painted.size(), QSize(210, 105));
  // With nothing to blend the window, each pixel has to carry the screen's colour already mixed
  // in.
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x) ASSERT_EQ(qAlpha(painted.pixel(x, y)), 255) << x << "," << y;
  // The red window shows through: clear at the top, shaded at the bottom.
  EXPECT_EQ(QColor(painted.pixel(2, 0)), QColor(Qt::red));
  const QColor shaded(painted.pixel(105, 104));
  // Grey mixed into pure red lowers the red a little and lifts the green from 0, so both limits
  // together show a partial shade.
  EXPECT_LT(shaded.red(), 255);
  EXPECT_GT(shaded.red(), 200);
  EXPECT_GT(shaded.green(), 40);
  // And the window paints that picture.
  const QImage onScreen = shadow->grab().toImage();
  EXPECT_EQ(QColor(onScreen.pixel(105, 104)), shaded);
  shadow->close();
  DeletePending();
}

TEST(Shadow, ManyOpeningsLeaveNoWindowBehind) {
  DropDown drop(QRect(40, 60, 120, 80));
  std::vector<QPointer<TShadowForm>> shadows;
  for (int i = 0; i < 60; ++i) {
    auto* shadow = new TShadowForm;
    shadows.emplace_back(shadow);
    // Alternates between below and above, so that both layouts are opened and freed.
    shadow->ShowFor(&drop.Window, i % 2 == 1);
    shadow->close();
  }
  DeletePending();
  for (const auto& shadow : shadows) EXPECT_TRUE(shadow.isNull());
  // Looks beyond the pointers kept here, so a shadow window left by anything else is found too;
  // the cast gives null for other widgets.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TShadowForm*>(w), nullptr);
}

TEST(Shadow, AShadowThatCouldNotBeShownStillGoesAwayOnClose) {
  QPointer<TShadowForm> shadow = new TShadowForm;
  // Closing has to post the deletion even for a window that ShowFor was never called on.
  shadow->close();
  DeletePending();
  EXPECT_TRUE(shadow.isNull());
}

}  // namespace

namespace {

TEST(Shadow, StaysUnderTheDropDownWhileItIsOpen) {
  QWidget popup(nullptr, Qt::Popup);
  popup.setGeometry(300, 400, 200, 100);
  auto* shadow = new TShadowForm;
  // The shadow comes first and the popup second, so the popup opens on top and must keep its place
  // as the active popup.
  shadow->ShowFor(&popup, false);
  ASSERT_TRUE(shadow->isVisible());
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  // Lets pending window events arrive, so that a late activation or closing would show in the
  // checks below.
  QCoreApplication::processEvents();
  EXPECT_TRUE(shadow->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), &popup);
  EXPECT_FALSE(shadow->isActiveWindow());
  popup.close();
  shadow->close();
  DeletePending();
}

}  // namespace

namespace {

TEST(CompositingSelectionName, NamesTheScreenOfTheDisplay) {
  // Only the screen, the number after the last dot, reaches the name: host:10.2 gives S2, not S10.
  // A display without a screen, or with one that is not a plain number, counts as screen 0, and
  // the colons of an address do not disturb the search.
  const struct {
    const char* Display;
    const char* Name;
  } cases[] = {
      {":0", "_NET_WM_CM_S0"},     {":99", "_NET_WM_CM_S0"},       {":0.1", "_NET_WM_CM_S1"},
      {"host:10.2", "_NET_WM_CM_S2"}, {"[::1]:0.3", "_NET_WM_CM_S3"}, {"", "_NET_WM_CM_S0"},
      {":0.x", "_NET_WM_CM_S0"},   {":0.-1", "_NET_WM_CM_S0"},
  };
  for (const auto& c : cases) EXPECT_EQ(CompositingSelectionName(QString::fromLatin1(c.Display)), QByteArray(c.Name)) << c.Display;
}

}  // namespace
