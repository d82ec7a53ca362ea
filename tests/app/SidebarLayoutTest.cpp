// The sidebar in the shown window: its rows follow its width from the start, its texts
// stand on one line whoever draws them, and its end shows rows to its bottom.
#include <QAbstractSlider>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "app/Main.h"
#include "chart/GannChart.h"
#include "dialogs/List.h"
#include "documents/DisplayNames.h"
#include "platform/PropEdit.h"
#include "tests/ScopedCursorMover.h"
#include "tests/app/ShownFormFixture.h"
#include "i18n/SidebarRowKeys.h"

namespace {

class SidebarLayout : public ShownFormTest {
 protected:
  SidebarLayout() : ShownFormTest(QPoint(-10000, -10000)) {}
  void TearDown() override {
    Form->CloseDropDowns();
    ShownFormTest::TearDown();
  }

  TPropItem* Row(const char* key) const {
    TPropItem* row = Sidebar->Items(QLatin1String(key));
    EXPECT_NE(row, nullptr) << key;
    return row;
  }
  QImage Grab() const { return Sidebar->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The first and last pixel rows of dark ink inside area, counted from its top; (-1, -1)
  // when there is none.
  static std::pair<int, int> Ink(const QImage& image, const QRect& area) {
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          if (top < 0) top = y - area.top();
          bottom = y - area.top();
          break;
        }
    return {top, bottom};
  }
};

// Shown at the size it takes at start-up (the work area): the rows, their buttons and the
// group icons reach the scroll bar, and the first click on a list button opens its list.
// No window manager resizes the window after it shows, so a layout left behind by the
// show would stay.
TEST(SidebarAtStartUp, TheRowsReachTheScrollBarAndTheFirstClickOpensAList) {
  TStillMover mover(QPoint(-10000, -10000));
  TScopedCursorMover installed(mover);
  auto form = std::make_unique<TMainForm>();
  form->FRecalculations = std::make_unique<TNoRecalculations>();
  // The frame fitted in the work area already, so that the show is the last resize.
  form->winId();
  form->setGeometry(form->geometry().marginsRemoved(form->windowHandle()->frameMargins()));
  form->show();
  TPropEdit* sidebar = form->FSidebar;
  ASSERT_TRUE(sidebar->VerticalScrollBarShown());
  const int width = sidebar->viewport()->width();
  EXPECT_EQ(sidebar->ValueRect(sidebar->Items(rkLayout)->Index()).right() + 1, width);
  const QRect row = sidebar->ItemRect(sidebar->Items(rkDataType)->Index());
  ASSERT_FALSE(row.isEmpty());
  // Where the button stands on screen: the last 16 pixels of the line.
  QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, QPoint(width - 9, row.center().y()));
  ASSERT_NE(form->ListForm, nullptr);
  EXPECT_TRUE(form->ListForm->isVisible());
  form->CloseDropDowns();
}

// A text the program draws stands on the line of the grid's own: the same text as a
// caption drawn by the grid and as a value or group caption drawn by the program has its
// ink on the same pixel rows of its row. Under every row's value cell runs the row line.
TEST_F(SidebarLayout, OwnerDrawnTextsStandOnTheCaptionsLineWithTheRowLineUnderThem) {
  Row(rkColors)->SetExpanded(false);  // the sidebar's end stays clear of the rows below
  TPropItem* view = Row(rkView);
  view->SetValue(QLatin1String(ViewNames[0]));
  Row(rkDataType)->SetValue(QLatin1String(DataTypeNames[0]));
  TPropItem* group = Row(rkPrice);
  TPropItem* value = Row(rkPriceValue);
  const int index = NameToIndex(ViewNames, view->Value().toString(), 0);
  const QString shown = view->Entries()[size_t(index)].Text;
  view->SetCaption(shown);
  group->SetCaption(rkPrice);
  value->SetCaption(rkPrice);
  Row(rkSize)->Select();
  Sidebar->UpdateLayout();
  const QImage image = Grab();

  const QRect viewCaption = Sidebar->CaptionRect(view->Index());
  const QRect viewValue = Sidebar->ValueRect(view->Index());
  ASSERT_FALSE(viewValue.isEmpty());
  const auto ownText = Ink(image, viewCaption.adjusted(0, 0, 0, -1));
  EXPECT_GE(ownText.first, 0);
  EXPECT_EQ(Ink(image, viewValue.adjusted(0, 0, 0, -1)), ownText);

  const QRect groupCell = Sidebar->ValueRect(group->Index());
  const QRect groupText(groupCell.left() + group->CaptionOffset(), groupCell.top(), 40, groupCell.height() - 1);
  const QRect valueCaption = Sidebar->CaptionRect(value->Index()).adjusted(0, 0, 0, -1);
  EXPECT_GE(Ink(image, valueCaption).first, 0);
  EXPECT_EQ(Ink(image, groupText), Ink(image, valueCaption));

  // The row line under list cells (the value cells of View and Data type) as under the
  // grid's own cells (the caption of View).
  const QRgb line = QColor::fromRgba(Sidebar->RowDividerColor).rgb();
  for (const char* key : {rkView, rkDataType}) {
    const QRect cell = Sidebar->ValueRect(Row(key)->Index());
    for (int x = cell.left(); x <= cell.right(); ++x)
      ASSERT_EQ(image.pixel(x, cell.bottom()), line) << key << " at " << x;
  }
  EXPECT_EQ(image.pixel(viewCaption.left() + 5, viewCaption.bottom()), line);
}

// Scrolled to its end, as the thumb dragged to the bottom leaves it, the sidebar shows rows
// to its bottom: its last row stands there with its row line.
TEST_F(SidebarLayout, ScrolledToItsEndTheSidebarShowsRowsToItsBottom) {
  Form->GannChart->SetShowCosmogram(true);
  Shown(rkInspectorGrid);
  Sidebar->UpdateLayout();
  ASSERT_TRUE(Sidebar->VerticalScrollBarShown());
  Sidebar->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  const int height = Sidebar->viewport()->height();
  int last = -1;
  for (int i = 0; i < Sidebar->ItemCount(); ++i)
    if (Sidebar->IsShown(Sidebar->Items(i))) last = i;
  ASSERT_GE(last, 0);
  const QRect r = Sidebar->ItemRect(last);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r.bottom(), height - 1);
  EXPECT_EQ(Sidebar->ItemAtPos(QPoint(r.center().x(), height - 1)), last);
  EXPECT_GE(Sidebar->ItemAtPos(QPoint(100, 0)), 0);
  const QImage image = Grab();
  // The last line's row line at the bottom of the view.
  const int first = Sidebar->ItemAtPos(QPoint(50, height - 1));
  ASSERT_GE(first, 0);
  EXPECT_EQ(Sidebar->ItemRect(first).bottom(), height - 1);
  EXPECT_EQ(image.pixel(50, height - 1), QColor::fromRgba(Sidebar->RowDividerColor).rgb());
}

}  // namespace
