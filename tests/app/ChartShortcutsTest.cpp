#include "tests/ModalAnswer.h"
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Main.h"
#include "chart/GannChart.h"
#include "dialogs/InputForm.h"
#include "dialogs/MessageForm.h"
#include "platform/PropEdit.h"

namespace {

class TQuietServices : public TMainFormServices {
 public:
  void LoadLocations(TMainForm&) override {}
  void LoadTickers(TMainForm&) override {}
  void MinuteTimerTimer(TMainForm&) override {}
};


class ChartShortcutsTest : public ::testing::Test {
 protected:
  ChartShortcutsTest() : Form(std::make_unique<TQuietServices>()) {
    Form.resize(1200, 800);
    Form.show();
    QApplication::processEvents();
  }
  TGannChart& Chart() const { return *Form.GannChart; }
  void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&Chart(), &press);
  }
  void ClickLabelAt(QPoint pixel) {
    QCursor::setPos(Chart().mapToGlobal(pixel));
    QTest::mouseClick(&Chart(), Qt::LeftButton, {}, pixel);
  }

  TMainForm Form;
};

TEST_F(ChartShortcutsTest, ALabelIsAnchoredInChartUnitsAndACancelKeepsTheTool) {
  TGannChart& chart = Chart();
  struct Case {
    int Zoom;
    TPoint Anchor;
  };
  for (const Case c : {Case{100, {40, 20}}, Case{50, {80, 40}}}) {
    SCOPED_TRACE(c.Zoom);
    chart.FDrawings.clear();
    chart.SetZoom(uint8_t(c.Zoom));
    chart.FScrollX = chart.FScrollY = 0;
    chart.FDrawingTool = dtLabel;
    const QPoint pixel(chart.FLayoutWidth / 2 - 40, chart.FLayoutHeight / 2 - 20);
    TModalAnswer answer(Form.InputForm(), [&] {
      EXPECT_EQ(Form.InputForm()->windowTitle(), QStringLiteral("Add label"));
      EXPECT_TRUE(Form.InputForm()->edtValue->text().isEmpty());
      Form.InputForm()->edtValue->setText(QStringLiteral("  High \t"));
      Form.InputForm()->btnOK->click();
    });
    ClickLabelAt(pixel);
    ASSERT_TRUE(answer.Answered);
    ASSERT_EQ(chart.FDrawings.size(), 1u);
    const auto* label = dynamic_cast<const TLabelObject*>(chart.FDrawings.back().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text, QStringLiteral("High"));
    EXPECT_EQ(label->From, c.Anchor);
    EXPECT_TRUE(label->Selected);
    EXPECT_TRUE(label->Completed);
    EXPECT_EQ(chart.FDrawingTool, dtNone);
  }

  chart.FDrawings.clear();
  chart.FDrawingTool = dtLabel;
  TModalAnswer cancel(Form.InputForm(), nullptr);
  ClickLabelAt(QPoint(chart.FLayoutWidth / 2 - 40, chart.FLayoutHeight / 2 - 20));
  EXPECT_TRUE(cancel.Answered);
  EXPECT_TRUE(chart.FDrawings.empty());
  EXPECT_EQ(chart.FDrawingTool, dtLabel);
}

// Key events as Qt delivers them on a US and on a German layout.
TEST_F(ChartShortcutsTest, ZoomKeysAreTheCharactersTyped) {
  struct Case {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    int Zoom;
  };
  const Case cases[] = {
      {"minus", Qt::Key_Minus, Qt::NoModifier, "-", 95},
      {"numpad minus", Qt::Key_Minus, Qt::KeypadModifier, "-", 95},
      {"Ctrl minus", Qt::Key_Minus, Qt::ControlModifier, "", 100},
      {"US Shift and =", Qt::Key_Plus, Qt::ShiftModifier, "+", 105},
      {"US = alone", Qt::Key_Equal, Qt::NoModifier, "=", 100},
      {"German plus", Qt::Key_Plus, Qt::NoModifier, "+", 105},
      {"numpad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", 105},
      {"Alt plus", Qt::Key_Plus, Qt::AltModifier, "+", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Chart().SetZoom(100);
    Key(c.Key, c.Modifiers, QString::fromLatin1(c.Text));
    EXPECT_EQ(Chart().Zoom(), c.Zoom);
  }

  // "*" from Shift+8 (US) or Shift and plus (German): the chart resets, the toolbar follows.
  for (int key : {int(Qt::Key_Asterisk), int(Qt::Key_8)}) {
    Chart().SetZoom(150);
    Form.FToolbar->Items(QStringLiteral("ZoomIn"))->SetEnabled(false);
    Key(key, Qt::ShiftModifier, QStringLiteral("*"));
    EXPECT_EQ(Chart().Zoom(), 100);
    EXPECT_EQ(Form.FToolbar->Items(QStringLiteral("Zoom"))->ValueText(), QStringLiteral("100%"));
    EXPECT_TRUE(Form.FToolbar->Items(QStringLiteral("ZoomIn"))->Enabled());
  }
}

TEST_F(ChartShortcutsTest, FullScreenKeysFollowTheState) {
  ASSERT_FALSE(Chart().FFullScreen);
  Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_FALSE(Chart().FFullScreen);
  Key(Qt::Key_F11, Qt::NoModifier, QString());
  EXPECT_TRUE(Chart().FFullScreen);
  Key(Qt::Key_F11, Qt::NoModifier, QString());
  EXPECT_TRUE(Chart().FFullScreen);
  Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_FALSE(Chart().FFullScreen);
}

TEST_F(ChartShortcutsTest, DeleteRemovesTheSelectedDrawingsOrAsksToDeleteTheChart) {
  TGannChart& chart = Chart();
  chart.FDrawings.clear();
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{10, 10}, true, true));
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{20, 0}, false, true));
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{0, 30}, true, true));
  {
    TModalAnswer message(Form.MessageForm(), nullptr);
    Key(Qt::Key_Delete, Qt::NoModifier, QString());
    QApplication::processEvents();
    EXPECT_FALSE(message.Answered);
  }
  ASSERT_EQ(chart.FDrawings.size(), 1u);
  EXPECT_EQ(chart.FDrawings[0]->To, (TPoint{20, 0}));

  TModalAnswer message(Form.MessageForm(), nullptr);
  Key(Qt::Key_Delete, Qt::NoModifier, QString());
  EXPECT_TRUE(message.Answered);
  EXPECT_EQ(chart.FDrawings.size(), 1u);
}

}  // namespace
