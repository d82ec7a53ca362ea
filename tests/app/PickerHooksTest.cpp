// What the window itself connects to its pickers and its quote downloads, seen as the user
// sees it: the language of the Today links, the Market list after a reply, the hint under
// the pointer in a list and the hint of a picker that has closed.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/Main.h"
#include "astro/QuotesFeed.h"
#include "chart/GannChart.h"
#include "dialogs/Calendar.h"
#include "dialogs/CursorMover.h"
#include "dialogs/Holidays.h"
#include "dialogs/List.h"
#include "dialogs/Palette.h"
#include "dialogs/PlanetsOptions.h"
#include "dialogs/SmallControls.h"
#include "platform/PropEdit.h"
#include "tests/LocalHttpServer.h"
#include "tests/PaintCount.h"
#include "tests/app/ShownFormFixture.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Runs then once dialog is up (a modal dialog opened by a click), trying for a few seconds.
void WhenOpen(QWidget* dialog, std::function<void()> then, int tries = 300) {
  QTimer::singleShot(10, dialog, [=] {
    if (dialog->isVisible()) then();
    else if (tries > 0) WhenOpen(dialog, then, tries - 1);
  });
}

// A program folder of the test's own, with the German language file, and the window
// built on it with the program's own services, shown and active.
class PickerHooksTest : public ::testing::Test {
 protected:
  PickerHooksTest() : Mover(QPoint(-10000, -10000)) {}

  void SetUp() override {
    SetCursorMover(&Mover);
    ASSERT_TRUE(Folder.isValid());
    ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("Languages")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MORVALITH_SOURCE_DIR "/data/Languages/Deutsch.lng"),
                            Path("Languages/Deutsch.lng")));
  }
  void TearDown() override {
    if (Form) Form->CloseDropDowns();
    Form.reset();
    SetCursorMover(nullptr);
  }

  QString Path(const QString& name) const { return Folder.path() + u'/' + name; }
  void Write(const QString& name, const QByteArray& content) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(content);
  }

  void Start() {
    Form = std::make_unique<TMainForm>(std::make_unique<TNoDocumentServices>(), Folder.path() + u'/');
    ShowActive(*Form);
    Sidebar = Form->FSidebar;
  }

  // The row with its parents visible, expanded and enabled, scrolled into view.
  TPropItem* Shown(const QString& key) { return ShowRow(*Form, key, true); }
  void ClickButton(const QString& key) { ClickRowButton(*Form, key); }
  // F4 on the aspect's orb row opens its planet options.
  void OpenTrineOptions() {
    TPropItem* orb = Shown(rkTrineOrb);
    ASSERT_NE(orb, nullptr);
    orb->SetValue(QStringLiteral("5"));
    orb->Select();
    Sidebar->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Form->windowHandle(), Qt::Key_F4);
  }
  // The hint timer's own tick, as the event loop would deliver it.
  void HintTimerFires() {
    ASSERT_TRUE(Form->HintShow->isActive());
    QTimerEvent tick(Form->HintShow->timerId());
    QCoreApplication::sendEvent(Form->HintShow, &tick);
  }
  bool HintGone() const {
    return Form->FHintWindow == nullptr && !Form->HintShow->isActive() && !Form->HintHide->isActive();
  }

  // The calendar's link, opened and closed again through the sidebar.
  QString CalendarLink() {
    Shown(rkDateValue)->SetValue(QStringLiteral("05.03.2024"));
    ClickButton(QStringLiteral("DateValueOpenCalendar"));
    TCalendarForm& calendar = *Form->CalendarForm;
    EXPECT_TRUE(calendar.isVisible());
    const QString link = calendar.lblTodayValue->Caption();
    QTest::keyClick(calendar.Calendar, Qt::Key_Escape);
    EXPECT_FALSE(calendar.isVisible());
    return link;
  }
  // The holiday editor's link, read while the editor is open from the sidebar's button.
  QString HolidaysLink() {
    QString link;
    WhenOpen(Form->HolidaysForm, [&] {
      link = Form->HolidaysForm->lblTodayValue->Caption();
      Form->HolidaysForm->btnCancel->click();
    });
    ClickButton(rkAddHolidays);
    EXPECT_FALSE(Form->HolidaysForm->isVisible());
    return link;
  }

  TStillMover Mover;
  QTemporaryDir Folder;
  std::unique_ptr<TMainForm> Form;
  TPropEdit* Sidebar = nullptr;
};

TEST_F(PickerHooksTest, TheTodayLinksSpeakTheLanguageOfTheWindow) {
  const auto expectLinks = [&](const char* today, const char* when) {
    const QString calendar = CalendarLink(), holidays = HolidaysLink();
    EXPECT_TRUE(calendar.startsWith(QLatin1String(today) + u':')) << when << ": " << calendar.toStdString();
    EXPECT_TRUE(holidays.startsWith(QLatin1String(today) + u':')) << when << ": " << holidays.toStdString();
  };
  Start();
  expectLinks("Today", "at start-up without settings");
  Form->LoadLanguage(QStringLiteral("Deutsch"));
  expectLinks("Heute", "after choosing Deutsch");
  EXPECT_EQ(Form->HolidaysForm->btnCancel->text(), QStringLiteral("Abbrechen"));
  Form->LoadLanguage(QStringLiteral("English"));
  expectLinks("Today", "after choosing English");
  Form.reset();

  // The language of the settings file is loaded before the pickers exist.
  Write(QStringLiteral("Morvalith.ini"), "[CommonSettings]\r\nLanguage=Deutsch\r\n");
  Start();
  expectLinks("Heute", "at start-up with Deutsch in the settings");
}

TEST_F(PickerHooksTest, AnOpenMarketListShowsTheQuotesWhenTheyArrive) {
  Write(QStringLiteral("Tickers.cfg"), "<Tickers><Symbol Name=\"AAA\" Format=\"0.00\"/></Tickers>");
  TLocalHttpServer server([](const QByteArray&) {
    TLocalReply reply{200, "d,1.5,2.5,0.5,2,100\r\n"};
    reply.Hold = true;  // the server answers once the list is open
    return reply;
  });
  QuotesServer = QString::fromLatin1(server.Address());
  Start();
  TCosmogram& cosmogram = *Form->GannChart->ActiveCosmogram();

  // The ticker chosen from its list starts the download.
  Shown(rkTicker)->SetValue(QStringLiteral("None"));
  ClickButton(QStringLiteral("TickerOpenList"));
  TListForm& list = *Form->ListForm;
  ASSERT_TRUE(list.isVisible());
  QTest::keyClick(&list.List(), Qt::Key_Down);
  QTest::keyClick(&list.List(), Qt::Key_Return);
  ASSERT_FALSE(list.isVisible());
  ASSERT_EQ(cosmogram.Ticker, QStringLiteral("AAA"));
  server.WaitForRequests(1);
  ASSERT_TRUE(Form->FQuotesFeeds->Busy());

  ClickButton(QStringLiteral("MarketOpenList"));
  ASSERT_TRUE(list.isVisible());
  ASSERT_EQ(list.Item(), Sidebar->Items(rkMarket));
  TPaintCount paints(&list.List());
  DeliverPendingEvents();
  paints.Count = 0;

  server.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->FQuotesFeeds->Busy(); }, 60000));
  DeliverPendingEvents();
  EXPECT_EQ(cosmogram.Quotes[0], 1.5L);
  EXPECT_EQ(cosmogram.Quotes[4], 2.0L);
  EXPECT_GT(paints.Count, 0) << "the list still shows what it showed before the reply";

  Form->CloseDropDowns();
  Form.reset();
  server.Stop();
  QuotesServer.clear();
}

TEST_F(PickerHooksTest, ThePointerOverAListWithdrawsTheWindowsHint) {
  Start();
  ClickButton(QStringLiteral("ViewOpenList"));
  TListForm& list = *Form->ListForm;
  ASSERT_TRUE(list.isVisible());
  // A hint of the window, up over the open list.
  Form->ArmHint(4, QStringLiteral("Zoom in"));
  HintTimerFires();
  ASSERT_NE(Form->FHintWindow, nullptr);

  const QRect row = list.List().Items().Item(1).Bounds;
  QTest::mouseMove(&list.List(), row.center());
  EXPECT_EQ(list.List().SelectedIndex(), 1);
  EXPECT_TRUE(HintGone());
  EXPECT_EQ(Form->FHintItem, -1);
  EXPECT_TRUE(Form->FHintText.isEmpty());
  EXPECT_FALSE(Form->FHintShown);
}

TEST_F(PickerHooksTest, APlanetsHintGoesWhenThePlanetOptionsClose) {
  Start();
  for (const bool shown : {true, false}) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F4, Qt::Key_Return}) {
      OpenTrineOptions();
      TPlanetsOptionsForm& options = *Form->PlanetsOptionsForm;
      ASSERT_TRUE(options.isVisible()) << key;
      // The pointer comes to rest on the Sun's button: its hint is armed, and shown or
      // still due.
      QTest::mouseMove(options.Options->viewport(), options.Options->ButtonRect(1).center());
      QTest::mouseMove(options.Options->viewport(), options.Options->ButtonRect(0).center());
      ASSERT_EQ(Form->FHintText, rkSun);
      if (shown) {
        HintTimerFires();
        ASSERT_NE(Form->FHintWindow, nullptr);
        EXPECT_EQ(static_cast<THint*>(Form->FHintWindow)->Caption(), rkSun);
      } else {
        ASSERT_TRUE(Form->HintShow->isActive());
      }
      QTest::keyClick(options.Options, key);
      EXPECT_FALSE(options.isVisible()) << key;
      EXPECT_FALSE(Form->FPopupOpen);
      EXPECT_TRUE(HintGone()) << key << (shown ? " shown" : " due");
    }
  }
}

TEST_F(PickerHooksTest, EveryPickerTakesItsHintAlongWhenItCloses) {
  Start();
  Shown(rkDateValue)->SetValue(QStringLiteral("05.03.2024"));
  Shown(rkGridColor)->SetValue(QStringLiteral("Black"));
  struct TCase {
    const char* Button;  // or the row whose F4 opens it
    std::function<QWidget*()> Picker;  // the open picker's widget that has the keys
  } const cases[] = {
      {"ViewOpenList", [&]() -> QWidget* { return &Form->ListForm->List(); }},
      {"DateValueOpenCalendar", [&]() -> QWidget* { return Form->CalendarForm->Calendar; }},
      {"GridColorOpenPalette", [&]() -> QWidget* { return Form->PaletteForm->Palette; }},
      {rkTrineOrb, [&]() -> QWidget* { return Form->PlanetsOptionsForm->Options; }},
  };
  for (const TCase& c : cases) {
    if (c.Button == rkTrineOrb) OpenTrineOptions();
    else ClickButton(QString::fromLatin1(c.Button));
    QWidget* picker = c.Picker();
    ASSERT_TRUE(picker->isVisible()) << c.Button;
    Form->ArmHint(0, rkSun);
    HintTimerFires();
    ASSERT_NE(Form->FHintWindow, nullptr) << c.Button;
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible()) << c.Button;
    EXPECT_FALSE(Form->FPopupOpen) << c.Button;
    EXPECT_TRUE(HintGone()) << c.Button;
  }

  // The holiday editor is modal: no hint shows over it, but one that falls due then
  // does not show once it has closed.
  WhenOpen(Form->HolidaysForm, [&] {
    Form->ArmHint(0, rkSun);
    QTest::keyClick(Form->HolidaysForm, Qt::Key_Escape);
  });
  ClickButton(rkAddHolidays);
  EXPECT_FALSE(Form->HolidaysForm->isVisible());
  EXPECT_TRUE(HintGone());
}

}  // namespace
