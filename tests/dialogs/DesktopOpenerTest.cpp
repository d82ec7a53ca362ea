#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "dialogs/DesktopOpener.h"
#include "tests/ScopedDesktopOpener.h"

namespace {

// One question to the desktop's own opener and its answer.
struct TAsked {
  std::optional<bool> Opened;
  int Answers = 0;
  bool AnsweredWithinTheCall = false;
};

std::shared_ptr<TAsked> Ask(const QUrl& url, QObject* context) {
  auto asked = std::make_shared<TAsked>();
  auto inCall = std::make_shared<bool>(true);
  TDesktopOpener().Open(url, context, [asked, inCall](bool opened) {
    asked->AnsweredWithinTheCall = asked->AnsweredWithinTheCall || *inCall;
    asked->Opened = opened;
    ++asked->Answers;
  });
  *inCall = false;
  return asked;
}

// A launcher that ends with a failure counts as no program; one that ends well as one.
// Each is handed the folder's path or the address, as xdg-open takes them.
TEST(DesktopOpenerTest, TheLaunchersOutcomeIsTheAnswer) {
  struct TCase {
    const char* Name;
    TFakeLauncher::TBehaviour Launcher;
    QUrl Url;
    const char* Argument;
    bool Opened;
  };
  const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/Long chart name/Charts"));
  const QUrl mail(QStringLiteral("mailto:mail@morvalith.example?subject=Morvalith%20Pro%20v.8.3"));
  const TCase cases[] = {
      {"folder, shown", TFakeLauncher::Succeeds, folder, "/tmp/Long chart name/Charts", true},
      {"folder, no method", TFakeLauncher::FailsWithNoMethod, folder, "/tmp/Long chart name/Charts", false},
      {"mail, taken", TFakeLauncher::Succeeds, mail,
       "mailto:mail@morvalith.example?subject=Morvalith%20Pro%20v.8.3", true},
      {"mail, no method", TFakeLauncher::FailsWithNoMethod, mail,
       "mailto:mail@morvalith.example?subject=Morvalith%20Pro%20v.8.3", false},
  };
  QObject context;
  std::vector<std::shared_ptr<TAsked>> asked;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TFakeLauncher launcher(c.Launcher);
    ASSERT_FALSE(TDesktopOpener::Launcher().isEmpty());
    asked.push_back(Ask(c.Url, &context));
    EXPECT_FALSE(asked.back()->AnsweredWithinTheCall);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.back()->Answers > 0; }, 2000));
    EXPECT_EQ(asked.back()->Opened, c.Opened);
    EXPECT_TRUE(launcher.Ran());
    EXPECT_EQ(launcher.Arguments(), QString::fromUtf8(c.Argument));
  }
  // Once: the patience's end after the launcher's does not answer again.
  QTest::qWait(TDesktopOpener::LauncherPatienceMs + 200);
  for (const auto& a : asked) EXPECT_EQ(a->Answers, 1);
}

class TUrlTaker : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Urls;
 public slots:
  void Open(const QUrl& url) { Urls.append(url); }
};

// With no launcher on PATH, Qt's own way decides: a handler that takes the scheme, or
// nothing at all (the offscreen platform opens nothing).
TEST(DesktopOpenerTest, WithoutALauncherQtsAnswerComesLater) {
  const TFakeLauncher none(TFakeLauncher::NoLauncher);
  ASSERT_TRUE(TDesktopOpener::Launcher().isEmpty());
  TUrlTaker taker;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &taker, "Open");
  QObject context;
  const auto web = Ask(QUrl(QStringLiteral("http://morvalith.example/")), &context);
  const auto folder = Ask(QUrl::fromLocalFile(QStringLiteral("/tmp")), &context);
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  EXPECT_FALSE(web->AnsweredWithinTheCall);
  EXPECT_FALSE(folder->AnsweredWithinTheCall);
  ASSERT_TRUE(QTest::qWaitFor([&] { return web->Answers > 0 && folder->Answers > 0; }, 2000));
  EXPECT_EQ(web->Opened, true);
  EXPECT_EQ(taker.Urls, QList<QUrl>{QUrl(QStringLiteral("http://morvalith.example/"))});
  EXPECT_EQ(folder->Opened, false);
}

// A launcher that keeps running (xdg-open waits for the program it started on a bare
// desktop) holds nothing up: the event loop runs on, the answer is "opened" once the
// patience is over, and the launcher is left running.
TEST(DesktopOpenerTest, ALauncherThatKeepsRunningHoldsNothingUp) {
  TFakeLauncher launcher(TFakeLauncher::Hangs);
  QObject context;
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(10);
  QElapsedTimer clock;
  clock.start();
  const auto asked = Ask(QUrl::fromLocalFile(QStringLiteral("/tmp")), &context);
  EXPECT_LT(clock.elapsed(), 1000) << "the call waited for the launcher";
  ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.Waiting(); }, 2000));
  QTest::qWait(TDesktopOpener::LauncherPatienceMs / 2);
  EXPECT_EQ(asked->Answers, 0) << "answered before the patience was over";
  EXPECT_GT(ticks, 20) << "the event loop stood still";
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked->Answers > 0; }, TDesktopOpener::LauncherPatienceMs + 2000));
  EXPECT_EQ(asked->Opened, true);
  EXPECT_GE(clock.elapsed(), TDesktopOpener::LauncherPatienceMs);
  EXPECT_TRUE(launcher.Waiting()) << "the launcher was ended";
  // Its failure after the answer changes nothing.
  launcher.Release();
  QTest::qWait(200);
  EXPECT_EQ(asked->Answers, 1);
}

// A context that goes before the answer gets none.
TEST(DesktopOpenerTest, NoAnswerAfterTheContextHasGone) {
  for (TFakeLauncher::TBehaviour behaviour : {TFakeLauncher::FailsWithNoMethod, TFakeLauncher::NoLauncher}) {
    const TFakeLauncher launcher(behaviour);
    auto context = std::make_unique<QObject>();
    const auto asked = Ask(QUrl::fromLocalFile(QStringLiteral("/tmp")), context.get());
    context.reset();
    QTest::qWait(500);
    EXPECT_EQ(asked->Answers, 0) << int(behaviour);
  }
}

}  // namespace

#include "DesktopOpenerTest.moc"
