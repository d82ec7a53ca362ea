// Save image and the about box's links with the desktop's own opener: a launcher of the
// tests' own on PATH that shows, fails as xdg-open does with no method, or keeps running.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "app/Main.h"
#include "app/toolbar/Toolbar.h"
#include "chart/GannChart.h"
#include "dialogs/AboutForm.h"
#include "dialogs/MessageForm.h"
#include "dialogs/SmallControls.h"
#include "i18n/ToolbarKeys.h"
#include "platform/PropEdit.h"
#include "tests/ModalAnswer.h"
#include "tests/ScopedDesktopOpener.h"
#include "tests/app/QuietServices.h"

namespace {

class ToolbarOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(QDir(Folder.path()).mkpath("Charts")); }
  void TearDown() override { Form.reset(); }

  // The window with chart name current; its services show folders as the program does.
  void Open(const QString& name = QStringLiteral("A")) {
    Form = std::make_unique<TMainForm>(std::make_unique<TQuietServices>(), Folder.path() + "/");
    Form->resize(1000, 600);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->FToolbar->Items(tkChart)->SetValue(name);
  }
  void Click(const char* key) { Form->ToolbarButtonClick(Form->FToolbar, Form->FToolbar->Items(key)); }
  QString Image(const QString& name = QStringLiteral("A")) const {
    return Folder.path() + "/Charts/" + name + ".png";
  }

  QTemporaryDir Folder;
  std::unique_ptr<TMainForm> Form;
};

// A launcher that shows the folder: nothing more. One that ends with "no method
// available", or none on PATH: the box says where the image went.
TEST_F(ToolbarOpenerTest, SaveImageTellsWhereTheImageWentWhenTheLauncherFails) {
  struct TCase {
    const char* Name;
    TFakeLauncher::TBehaviour Launcher;
    bool Box;
  };
  const TCase cases[] = {
      {"shown", TFakeLauncher::Succeeds, false},
      {"no method available", TFakeLauncher::FailsWithNoMethod, true},
      {"no launcher", TFakeLauncher::NoLauncher, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TFakeLauncher launcher(c.Launcher);
    Open();
    QString text;
    const QCursor unanswered;
    const QCursor* cursor = &unanswered;
    TModalAnswer answer(Form->MessageForm(), [&] {
      text = Form->MessageForm()->lblMessage->text();
      cursor = QGuiApplication::overrideCursor();
    });
    Click(tkSaveImage);
    EXPECT_GT(QImage(Image()).width(), 0);
    if (c.Launcher != TFakeLauncher::NoLauncher) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return launcher.Ran(); }, 2000));
      EXPECT_EQ(launcher.Arguments(), Folder.path() + "/Charts");
    }
    if (c.Box) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Answered; }, 3000));
      EXPECT_EQ(text, "The image was saved to " + QFileInfo(Image()).absoluteFilePath());
      EXPECT_EQ(cursor, nullptr);
    } else {
      QTest::qWait(500);
      EXPECT_FALSE(answer.Answered);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Form.reset();
    QFile::remove(Image());
  }
}

// A launcher that keeps running holds nothing up: the command returns at once, the
// window goes on taking commands, and a launcher still running after the patience has
// shown something: no box.
TEST_F(ToolbarOpenerTest, ALauncherThatKeepsRunningLeavesTheWindowWorking) {
  TFakeLauncher launcher(TFakeLauncher::Hangs);
  Open();
  TModalAnswer answer(Form->MessageForm(), nullptr);
  QElapsedTimer clock;
  clock.start();
  Click(tkSaveImage);
  EXPECT_LT(clock.elapsed(), 2000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.Waiting(); }, 2000));
  const int zoom = Form->GannChart->Zoom();
  Click(tkZoomIn);
  QTest::qWait(50);
  EXPECT_NE(Form->GannChart->Zoom(), zoom) << "the window took no command";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QTest::qWait(TDesktopOpener::LauncherPatienceMs + 500);
  EXPECT_TRUE(launcher.Waiting());
  EXPECT_FALSE(answer.Answered);
  // Ending with a failure after the patience changes nothing.
  launcher.Release();
  QTest::qWait(300);
  EXPECT_FALSE(answer.Answered);
}

// The about box's link, where the launcher fails: a warning over the box names the address.
TEST_F(ToolbarOpenerTest, AnAboutLinkTheLauncherFailsIsNamed) {
  const TFakeLauncher launcher(TFakeLauncher::FailsWithNoMethod);
  Open();
  TAboutForm* about = Form->AboutForm();
  QString text;
  bool aboutOpen = false;
  TModalAnswer message(Form->MessageForm(), [&] {
    text = Form->MessageForm()->lblMessage->text();
    aboutOpen = about->isVisible();
  });
  TModalAnswer answer(about, [&] {
    QTest::mouseClick(about->lblWeb, Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_TRUE(QTest::qWaitFor([&] { return message.Answered; }, 3000));
  });
  Click(tkAbout);
  ASSERT_TRUE(answer.Answered);
  EXPECT_EQ(launcher.Arguments(), QString::fromLatin1(MakerHomePage));
  EXPECT_EQ(text, QStringLiteral("Unable to open ") + QString::fromLatin1(MakerHomePage));
  EXPECT_TRUE(aboutOpen);
}

// The box of a long chart name keeps to the screen, wider than the window as it is.
TEST_F(ToolbarOpenerTest, TheBoxOfALongChartNameStaysOnTheScreen) {
  const QString name = QStringLiteral("Long chart name ").repeated(12).trimmed();
  ASSERT_EQ(name.size(), 191);
  TRecordingOpener opener(false);
  const TScopedDesktopOpener installed(opener);
  Open(name);
  QRect frame, area, cancel, label;
  QString text;
  TModalAnswer answer(Form->MessageForm(), [&] {
    TMessageForm& box = *Form->MessageForm();
    frame = box.frameGeometry();
    area = box.screen()->availableGeometry();
    cancel = box.btnCancel->geometry();
    label = box.lblMessage->geometry();
    text = box.lblMessage->text();
  });
  Click(tkSaveImage);
  ASSERT_TRUE(opener.WaitForAnswers());
  ASSERT_TRUE(answer.Answered);
  EXPECT_EQ(text, "The image was saved to " + QFileInfo(Image(name)).absoluteFilePath());
  EXPECT_TRUE(area.contains(frame)) << frame.x() << ", " << frame.y() << ", " << frame.width() << " x "
                                    << frame.height() << " on " << area.width() << " x " << area.height();
  EXPECT_GT(cancel.top(), label.bottom());
  EXPECT_LE(cancel.right(), frame.width());
}

}  // namespace
