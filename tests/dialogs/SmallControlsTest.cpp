/*
 * Covers the hint, the link, the toggle and the password field, partly by behaviour and partly by
 * picture. Behaviour is tested by sending mouse and key events to the control and counting its
 * OnClick calls; looks are tested by grabbing the control and comparing colour channels with wide
 * margins, so that fonts and smoothing do not decide the result. For the toggle the state leads:
 * it selects the image, the focus image, the room before the caption and the state that follows a
 * click.
 */
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "chart/ChartHelpers.h"
#include "dialogs/SmallControls.h"
#include "resources/Icons.h"
#include "resources/Resources.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

// Columns of image that hold a dark pixel.
int InkColumns(const QImage& image) {
  // The outermost rows and columns are passed over, so a frame one pixel wide does not count as
  // ink.
  int columns = 0;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 1; y < image.height() - 1; ++y)
      if (x > 0 && x < image.width() - 1 && qGray(image.pixel(x, y)) < 128) {
        // The first dark pixel settles the column, so a column counts once however much ink it
        // holds.
        ++columns;
        break;
      }
  return columns;
}

}  // namespace

TEST(HintTest, FitsTheRectangleIntoTheMonitor) {
  struct Case {
    const char* Name;
    QRect Monitor;
    QRect Hint;
    QRect Expected;
  };
  const QRect primary(0, 0, 1920, 1080);
  // An origin other than zero shows whether edges are taken from the monitor and not from the
  // desktop's corner.
  const QRect second(1920, -200, 1280, 1024);  // right of the first, higher up
  const Case cases[] = {
      {"inside stays, one pixel wider", primary, QRect(100, 100, 80, 17), QRect(100, 100, 81, 17)},
      {"past the right edge ends at it", primary, QRect(1900, 100, 80, 17), QRect(1839, 100, 81, 17)},
      {"below the bottom moves up onto it", primary, QRect(100, 1075, 80, 17), QRect(100, 1063, 81, 17)},
      {"left of the monitor moves to its edge", primary, QRect(-30, 100, 80, 17), QRect(0, 100, 81, 17)},
      {"above the monitor moves to its top", primary, QRect(100, -10, 80, 17), QRect(100, 0, 81, 17)},
      {"second monitor's own edges", second, QRect(3150, 820, 80, 17), QRect(3119, 807, 81, 17)},
      {"second monitor's top", second, QRect(2000, -300, 80, 17), QRect(2000, -200, 81, 17)},
  };
  for (const Case& c : cases) {
    // The hint is widened by one pixel before it is fitted: 1920 - 81 gives 1839 at the right
    // edge. On the second monitor the right edge is 1920 + 1280 = 3200, giving 3119, and the
    // bottom is -200 + 1024 = 824, giving 807.
    const QRect placed = FitHintRect(c.Hint, c.Monitor);
    EXPECT_EQ(placed, c.Expected) << c.Name;
    // Uses left plus width because QRect::right() is one less than the true edge.
    EXPECT_LE(placed.left() + placed.width(), c.Monitor.left() + c.Monitor.width()) << c.Name;
    EXPECT_LE(placed.top() + placed.height(), c.Monitor.top() + c.Monitor.height()) << c.Name;
  }
}

TEST(HintTest, IsAFramelessToolTipShownWithoutActivation) {
  QWidget owner;
  owner.show();
  // Gives the application a window that could lose its activation when the hint appears.
  owner.activateWindow();
  THint hint;
  EXPECT_EQ(hint.windowType(), Qt::ToolTip);
  EXPECT_TRUE(hint.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(hint.testAttribute(Qt::WA_ShowWithoutActivating));

  const QString text = QStringLiteral("Connection settings");
  const QRect r = hint.CalcHintRect(1920, text);
  const QRect extent = QFontMetrics(hint.font()).boundingRect(QRect(0, 0, 1920, 1000), Qt::TextWordWrap, text);
  // The text is measured with the same wrapping and width limit, then gets 6 pixels across and 3
  // down as margin.
  EXPECT_EQ(r.size(), QSize(extent.width() + 6, extent.height() + 3));

  hint.ActivateHint(r.translated(40, 60), text);
  EXPECT_TRUE(hint.isVisible());
  // ActivateHint adds the extra pixel of width itself, on top of what CalcHintRect returned.
  EXPECT_EQ(hint.geometry(), QRect(40, 60, r.width() + 1, r.height()));
  EXPECT_EQ(hint.Caption(), text);
  EXPECT_NE(QApplication::activeWindow(), &hint);
}

TEST(HintTest, PaintsTheGradientFrameAndAnAmpersandAsWritten) {
  THint hint;
  auto render = [&](const QString& text) {
    hint.ActivateHint(hint.CalcHintRect(1000, text).translated(10, 10), text);
    return hint.grab().toImage();
  };
  // Qt's text drawing can take an ampersand for a shortcut mark and not draw it. The two texts
  // differ only in that character, so the picture with it must have about its width in extra ink.
  const QImage withAmpersand = render(QStringLiteral("R&D"));
  const QImage plain = render(QStringLiteral("RD"));
  const int ampersand = QFontMetrics(hint.font()).horizontalAdvance(u'&');
  // Two columns are allowed for the blank space at the sides of the character.
  EXPECT_GE(InkColumns(withAmpersand), InkColumns(plain) + ampersand - 2);

  // Frame in the info text colour; white at the top inside, info yellow at the bottom.
  EXPECT_EQ(QColor(withAmpersand.pixel(0, 0)), QColor(Qt::black));
  // Blue is the channel that tells white from light yellow, as red stays high in both; both points
  // lie just inside the frame.
  const QColor top = withAmpersand.pixel(1, 1);
  const QColor bottom = withAmpersand.pixel(1, withAmpersand.height() - 2);
  EXPECT_GT(top.blue(), 245);
  EXPECT_LT(bottom.blue(), 235);
  EXPECT_GT(bottom.red(), 245);
}

TEST(LinkTest, ClicksOnlyWhenReleasedInsideAfterAPressInside) {
  QWidget form;
  form.resize(200, 60);
  auto* link = new TLink(&form);
  link->move(20, 20);
  link->SetCaption(QStringLiteral("mail@example.org"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  int clicks = 0;
  link->OnClick = [&] { ++clicks; };
  const QPoint inside(5, 8);
  // Measured from the link's own width, so it stays outside whatever the font.
  const QPoint outside(link->width() + 30, 8);

  QTest::mousePress(link, Qt::LeftButton, {}, inside);
  EXPECT_TRUE(link->Pressed);
  // The move is sent to the link although the point is outside, as Qt does while a button is held.
  QTest::mouseMove(link, outside);
  QTest::mouseRelease(link, Qt::LeftButton, {}, outside);
  EXPECT_EQ(clicks, 0) << "released outside";
  EXPECT_FALSE(link->Pressed);
  EXPECT_FALSE(link->Hot());

  QTest::mousePress(link, Qt::LeftButton, {}, inside);
  // Hot follows the pointer during the press: leaving clears it, coming back sets it, and a
  // release while it is back inside counts as a click.
  QTest::mouseMove(link, outside);
  EXPECT_FALSE(link->Hot());
  QTest::mouseMove(link, inside);
  EXPECT_TRUE(link->Hot());
  QTest::mouseRelease(link, Qt::LeftButton, {}, inside);
  EXPECT_EQ(clicks, 1) << "came back before the release";

  QTest::mouseClick(link, Qt::RightButton, {}, inside);
  EXPECT_EQ(clicks, 1) << "only the left button clicks";
}

TEST(LinkTest, WidthFollowsTheCaptionAndHoverTurnsItRed) {
  QWidget form;
  auto* link = new TLink(&form);
  const QFontMetrics metrics(link->font());
  for (const char* caption : {"http://morvalith.example/", "Today", "a much longer caption than before"}) {
    link->SetCaption(QString::fromLatin1(caption));
    // The width is the advance of the text alone, so the clickable area ends where the text does;
    // it has to shrink again for a shorter caption.
    EXPECT_EQ(link->width(), metrics.horizontalAdvance(QString::fromLatin1(caption))) << caption;
    EXPECT_EQ(link->height(), 16);
  }
  EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);

  link->SetCaption(QStringLiteral("Today"));
  form.resize(200, 50);
  QCursor::setPos(form.mapToGlobal(QPoint(300, 300)));  // off the link, wherever others left it
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto inkOf = [&] {
    const QImage image = link->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixel(x, y);
        // The limit also lets in smoothed edge pixels, which are paler than the text colour, so
        // the checks compare channels with a margin of 60 and not exact colours.
        if (qGray(c.rgb()) < 160) return c;
      }
    return QColor();
  };
  const QColor blue = inkOf();
  EXPECT_GT(blue.blue(), blue.red() + 60);
  QTest::mouseMove(link, QPoint(3, 8));
  // On a real display the move arrives through the window system.
  EXPECT_TRUE(QTest::qWaitFor([&] { return link->Hot(); }));
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  const QColor red = inkOf();
  EXPECT_GT(red.red(), red.blue() + 60);

  // The pointer is still over the link, so this also shows that being disabled wins over the hover
  // red.
  link->setEnabled(false);
  const QColor grey = inkOf();
  EXPECT_LT(std::abs(grey.red() - grey.blue()), 30) << "disabled text is grey";
}

TEST(ToggleTest, StatesTheirImagesAndClicks) {
  struct Case {
    TToggleState State;
    const char* Image;
    const char* FocusImage;
    TToggleState Next;
  };
  // States come in pairs that lead to each other, so a click never crosses from one look to
  // another. The two status states have no image and give an empty name.
  const Case cases[] = {
      {asBlank, "Blank", "BlankFocus", asChecked},         {asChecked, "Checked", "CheckedFocus", asBlank},
      {asSwitchOff, "SwitchOff", "SwitchOffFocus", asSwitchOn}, {asSwitchOn, "SwitchOn", "SwitchOnFocus", asSwitchOff},
      {asStatusOff, "", "", asStatusOn},                   {asStatusOn, "", "", asStatusOff},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToggleImageName(c.State, false), QString::fromLatin1(c.Image));
    EXPECT_EQ(ToggleImageName(c.State, true), QString::fromLatin1(c.FocusImage));
    EXPECT_EQ(ToggledState(c.State), c.Next);
    // Only named images can be loaded; the check catches a name that has no resource behind it.
    if (*c.Image) {
      EXPECT_FALSE(LoadResourceImage(QString::fromLatin1(c.Image)).isNull()) << c.Image;
      EXPECT_FALSE(LoadResourceImage(QString::fromLatin1(c.FocusImage)).isNull()) << c.FocusImage;
    }
  }
}

TEST(ToggleTest, SpaceClicksOncePerReleaseWithTheStateAlreadyFlipped) {
  QWidget form;
  auto* toggle = new TToggle(&form);
  toggle->SetState(asSwitchOff);
  form.show();
  toggle->setFocus();
  std::vector<TToggleState> seen;
  // Records the state as the handler sees it, which proves that the flip comes before the call.
  toggle->OnClick = [&] { seen.push_back(toggle->State()); };

  QTest::keyClick(toggle, Qt::Key_Space);
  EXPECT_EQ(seen, std::vector<TToggleState>{asSwitchOn});
  // Holding the key repeats presses and releases; only the real release counts.
  QTest::keyPress(toggle, Qt::Key_Space);
  // The last argument marks the event as an auto-repeat, which the toggle has to tell apart from a
  // real release. The run here is press, repeated release, repeated press, release, and it adds
  // one click.
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QApplication::sendEvent(toggle, &repeatRelease);
  QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QApplication::sendEvent(toggle, &repeatPress);
  QTest::keyRelease(toggle, Qt::Key_Space);
  EXPECT_EQ(seen, (std::vector<TToggleState>{asSwitchOn, asSwitchOff}));
}

TEST(ToggleTest, MouseClicksFocusAndADoubleClickIsTwoClicks) {
  QWidget form;
  auto* other = new QLineEdit(&form);
  auto* toggle = new TToggle(&form);
  toggle->setGeometry(0, 30, 84, 16);
  form.show();
  form.activateWindow();
  // A widget only reports the focus while its window is active, so the focus check below depends
  // on this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // The focus starts elsewhere, so that the click has to bring it to the toggle.
  other->setFocus();
  int clicks = 0;
  toggle->OnClick = [&] { ++clicks; };

  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(toggle->State(), asChecked);
  EXPECT_TRUE(toggle->hasFocus());
  EXPECT_EQ(clicks, 1);

  // A double click: press, release, then a second press that is also the double click.
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, 8));
  // Three clicks in all take the state from blank to checked, blank and checked again; a swallowed
  // double click would leave it blank with a count of 2.
  QTest::mouseDClick(toggle, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(toggle->State(), asChecked);

  // Press inside, release at x = 200, beyond the width of 84: the click is dropped.
  QTest::mousePress(toggle, Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseRelease(toggle, Qt::LeftButton, {}, QPoint(200, 8));
  EXPECT_EQ(clicks, 3) << "released outside";
  QTest::mouseClick(toggle, Qt::RightButton, {}, QPoint(8, 8));
  EXPECT_EQ(clicks, 3) << "only the left button clicks";
}

TEST(ToggleTest, CaptionSetsTheWidth) {
  QWidget form;
  auto* toggle = new TToggle(&form);
  const int text = QFontMetrics(toggle->font()).horizontalAdvance(QStringLiteral("Use proxy"));
  toggle->SetCaption(QStringLiteral("Use proxy"));
  // The room before the text depends on the state: 18 pixels here and 36 for a switch, whose image
  // is 32 wide.
  EXPECT_EQ(toggle->width(), 18 + text);
  toggle->SetState(asSwitchOn);
  // The width is made up of both state and caption, so the caption is set again after the state
  // has changed.
  toggle->SetCaption(QStringLiteral("Use proxy"));
  EXPECT_EQ(toggle->width(), 36 + text);
}

TEST(ToggleTest, DisabledSwitchIsGreyedAndHalfTransparent) {
  QWidget form;
  form.setAutoFillBackground(true);
  // A white ground makes the transparency measurable: whatever shows through can only make a pixel
  // lighter. The form is grabbed, not the toggle, so that this ground is in the picture.
  QPalette white = form.palette();
  white.setColor(QPalette::Window, Qt::white);
  form.setPalette(white);
  auto* toggle = new TToggle(&form);
  toggle->setGeometry(0, 0, 84, 16);
  toggle->SetState(asSwitchOn);
  toggle->SetCaption(QStringLiteral("Use proxy"));
  form.resize(100, 20);
  form.show();
  const QPoint track(12, 8);  // between the knob and the left end of the green track

  const QColor enabled = form.grab().toImage().pixel(track);
  // Compared with red by a margin, so the exact green of the image does not matter.
  EXPECT_GT(enabled.green(), enabled.red() + 40);
  toggle->setEnabled(false);
  const QImage image = form.grab().toImage();
  const QColor disabled = image.pixel(track);
  EXPECT_LT(std::abs(disabled.green() - disabled.red()), 25) << "grey";
  EXPECT_GT(qGray(disabled.rgb()), qGray(enabled.rgb()) + 40) << "faded onto the white ground";

  int darkest = 255;
  // Starts at 36, where the caption of a switch begins, so the image cannot supply the darkest
  // pixel.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 36; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  EXPECT_GT(darkest, 60) << "grey caption";
  EXPECT_LT(darkest, 230) << "the caption is drawn";
}

TEST(ToggleTest, SettingTheSameStateDoesNotRepaint) {
  struct TPaints : QObject {
    bool Painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) Painted = true;
      // Returning false lets each event go on to the toggle; the filter only watches.
      return false;
    }
  } paints;
  QWidget form;
  auto* toggle = new TToggle(&form);
  toggle->resize(60, 16);
  toggle->SetState(asSwitchOff);
  form.show();
  // Works off the paints caused by showing the form, which would otherwise reach the filter and
  // count as a repaint.
  QApplication::processEvents();
  toggle->installEventFilter(&paints);
  toggle->SetState(asSwitchOff);
  QApplication::processEvents();
  EXPECT_FALSE(paints.Painted);
  // The counter-check: a real change must repaint, which also proves that the filter sees paints
  // at all.
  toggle->SetState(asSwitchOn);
  QApplication::processEvents();
  EXPECT_TRUE(paints.Painted);
}

TEST(PasswordTest, MasksItsTextAndReadsItAsUsual) {
  TPassword edit;
  edit.setText(QStringLiteral("s3cret"));
  EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
  // Masking concerns the display only; the text is read back in the clear.
  EXPECT_EQ(edit.text(), QStringLiteral("s3cret"));
  EXPECT_EQ(edit.contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_FALSE(edit.acceptDrops());
}

TEST(ToggleTest, TheSwitchIsDrawnWithEveryDevicePixelOfItsOwnRaster) {
  for (qreal ratio : {1.0, 2.0}) {
    TToggle toggle;
    toggle.resize(84, 16);
    toggle.SetState(asSwitchOn);
    // At ratio 2 the same 84 by 16 toggle gets 168 by 32 device pixels, and the switch should use
    // an icon 64 wide, not a stretched one of 32.
    QImage device(int(84 * ratio), int(16 * ratio), QImage::Format_ARGB32_Premultiplied);
    device.fill(Qt::transparent);
    device.setDevicePixelRatio(ratio);
    // Without a background the transparent pixels stay untouched, so the result can equal the icon
    // exactly.
    toggle.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);  // no background
    QImage icon = LoadIcon(QStringLiteral("SwitchOn"), ratio);
    ASSERT_FALSE(icon.isNull());
    ASSERT_EQ(icon.width(), int(32 * ratio));
    // Both ratios go back to 1, so the pictures are compared as plain rasters, pixel by pixel.
    icon.setDevicePixelRatio(1);
    device.setDevicePixelRatio(1);
    EXPECT_EQ(device.copy(QRect(0, 0, icon.width(), icon.height())), icon) << ratio;
  }
}
