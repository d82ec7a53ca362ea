/*
 * Drives the main window's toolbar in a temporary program folder and checks its rows, looks, hints
 * and commands. A fixture test usually writes a few small chart documents, calls Open to build the
 * window on fake services, and then clicks, hovers or presses keys. The results are read from
 * three places: the shared log the services write to, the files on disk, and the state of the
 * window and its rows. Dialogs are modal, so their answer has to be armed before the command that
 * opens them. The last test runs without the fixture, on services that open the real drop-down
 * list.
 */
#include "tests/ModalAnswer.h"
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/Main.h"
#include "app/toolbar/Toolbar.h"
#include "chart/GannChart.h"
#include "dialogs/AboutForm.h"
#include <QComboBox>
#include "dialogs/ConnectionSettingsForm.h"
#include "dialogs/InputForm.h"
#include "dialogs/MessageForm.h"
#include "dialogs/SmallControls.h"
#include "platform/PropEdit.h"
#include "platform/Proxy.h"
#include "tests/FileSizeLimit.h"
#include "tests/ScopedDesktopOpener.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"
#include "tests/app/QuietServices.h"
#include <QTimer>

namespace {


// What the services were asked to do.
struct TLog {
  QStringList Calls;        // "Load X", "Create X", "Save X" (the file saved)
  QStringList Errors;       // ShowError texts
  QStringList Folders;      // files whose folder was shown
  QStringList Lists;        // list rows opened
  QStringList Quotes;       // tickers fetched
};

// Chart documents as small text files: enough to see which were written, moved or kept.
class TFakeServices : public TMainFormServices {
 public:
  // Keeps a reference to the log, not a copy. The window owns the services, so the log has to
  // outlive the window.
  explicit TFakeServices(TLog& log) : L(log) {}

  // Reads the Charts folder afresh on each call and refills the chart row from it. The row
  // therefore shows a created, moved or deleted document only after another call.
  QStringList UpdateChartList(TMainForm& form) override {
    QStringList names;
    // completeBaseName cuts at the last dot only, so a chart named "A.b" in "A.b.chr" keeps its
    // whole name.
    for (const QFileInfo& file : QDir(form.ProgramFolder() + "Charts").entryInfoList({"*.chr"}, QDir::Files))
      names << file.completeBaseName();
    // Sorting without regard to case gives one fixed order whatever the file system returns. The
    // tests compare the entries as ordered lists.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    TPropItem* row = form.FToolbar->Items(tkChart);
    // With no documents left the row keeps its old entries, and only the returned list is empty.
    // The caller has to create a chart to get a fresh row.
    if (!names.isEmpty() && row) {
      row->ClearEntries();
      for (const QString& name : names) row->AddEntry(name);
    }
    return names;
  }
  // One creation logs two calls, "Create X" and then "Load X", because it ends in LoadChart. The
  // file is written before the list is refilled, so the new name is already among the entries.
  void CreateChart(TMainForm& form, const QString& name) override {
    L.Calls << "Create " + name;
    QFile file(form.ProgramFolder() + "Charts/" + name + ".chr");
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot create");
    file.write("template");
    file.close();
    UpdateChartList(form);
    LoadChart(form, name);
  }
  // Makes the name current without reading the document, so it succeeds even where no such file
  // exists. It also drops the drawing tool.
  void LoadChart(TMainForm& form, const QString& name) override {
    L.Calls << "Load " + name;
    form.FChartFileName = form.ProgramFolder() + "Charts/" + name + ".chr";
    form.GannChart->FDrawingTool = dtNone;
    form.FToolbar->Items(tkChart)->SetValue(name);
  }
  // Replaces the current document with the word "saved". A test can tell from the content whether
  // a chart was written back ("saved"), created ("template") or left alone (its own text).
  void SaveChart(TMainForm& form) override {
    L.Calls << "Save " + QFileInfo(form.FChartFileName).completeBaseName();
    QFile file(form.FChartFileName);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot save");
    file.write("saved");
  }
  void ShowError(TMainForm&, const QString& text) override { L.Errors << text; }
  // Answers true at once, as if the desktop had shown the folder. The path recorded is that of the
  // file, not of its folder.
  void ShowFileInFolder(TMainForm&, const QString& path, std::function<void(bool)> answer) override {
    L.Folders << path;
    answer(true);
  }
  // The list stays open: FPopupOpen remains set, as while a real drop-down shows.
  void OpenToolbarList(TMainForm&, TPropItem& row) override { L.Lists << row.Name(); }
  void StartQuoteDownload(TMainForm&, TCosmogram& cosmogram) override { L.Quotes << cosmogram.Ticker; }
  // There is no hint window here, only the text, and it is emptied only when the caller asks for
  // that.
  void HideHintWindow(TMainForm& form, bool clear) override {
    if (clear) form.FHintText.clear();
  }

 private:
  // Refers to the fixture's log, which Open empties in place by assignment, so the reference stays
  // good.
  TLog& L;
};

// The same, with the folder of a saved image shown as the program shows it: through the
// desktop opener.
class TDesktopFolderServices : public TFakeServices {
 public:
  using TFakeServices::TFakeServices;
  // Calls the base of the fake directly and hands the answer on. Nothing is added to Log.Folders
  // on this path, so tests look at the installed desktop opener instead.
  void ShowFileInFolder(TMainForm& form, const QString& path, std::function<void(bool)> answer) override {
    TMainFormServices::ShowFileInFolder(form, path, std::move(answer));
  }
};

// Gives each test its own program folder, log and window. The window is built by Open and not in
// SetUp, so a test can first write charts or language files for it to find at start-up.
class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Proxy is global and outlives a test, so it is reset both before and after. Otherwise
    // settings confirmed in one test would show up in the next.
    Proxy = TProxy();
    ASSERT_TRUE(Folder.isValid());
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Charts"));
  }
  void TearDown() override {
    // The window goes first, while the log and the folder its services use still exist. Override
    // cursors belong to the whole application, and a test may end with the hover's hand still set,
    // so what is left of them is popped afterwards.
    Form.reset();
    Proxy = TProxy();
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }

  QString Chart(const QString& name, const char* ext = ".chr") const {
    return Folder.path() + "/Charts/" + name + ext;
  }
  void Write(const QString& name, const QByteArray& content) const {
    QFile file(Chart(name));
    // A failed ASSERT leaves only this helper. The test that called it runs on, so a later failure
    // may have its cause here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QByteArray Read(const QString& name, const char* ext = ".chr") const {
    QFile file(Chart(name, ext));
    // A file that cannot be opened reads as "<missing>", which keeps it apart from an empty
    // document.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  // The window with its charts listed and the chart of the first entry loaded.
  void Open(int width = 1000, bool desktopFolders = false) {
    std::unique_ptr<TMainFormServices> services;
    if (desktopFolders) services = std::make_unique<TDesktopFolderServices>(Log);
    else services = std::make_unique<TFakeServices>(Log);
    // The folder is passed with its closing slash because the services append "Charts" straight to
    // it. When a test calls Open again, the new window is complete before the old one is
    // destroyed.
    Form = std::make_unique<TMainForm>(std::move(services), Folder.path() + "/");
    Form->resize(width, 600);
    Form->show();
    // The toolbar's rectangles and pixels are read later, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    // Lays the rows out now, so that ItemRect is up to date for the first hover or click. The log
    // is emptied after this, which leaves the start-up calls out of what the tests compare.
    Toolbar()->UpdateLayout();
    Log = TLog();
  }

  TPropEditEx* Toolbar() const { return Form->FToolbar; }
  TPropItem* Row(const char* key) const { return Toolbar()->Items(key); }
  QStringList Entries() const {
    QStringList names;
    for (const TPropEntry& entry : Row(tkChart)->Entries()) names << entry.Text;
    return names;
  }
  // The point is in viewport coordinates, as Hover and the mouse clicks expect.
  QPoint Centre(const char* key) const { return Toolbar()->ItemRect(Row(key)->Index()).center(); }
  // Calls the window's command handler directly, without mouse events. No hover or press comes
  // before it, and a disabled row reaches the handler too, which the zoom tests use to click past
  // the limit.
  void Click(const char* key) { Form->ToolbarButtonClick(Toolbar(), Row(key)); }
  // Sends one move event straight to the viewport and returns after it was handled. The result can
  // be checked at once, and the position of the real pointer does not matter.
  void Hover(QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, Toolbar()->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Toolbar()->viewport(), &move);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Toolbar(), Qt::Key(key), modifiers);
  }
  // Paints into an image as large as the viewport, so a pixel of it has the same coordinates as
  // the row and button rectangles. Each call paints anew and shows the state of that moment.
  QImage Paint() const {
    QImage image(Toolbar()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // A colour that stands out, so places the toolbar leaves unpainted are not mistaken for its
    // background.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    Toolbar()->PaintTo(painter);
    return image;
  }

  // Members are destroyed in reverse order: window, log, folder. Keep this order, since the
  // window's services hold a reference to the log and paths into the folder.
  QTemporaryDir Folder;
  TLog Log;
  std::unique_ptr<TMainForm> Form;
};

// ---- Rows ----

// The constants are the toolbar's rows, in display order.
TEST(ToolbarKeys, AreTheRowsInOrder) {
  const std::span<const TToolbarRow> rows = ToolbarRows();
  // The sizes are compared with ASSERT because the loop indexes both arrays with one counter.
  ASSERT_EQ(rows.size(), std::size(ToolbarRowKeys));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_STREQ(rows[i].Key, ToolbarRowKeys[i]) << i;
}

TEST_F(ToolbarTest, RowsShareOneLineWithTheirWidthsAndTheSeparatorTakesTheRest) {
  Open();
  const int width = Toolbar()->viewport()->width();
  // The Add button is as wide as its caption in the toolbar's font plus 22 pixels, so the expected
  // width is computed from the font in use.
  const int add = QFontMetrics(Toolbar()->font()).horizontalAdvance("Add") + 22;
  struct TCase {
    const char* Key;
    int Width;  // -1: the separator
  };
  // The chart list is as wide as the sidebar less 17 (303 for its narrowest).
  const int chartWidth = Form->SidebarContainer->width() - 17;
  // 303 is a sidebar of 320 less the 17, so this also checks that the sidebar is at least 320
  // wide.
  ASSERT_GE(chartWidth, 303);
  const TCase cases[] = {{tkChart, chartWidth},       {tkChartOpenList, 16}, {tkAddChart, add},  {tkDeleteChart, 20},
                         {tkRenameChart, 20},  {tkSaveImage, 20},     {tkSeparator, -1},  {tkCursor, 20},
                         {tkLines, 29},        {tkShapes, 29},        {tkLabel, 20},      {tkShowTools, 20},
                         {tkZoomOut, 20},      {tkZoom, 33},          {tkZoomIn, 20},     {tkFullScreen, 20},
                         {tkConnectionSettings, 20}, {tkAbout, 20}};
  // A shown divider adds its pixel in front of the cells.
  const auto divider = [&](const TCase& c) { return Row(c.Key)->DividerVisibility() == peVisible ? 1 : 0; };
  // Adds up everything but the separator. With the chart list at 303, the listed widths come to
  // 630, plus the Add button and one pixel for each shown divider. The separator has to fill what
  // is left of the viewport.
  int fixed = 0;
  for (const TCase& c : cases) fixed += c.Width >= 0 ? c.Width + divider(c) : 0;
  int x = 0;
  for (const TCase& c : cases) {
    const QRect r = Toolbar()->ItemRect(Row(c.Key)->Index());
    EXPECT_EQ(r.left(), x) << c.Key;
    EXPECT_EQ(r.top(), 0) << c.Key;
    EXPECT_EQ(r.height(), 21) << c.Key;
    EXPECT_EQ(r.width(), c.Width >= 0 ? c.Width + divider(c) : width - fixed) << c.Key;
    // QRect::right() is the last pixel inside, so the next cell starts one further on. Each cell
    // is compared with this running x, which rules out gaps and overlaps, and the last cell has to
    // end exactly at the viewport's edge.
    x = r.right() + 1;
  }
  EXPECT_EQ(x, width);
  EXPECT_EQ(Row(tkSeparator)->DividerVisibility(), peHidden);  // wide enough to show the gap
  // Only English: no language to choose.
  EXPECT_FALSE(Row(tkLanguage)->Visible());
  EXPECT_FALSE(Row(tkLanguageOpenList)->Visible());
  EXPECT_EQ(Row(tkAddChart)->Caption(), "Add");
}

TEST_F(ToolbarTest, PickerRowsHoldTheirToolNamesAndStartCollapsed) {
  Open();
  for (const auto& [key, names] : {std::pair{tkLines, QStringList{"Line", "Arrow", "DoubleArrow"}},
                                   std::pair{tkShapes, QStringList{rkTriangle, "Rectangle", "Ellipse"}}}) {
    QStringList entries;
    for (const TPropEntry& entry : Row(key)->Entries()) entries << entry.Text;
    EXPECT_EQ(entries, names) << key;
    // An expanded picker is drawn pressed, so both have to start collapsed.
    EXPECT_FALSE(Row(key)->Expanded()) << key;
    EXPECT_EQ(Row(key)->Tag(), "Picker");
  }
}

// ---- Hover ----

TEST_F(ToolbarTest, HoverHintsByKey) {
  Open();
  // The hint of the ShowTools row depends on this state, so it is set here and not taken from the
  // default.
  Form->GannChart->SetShowTools(true);
  struct TCase {
    const char* Key;
    const char* Hint;  // empty: no hint, default cursor
  };
  const TCase cases[] = {{tkAddChart, "Add chart"},   {tkDeleteChart, "Delete chart"},
                         {tkRenameChart, "Rename chart"}, {tkSaveImage, "Save image"},
                         {tkCursor, tkCursor},        {tkLines, tkLines},
                         {tkShowTools, "Hide tools"}, {tkZoomIn, "Zoom in"},
                         {tkFullScreen, "Full screen"}, {tkConnectionSettings, "Connection settings"},
                         {tkAbout, tkAbout},          {tkChart, ""},
                         {tkChartOpenList, ""},       {tkZoom, ""},
                         {tkSeparator, ""}};
  for (const TCase& c : cases) {
    // The timer may still run from the row before. Stopped here, it can only be active afterwards
    // if this hover started it.
    Form->HintShow->stop();
    Hover(Centre(c.Key));
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (*c.Hint) {
      EXPECT_EQ(Form->FHintText, c.Hint) << c.Key;
      EXPECT_EQ(Form->FHintItem, Row(c.Key)->Index()) << c.Key;
      EXPECT_TRUE(Form->HintShow->isActive()) << c.Key;
      ASSERT_NE(cursor, nullptr) << c.Key;
      EXPECT_EQ(cursor->shape(), Qt::PointingHandCursor) << c.Key;
    } else {
      // The rows without a hint come last in the table. The first of them, the chart row, follows
      // About and so also checks that an earlier hint, its item and the hand cursor are taken
      // back.
      EXPECT_EQ(Form->FHintItem, -1) << c.Key;
      EXPECT_TRUE(Form->FHintText.isEmpty()) << c.Key;
      EXPECT_FALSE(Form->HintShow->isActive()) << c.Key;
      EXPECT_EQ(cursor, nullptr) << c.Key;
    }
  }
  Form->GannChart->SetShowTools(false);
  // The pointer was last over the separator, so this move enters the button anew and the hint is
  // built from the changed state.
  Hover(Centre(tkShowTools));
  EXPECT_EQ(Form->FHintText, "Show tools");
}

TEST_F(ToolbarTest, NoHintOverADisabledButtonNorOnItsDividerPixel) {
  Open();
  Row(tkZoomIn)->SetEnabled(false);
  Hover(Centre(tkZoomIn));
  EXPECT_EQ(Form->FHintItem, -1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // ZoomOut shows its divider on its first pixel.
  const QRect zoomOut = Toolbar()->ItemRect(Row(tkZoomOut)->Index());
  // The first pixel belongs to the divider and gives no hint. One pixel further right the button
  // itself begins.
  Hover(QPoint(zoomOut.left(), zoomOut.center().y()));
  EXPECT_EQ(Form->FHintItem, -1);
  Hover(QPoint(zoomOut.left() + 1, zoomOut.center().y()));
  EXPECT_EQ(Form->FHintText, "Zoom out");
}

TEST_F(ToolbarTest, AnotherButtonWithdrawsTheHintAndArmsItsOwn) {
  Open();
  Hover(Centre(tkCursor));
  ASSERT_EQ(Form->FHintText, tkCursor);
  // Goes from one button straight to the next with no empty place between, so the first hint has
  // to be replaced, not just cleared.
  Hover(Centre(tkLabel));
  EXPECT_EQ(Form->FHintText, tkLabel);
  EXPECT_EQ(Form->FHintItem, Row(tkLabel)->Index());
  // While a hint shows, the pending one is not replaced.
  Form->FHintShown = true;
  Hover(Centre(tkAbout));
  EXPECT_EQ(Form->FHintItem, Row(tkLabel)->Index());
}

// ---- Looks ----

TEST_F(ToolbarTest, LatchedLookFollowsTheDrawingToolAndShownTools) {
  Open();
  const char* buttons[] = {tkCursor, tkLines, tkShapes, tkLabel};
  struct TCase {
    TDrawingTool Tool;
    const char* Latched;
  };
  // Each drawing tool latches one of the four buttons: no tool latches the cursor, and the line
  // and shape tools latch the picker that lists them.
  const TCase cases[] = {{dtNone, tkCursor},     {dtLine, tkLines},      {dtArrow, tkLines},
                         {dtDoubleArrow, tkLines}, {dtTriangle, tkShapes}, {dtRectangle, tkShapes},
                         {dtEllipse, tkShapes},  {dtLabel, tkLabel}};
  for (const TCase& c : cases)
    for (const char* key : buttons) {
      const TToolbarLook look = ToolbarButtonLook(*Row(key), 0, c.Tool, false);
      // Comparing the two conditions checks both directions. For each of the eight tools one
      // button has to be latched and the other three must not be, 32 checks in all.
      EXPECT_EQ(look == tlLatched, std::string(key) == c.Latched) << key << " tool " << int(c.Tool);
    }
  EXPECT_EQ(ToolbarButtonLook(*Row(tkShowTools), 0, dtNone, true), tlLatched);
  EXPECT_EQ(ToolbarButtonLook(*Row(tkShowTools), peHighLighted, dtNone, false), tlHot);
  // Where pressed and highlighted are both set, pressed wins.
  EXPECT_EQ(ToolbarButtonLook(*Row(tkAbout), pePressed | peHighLighted, dtNone, true), tlPressed);
}

TEST_F(ToolbarTest, StyleFreePaintDithersOnlyTheLatchedButton) {
  Open();
  Form->FVisualStyles = false;
  Form->GannChart->FDrawingTool = dtLine;
  const QImage image = Paint();
  const auto dithered = [&](const char* key) {
    const QRect r = Toolbar()->ButtonRect(Row(key)->Index());
    // Two neighbouring pixels just inside the button's edge. A dithered ground alternates white
    // with another colour, so the two differ and one is white. On a plain ground they are equal.
    const QRgb a = image.pixel(r.left() + 1, r.top() + 1), b = image.pixel(r.left() + 2, r.top() + 1);
    return a != b && (a == 0xFFFFFFFFu || b == 0xFFFFFFFFu);
  };
  EXPECT_TRUE(dithered(tkLines));
  EXPECT_FALSE(dithered(tkCursor));
  EXPECT_FALSE(dithered(tkShapes));
}

TEST_F(ToolbarTest, ChartNameFadesIntoTheBackgroundAtItsRightEnd) {
  // A run of wide letters, long enough to pass the right end of the chart cell, where the fade is.
  Write("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "x");
  Open();
  Toolbar()->clearFocus();
  const QImage image = Paint();
  const QRect name = Toolbar()->ValueRect(Row(tkChart)->Index());
  // The separator's cell has no text, so it supplies the plain background. The comparison goes row
  // by row at the same height, which still works if the background changes from top to bottom.
  const QRect ground = Toolbar()->ValueRect(Row(tkSeparator)->Index());
  int textPixels = 0;
  for (int y = name.top(); y <= name.bottom(); ++y) {
    // name() gives only red, green and blue, so a difference in alpha does not count.
    EXPECT_EQ(QColor(image.pixel(name.right(), y)).name(), QColor(image.pixel(ground.center().x(), y)).name())
        << "row " << y;
    if (image.pixel(name.left() + 120, y) != image.pixel(ground.center().x(), y)) ++textPixels;
  }
  EXPECT_GT(textPixels, 0);  // the name itself is drawn
}

TEST_F(ToolbarTest, AnOpenPickerKeepsItsButtonPressedUntilTheListCloses) {
  Open();
  Form->GannChart->FDrawingTool = dtTriangle;
  // The command logs the list, sets the popup flag and expands the row. The fake's list never
  // closes by itself, so the test has to undo the flag and the expansion by hand.
  Click(tkLines);
  EXPECT_EQ(Log.Lists, QStringList{tkLines});
  EXPECT_TRUE(Form->FPopupOpen);
  EXPECT_TRUE(Row(tkLines)->Expanded());
  EXPECT_EQ(Row(tkLines)->ValueText(), "None");  // a shape tool is no line entry
  // The current tool is a triangle, so the button is not latched. Its pressed look comes from the
  // expanded row alone, and it falls back to plain once the row is collapsed.
  EXPECT_EQ(ToolbarButtonLook(*Row(tkLines), 0, dtTriangle, false), tlPressed);
  Row(tkLines)->SetExpanded(false);  // the list closes
  EXPECT_EQ(ToolbarButtonLook(*Row(tkLines), 0, dtTriangle, false), tlPlain);

  // Cleared by hand, as a closing list would do, because the toolbar opens no second list while
  // one counts as open.
  Form->FPopupOpen = false;
  Form->GannChart->FDrawingTool = dtArrow;
  Click(tkLines);
  EXPECT_EQ(Row(tkLines)->ValueText(), "Arrow");
  Form->FPopupOpen = false;
  Click(tkShapes);
  // The tool is still the arrow, which is no entry of the shapes list.
  EXPECT_EQ(Row(tkShapes)->ValueText(), "None");
}

TEST_F(ToolbarTest, StyleFreePaintShowsAnOpenPickerSunken) {
  Open();
  Form->FVisualStyles = false;
  // A rectangle latches the shapes button. The lines button therefore starts plain, and the change
  // of its corner can only come from the open list.
  Form->GannChart->FDrawingTool = dtRectangle;
  const auto corner = [&] {
    const QRect r = Toolbar()->ButtonRect(Row(tkLines)->Index());
    // Paints again on each call, so the same function serves before, during and after the list is
    // open.
    return Paint().pixel(r.topLeft());
  };
  const QRgb plain = corner();
  Click(tkLines);
  EXPECT_EQ(corner(), QRgb(clBtnShadow));  // the sunken edge's dark side
  Row(tkLines)->SetExpanded(false);
  EXPECT_EQ(corner(), plain);
}

TEST_F(ToolbarTest, ADisabledButtonsIconIsGreyed) {
  Open();
  // The middle of ZoomIn's blue cross.
  const auto blueness = [&] {
    const QRect r = Toolbar()->ButtonRect(Row(tkZoomIn)->Index());
    const QColor c = Paint().pixelColor(r.left() + 2 + 6, r.top() + 2 + 6);
    // In a grey pixel red and blue are equal and the difference is near 0, while a blue one gives
    // a large value.
    return c.blue() - c.red();
  };
  EXPECT_GT(blueness(), 80);
  // Ten steps up reach the upper zoom limit, and reaching it disables the button.
  for (int i = 0; i < 10; ++i) Click(tkZoomIn);
  ASSERT_FALSE(Row(tkZoomIn)->Enabled());
  EXPECT_LT(blueness(), 40);
}

// ---- Pointer and keys ----

TEST_F(ToolbarTest, ListKeysOpenTheListOfTheSelectedRow) {
  Open();
  Row(tkChart)->Select();
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    bool Opens;
  };
  const TCase cases[] = {{Qt::Key_F4, Qt::NoModifier, true},   {Qt::Key_F4, Qt::ControlModifier, true},
                         {Qt::Key_Down, Qt::AltModifier, true}, {Qt::Key_Up, Qt::AltModifier, true},
                         {Qt::Key_Down, Qt::NoModifier, false}, {Qt::Key_Up, Qt::NoModifier, false}};
  // Each round starts with an empty log and no open list. Otherwise the flag set by one key would
  // keep the next from opening anything.
  for (const TCase& c : cases) {
    Log.Lists.clear();
    Form->FPopupOpen = false;
    Key(c.Key, c.Modifiers);
    EXPECT_EQ(Log.Lists, c.Opens ? QStringList{tkChart} : QStringList{}) << c.Key;
    EXPECT_EQ(Form->FPopupOpen, c.Opens) << c.Key;
    // Holds for the plain arrow keys too: they open nothing and do not move the selection off the
    // chart row.
    EXPECT_EQ(Toolbar()->Selected(), Row(tkChart));
  }
}

TEST_F(ToolbarTest, ChartKeysActOnlyOnTheChartRow) {
  // The language row is visible only when there is a language besides English. An empty file is
  // enough for that, but it has to exist before Open.
  ASSERT_TRUE(QDir(Folder.path()).mkpath("Languages"));
  ASSERT_TRUE(QFile(Folder.path() + "/Languages/Deutsch.lng").open(QIODevice::WriteOnly));
  Open();
  ASSERT_TRUE(Row(tkLanguage)->Visible());
  for (int key : {int(Qt::Key_Insert), int(Qt::Key_F2), int(Qt::Key_Delete)}) {
    Row(tkLanguage)->Select();
    // Both dialogs are armed before the first key and stay armed for the second. The key must open
    // nothing on the language row and then open its dialog on the chart row.
    TModalAnswer input(Form->InputForm(), nullptr), message(Form->MessageForm(), nullptr);
    Key(key);
    EXPECT_FALSE(input.Answered || message.Answered) << key;
    Row(tkChart)->Select();
    Key(key);
    // Delete asks through the message box, while Insert and F2 use the input box.
    EXPECT_TRUE(key == Qt::Key_Delete ? message.Answered : input.Answered) << key;
  }
  Row(tkLanguage)->Select();
  Key(Qt::Key_F4);
  EXPECT_EQ(Log.Lists, QStringList{tkLanguage});
}

TEST_F(ToolbarTest, LeftClickOnTheChartNameOpensItsList) {
  Open();
  QTest::mouseClick(Toolbar()->viewport(), Qt::LeftButton, {}, Centre(tkChart));
  EXPECT_EQ(Log.Lists, QStringList{tkChart});
  // While a drop-down is open nothing opens again.
  QTest::mouseClick(Toolbar()->viewport(), Qt::LeftButton, {}, Centre(tkChart));
  EXPECT_EQ(Log.Lists, QStringList{tkChart});
}

TEST_F(ToolbarTest, RightClickOnZoomRestoresOneHundred) {
  Open();
  for (int i = 0; i < 10; ++i) Click(tkZoomIn);
  // Checks the starting point: without a zoom at its limit, the restored buttons below would prove
  // nothing.
  ASSERT_FALSE(Row(tkZoomIn)->Enabled());
  QTest::mouseClick(Toolbar()->viewport(), Qt::RightButton, {}, Centre(tkZoom));
  EXPECT_EQ(Form->GannChart->Zoom(), 100);
  EXPECT_TRUE(Row(tkZoomIn)->Enabled());
  EXPECT_TRUE(Row(tkZoomOut)->Enabled());
  EXPECT_EQ(Row(tkZoom)->ValueText(), "100%");
}

// ---- Commands ----

TEST_F(ToolbarTest, ZoomStepsStopAtTheirLimits) {
  Open();
  // Ten clicks already reach the limit, as other tests assert. The eleventh shows that a further
  // step leaves the zoom at 150.
  for (int i = 0; i < 11; ++i) Click(tkZoomIn);
  EXPECT_EQ(Form->GannChart->Zoom(), 150);
  EXPECT_FALSE(Row(tkZoomIn)->Enabled());
  EXPECT_EQ(Row(tkZoom)->ValueText(), "150%");
  // One click more than the 20 steps of 5 from 150 down to 50, again to step past the limit. The
  // first step down also has to enable ZoomIn again.
  for (int i = 0; i < 21; ++i) Click(tkZoomOut);
  EXPECT_EQ(Form->GannChart->Zoom(), 50);
  EXPECT_FALSE(Row(tkZoomOut)->Enabled());
  EXPECT_TRUE(Row(tkZoomIn)->Enabled());
  EXPECT_EQ(Row(tkZoom)->ValueText(), "50%");
}

TEST_F(ToolbarTest, DrawingToolsAndShownTools) {
  Open();
  Click(tkLabel);
  EXPECT_EQ(Form->GannChart->FDrawingTool, dtLabel);
  Click(tkCursor);
  EXPECT_EQ(Form->GannChart->FDrawingTool, dtNone);
  // The state is read first, so the test checks the switch whatever the default is.
  const bool shown = Form->GannChart->ShowTools();
  Click(tkShowTools);
  EXPECT_EQ(Form->GannChart->ShowTools(), !shown);
}

TEST_F(ToolbarTest, FullScreenTwiceRestoresBothContainers) {
  Open();
  // A tool is set before each of the two clicks, because both entering and leaving full screen
  // have to drop it. Without the second one the last check would pass by itself.
  Form->GannChart->FDrawingTool = dtLabel;
  Click(tkFullScreen);
  EXPECT_TRUE(Form->GannChart->FFullScreen);
  EXPECT_TRUE(Form->ToolbarContainer->isHidden());
  EXPECT_TRUE(Form->SidebarContainer->isHidden());
  EXPECT_EQ(Form->GannChart->FDrawingTool, dtNone);
  Form->GannChart->FDrawingTool = dtLine;
  Click(tkFullScreen);
  EXPECT_FALSE(Form->GannChart->FFullScreen);
  EXPECT_FALSE(Form->ToolbarContainer->isHidden());
  EXPECT_FALSE(Form->SidebarContainer->isHidden());
  EXPECT_EQ(Form->GannChart->FDrawingTool, dtNone);
  EXPECT_FALSE(Form->isFullScreen());
}

TEST_F(ToolbarTest, AddingAnExistingNameLoadsItUnchanged) {
  Write("A", "a");
  Write("B", "b");
  Open();
  TModalAnswer answer(Form->InputForm(), [&] {
    EXPECT_EQ(Form->InputForm()->windowTitle(), "Add chart");
    EXPECT_TRUE(Form->InputForm()->edtValue->text().isEmpty());
    // The spaces around the name are dropped before it is compared with the existing charts, so "
    // B " finds B and loads it instead of creating a new one.
    Form->InputForm()->edtValue->setText(" B ");
    Form->InputForm()->btnOK->click();
  });
  Click(tkAddChart);
  // The current chart is saved before the other is loaded, since loading changes the file name
  // that SaveChart writes to.
  EXPECT_EQ(Log.Calls, (QStringList{"Save A", "Load B"}));
  EXPECT_EQ(Read("B"), "b");
  EXPECT_EQ(Read("A"), "saved");
}

TEST_F(ToolbarTest, ADialogOpensWithoutTheHandOfTheHover) {
  Open();
  Hover(Centre(tkAbout));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  TModalAnswer answer(Form->AboutForm(), [] { EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); });
  // A mouse click on the viewport and not Click, so the toolbar handles it with the hover's hand
  // still set. The hand has to be gone by the time the dialog is open.
  QTest::mouseClick(Toolbar()->viewport(), Qt::LeftButton, {}, Centre(tkAbout));
  EXPECT_TRUE(answer.Answered);
}

TEST_F(ToolbarTest, AddingANewNameCreatesItAfterSavingTheCurrent) {
  Write("A", "a");
  Open();
  TModalAnswer answer(Form->InputForm(), [&] {
    Form->InputForm()->edtValue->setText("New");
    Form->InputForm()->btnOK->click();
  });
  Click(tkAddChart);
  // A single creation: the last two entries both come from CreateChart, which loads what it has
  // written.
  EXPECT_EQ(Log.Calls, (QStringList{"Save A", "Create New", "Load New"}));
  EXPECT_EQ(Entries(), (QStringList{"A", "New"}));
  // Cancel changes nothing.
  Log = TLog();
  TModalAnswer cancel(Form->InputForm(), nullptr);
  Click(tkAddChart);
  EXPECT_TRUE(cancel.Answered);
  // Not even the current chart is saved, so saving has to wait until the dialog is confirmed.
  EXPECT_TRUE(Log.Calls.isEmpty());
}

TEST_F(ToolbarTest, DeletingTheOnlyChartLeavesAFreshDefault) {
  Write("Solo", "s");
  Open();
  TModalAnswer answer(Form->MessageForm(), [&] {
    EXPECT_EQ(Form->MessageForm()->lblMessage->text(), "Are you sure you want to delete chart \"Solo\"?");
    Form->MessageForm()->btnOK->click();
  });
  Click(tkDeleteChart);
  EXPECT_FALSE(QFileInfo::exists(Chart("Solo")));
  // "Save Solo" must not appear: writing the deleted chart back would bring its file to life
  // again.
  EXPECT_EQ(Log.Calls, (QStringList{"Create Default", "Load Default"}));
  EXPECT_EQ(Entries(), QStringList{"Default"});
  EXPECT_EQ(Read("Default"), "template");
}

TEST_F(ToolbarTest, DeletingLoadsTheNextChartOrTheOneBeforeTheLast) {
  struct TCase {
    const char* Current;
    const char* Next;
    QStringList Left;
  };
  const TCase cases[] = {{"A", "B", {"B", "C"}}, {"B", "C", {"A", "C"}}, {"C", "B", {"A", "B"}}};
  for (const TCase& c : cases) {
    // Writes all three again in each round, because the round before deleted one of them.
    for (const char* name : {"A", "B", "C"}) Write(name, name);
    Open();
    // Makes the chart current directly through the services. This adds a "Load" to the log, which
    // is why the log is emptied afterwards.
    Form->Services().LoadChart(*Form, c.Current);
    Log = TLog();
    TModalAnswer answer(Form->MessageForm(), [&] { Form->MessageForm()->btnOK->click(); });
    Click(tkDeleteChart);
    EXPECT_FALSE(QFileInfo::exists(Chart(c.Current))) << c.Current;
    EXPECT_EQ(Log.Calls, QStringList{QString("Load ") + c.Next}) << c.Current;  // nothing saved
    EXPECT_EQ(Entries(), c.Left) << c.Current;
    // Each document holds its own name, so an unchanged content shows that the chart moved to was
    // not written over.
    EXPECT_EQ(Read(c.Next), c.Next) << c.Current;
  }
}

TEST_F(ToolbarTest, DeletionCancelledOrFailedChangesNothing) {
  Write("A", "a");
  Write("B", "b");
  Open();
  TModalAnswer cancel(Form->MessageForm(), nullptr);
  Click(tkDeleteChart);
  EXPECT_TRUE(cancel.Answered);
  // The file is gone already: nothing to delete, nothing else happens.
  QFile::remove(Chart("A"));
  TModalAnswer answer(Form->MessageForm(), [&] { Form->MessageForm()->btnOK->click(); });
  Click(tkDeleteChart);
  EXPECT_TRUE(answer.Answered);
  EXPECT_TRUE(Log.Calls.isEmpty());
  // The entries still name A although its file is gone, because a failed deletion does not read
  // the folder again.
  EXPECT_EQ(Entries(), (QStringList{"A", "B"}));
  EXPECT_EQ(Row(tkChart)->ValueText(), "A");

  // A document without write bits stays, for the superuser too.
  Write("A", "a");
  ASSERT_TRUE(QFile::setPermissions(Chart("A"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  TModalAnswer readOnly(Form->MessageForm(), [&] { Form->MessageForm()->btnOK->click(); });
  Click(tkDeleteChart);
  EXPECT_TRUE(readOnly.Answered);
  EXPECT_EQ(Read("A"), "a");
  EXPECT_TRUE(Log.Calls.isEmpty());
  EXPECT_EQ(Entries(), (QStringList{"A", "B"}));
}

// Answers the rename dialog with name and the Copy switch.
std::function<void()> Rename(TMainForm& form, const QString& name, bool copy) {
  // The name and the switch are copied into the returned function, but the window is held by
  // reference and has to live until the dialog is answered.
  return [&form, name, copy] {
    EXPECT_EQ(form.InputForm()->windowTitle(), "Rename chart");
    EXPECT_TRUE(form.InputForm()->tglCopy->isVisible());
    form.InputForm()->edtValue->setText(name);
    form.InputForm()->tglCopy->SetState(copy ? asSwitchOn : asSwitchOff);
    form.InputForm()->btnOK->click();
  };
}

TEST_F(ToolbarTest, RenamingToTheCurrentNameOrAnotherChart) {
  Write("A", "a");
  Write("B", "b");
  Open();
  {
    // The block ends this answer before the next one is set up for the same dialog.
    TModalAnswer answer(Form->InputForm(), Rename(*Form, "A", false));
    Click(tkRenameChart);
    // Confirming the unchanged name does nothing at all, not even a save.
    EXPECT_TRUE(Log.Calls.isEmpty());
    EXPECT_EQ(Read("A"), "a");
  }
  TModalAnswer answer(Form->InputForm(), Rename(*Form, "B", false));
  Click(tkRenameChart);
  // The name of another chart means going to that chart: nothing is renamed, the current one is
  // saved under its old name, and both files stay.
  EXPECT_EQ(Log.Calls, (QStringList{"Save A", "Load B"}));
  EXPECT_EQ(Read("A"), "saved");
  EXPECT_EQ(Read("B"), "b");
}

TEST_F(ToolbarTest, RenamingMovesTheFileAndCopyingKeepsTheSavedOld) {
  Write("A", "a");
  Open();
  {
    TModalAnswer answer(Form->InputForm(), Rename(*Form, "Moved", false));
    Click(tkRenameChart);
  }
  EXPECT_FALSE(QFileInfo::exists(Chart("A")));
  // The text is still "a" and not "saved", so a plain rename moves the file without saving the
  // chart first.
  EXPECT_EQ(Read("Moved"), "a");
  EXPECT_EQ(Form->FChartFileName, Chart("Moved"));
  EXPECT_EQ(Row(tkChart)->ValueText(), "Moved");
  EXPECT_EQ(Entries(), QStringList{"Moved"});

  TModalAnswer answer(Form->InputForm(), Rename(*Form, "Copied", true));
  Click(tkRenameChart);
  // The chart was saved into its own document, which was then copied.
  EXPECT_NE(Read("Moved"), "a");
  EXPECT_EQ(Read("Copied"), Read("Moved"));
  EXPECT_EQ(Form->FChartFileName, Chart("Copied"));
  EXPECT_EQ(Row(tkChart)->ValueText(), "Copied");
  EXPECT_EQ(Entries(), (QStringList{"Copied", "Moved"}));
  EXPECT_TRUE(Log.Errors.isEmpty());
}

TEST_F(ToolbarTest, AFailedRenameReportsAndKeepsTheOldName) {
  struct TCase {
    const char* Name;
    bool Copy;
  };
  // A vanished source for the move; a directory where the copy goes.
  for (const TCase& c : {TCase{"Vanished", false}, TCase{"Blocked", true}}) {
    Write("A", "a");
    Open();
    if (c.Copy)
      ASSERT_TRUE(QDir().mkpath(Chart(c.Name)));
    else
      QFile::remove(Chart("A"));
    // Taken after the fault is in place. The entries come from the row and not from the folder, so
    // they still hold A even when its file has just been removed.
    const QStringList entries = Entries();
    TModalAnswer answer(Form->InputForm(), Rename(*Form, c.Name, c.Copy));
    Click(tkRenameChart);
    // The message names the target in both cases, even where it is the source that is missing.
    EXPECT_EQ(Log.Errors, QStringList{"Unable to write to " + Chart(c.Name)}) << c.Name;
    EXPECT_EQ(Form->FChartFileName, Chart("A")) << c.Name;
    EXPECT_EQ(Row(tkChart)->ValueText(), "A") << c.Name;
    EXPECT_EQ(Entries(), entries) << c.Name;
    if (c.Copy) {
      EXPECT_TRUE(QFileInfo::exists(Chart("A")));  // the old document stays
    }
  }
}

TEST_F(ToolbarTest, ExportWritesThePngAndShowsItsFolder) {
  Write("A", "a");
  Open();
  Click(tkSaveImage);
  EXPECT_TRUE(Log.Errors.isEmpty());
  EXPECT_EQ(Log.Folders, QStringList{Chart("A", ".png")});
  QImage image;
  EXPECT_TRUE(image.load(Chart("A", ".png")));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Where the desktop shows the folder nothing else appears; where no file manager answers,
// a message says where the image was written, in the interface's language, once the
// hourglass is gone.
TEST_F(ToolbarTest, AnExportNoFileManagerShowsSaysWhereTheImageWent) {
  ASSERT_TRUE(QDir(Folder.path()).mkpath("Languages"));
  // Copies the program's own German file, so the expected texts are those of the shipped
  // translation.
  ASSERT_TRUE(QFile::copy(MORVALITH_SOURCE_DIR "/data/Languages/Deutsch.lng",
                          Folder.path() + "/Languages/Deutsch.lng"));
  struct TCase {
    bool Opens;
    const char* Language;
    const char* Title;
    const char* Message;  // %1 the image's path; none when the folder showed
  };
  const TCase cases[] = {
      {true, "English", nullptr, nullptr},
      {false, "English", "Save image", "The image was saved to %1"},
      {false, "Deutsch", "Bild speichern", "Das Bild wurde unter %1 gespeichert"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Language) + (c.Opens ? " opens" : " fails"));
    Write("A", "a");
    // Uses the services that go through the desktop opener, since the plain fake would answer true
    // at once and the box would never appear.
    Open(1000, true);
    Form->LoadLanguage(c.Language);
    TRecordingOpener opener(c.Opens);
    // Installed before the click and kept until after the window is destroyed, so no request from
    // this round reaches the real desktop.
    const TScopedDesktopOpener installed(opener);
    QString title, text;
    // Starts with a value other than the expected one, so the check below can only pass if the box
    // was really seen.
    TMessageKind kind = mkError;
    const QCursor* cursor = nullptr;
    TModalAnswer answer(Form->MessageForm(), [&] {
      title = Form->MessageForm()->windowTitle();
      text = Form->MessageForm()->lblMessage->text();
      kind = Form->MessageForm()->MessageKind;
      cursor = QGuiApplication::overrideCursor();
    });
    Click(tkSaveImage);
    // The result reaches the window later than the click returns, so the box can be judged only
    // after the opener has answered.
    ASSERT_TRUE(opener.WaitForAnswers());
    const QString image = Chart("A", ".png");
    EXPECT_TRUE(QImage(image).width() > 0);
    EXPECT_TRUE(Log.Errors.isEmpty());
    ASSERT_EQ(opener.Urls.size(), 1);
    // The opener gets the folder and not the image, while the message names the image.
    EXPECT_EQ(opener.Urls[0], QUrl::fromLocalFile(Folder.path() + "/Charts"));
    EXPECT_EQ(answer.Answered, c.Message != nullptr);
    if (c.Message != nullptr) {
      EXPECT_EQ(title, QString::fromUtf8(c.Title));
      EXPECT_EQ(text, QString::fromUtf8(c.Message).arg(image));
      EXPECT_EQ(kind, mkInformation);
      EXPECT_EQ(cursor, nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Form.reset();
    QFile::remove(image);
  }
}

// The about box's links, opened from the toolbar: one no program takes is named in the
// window's own message, over the window, in the interface's language.
TEST_F(ToolbarTest, AnAboutLinkNoProgramOpensIsNamedInTheWindowsMessage) {
  Open();
  TRecordingOpener opener(false);
  const TScopedDesktopOpener installed(opener);
  TAboutForm* about = Form->AboutForm();
  QString title, text, cancel;
  QPoint messageCentre;
  TModalAnswer message(Form->MessageForm(), [&] {
    title = Form->MessageForm()->windowTitle();
    text = Form->MessageForm()->lblMessage->text();
    cancel = Form->MessageForm()->btnCancel->text();
    messageCentre = Form->MessageForm()->frameGeometry().center();
  });
  // The two dialogs nest. This action runs while the about box is open, its click makes the opener
  // fail, and the message armed above then appears over the box.
  TModalAnswer answer(about, [&] {
    QTest::mouseClick(about->lblEmail, Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_TRUE(opener.WaitForAnswers());
  });
  Click(tkAbout);
  ASSERT_TRUE(answer.Answered);
  EXPECT_TRUE(message.Answered);
  ASSERT_EQ(opener.Urls.size(), 1);
  EXPECT_EQ(opener.Urls[0].scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(title, QStringLiteral("About"));
  EXPECT_EQ(text, QStringLiteral("Unable to open mail@morvalith.example"));
  EXPECT_EQ(cancel, QStringLiteral("Cancel"));
  // Two centres rarely fall on the same pixel when the sizes differ by an odd number, so a
  // distance of 2 in all is allowed.
  EXPECT_LE((messageCentre - Form->frameGeometry().center()).manhattanLength(), 2);
}

// A folder in the way, an earlier image that is read-only (for the superuser too), a full
// disk: nothing is shown, and an earlier image keeps every byte.
TEST_F(ToolbarTest, AFailedExportReportsAndOpensNothing) {
  enum TFault { InTheWay, ReadOnlyImage, DiskFull };
  for (TFault fault : {InTheWay, ReadOnlyImage, DiskFull}) {
    SCOPED_TRACE(int(fault));
    Write("A", "a");
    Open();
    const QString image = Chart("A", ".png");
    if (fault == InTheWay) {
      // A folder with the image's own name, so no file can be written there.
      ASSERT_TRUE(QDir().mkpath(image));
    } else {
      QFile file(image);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("earlier");
    }
    if (fault == ReadOnlyImage) {
      ASSERT_TRUE(QFile::setPermissions(image, QFile::ReadOwner | QFile::ReadGroup));
    }
    {
      // Optional because only the full disk needs the limit. It ends with this block, before the
      // checks and the clean-up touch the disk again.
      std::optional<TFileSizeLimit> limit;
      if (fault == DiskFull) limit.emplace(100);
      Click(tkSaveImage);
    }
    EXPECT_EQ(Log.Errors, QStringList{"Unable to write to " + image});
    EXPECT_TRUE(Log.Folders.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    if (fault == InTheWay) {
      EXPECT_TRUE(QFileInfo(image).isDir());
      // Hidden files are listed too, so a leftover of the failed write would show up. The folder
      // in the way is not a file and does not count.
      EXPECT_EQ(QDir(Folder.path() + "/Charts").entryList(QDir::Files | QDir::Hidden), QStringList{"A.chr"});
      QDir(image).removeRecursively();
    } else {
      // The content set up above has to survive, so a failed export must not have emptied the old
      // image first.
      EXPECT_EQ(Read("A", ".png"), "earlier");
      EXPECT_EQ(QDir(Folder.path() + "/Charts").entryList(QDir::Files | QDir::Hidden),
                (QStringList{"A.chr", "A.png"}));
      // Gives the write permission back before removing the file, so the next round starts without
      // an image.
      QFile::setPermissions(image, QFile::ReadOwner | QFile::WriteOwner);
      QFile::remove(image);
    }
    Form.reset();
  }
}

TEST_F(ToolbarTest, ConfirmedConnectionSettingsRefetchTickersNotNone) {
  Open();
  Form->GannChart->FRadix.Ticker = "None";
  Form->GannChart->FTransit.Ticker = "SPX";
  Proxy.Server = "old";
  TConnectionSettingsForm* form = Form->ConnectionSettingsForm();
  {
    // A cancelled dialog first: neither the settings nor the quotes may change. The block ends
    // this answer before the confirming one is set up.
    TModalAnswer cancel(form, nullptr);
    Click(tkConnectionSettings);
    EXPECT_TRUE(cancel.Answered);
  }
  EXPECT_TRUE(Log.Quotes.isEmpty());
  EXPECT_EQ(Proxy.Server, "old");
  TModalAnswer answer(form, [&] {
    EXPECT_EQ(form->windowTitle(), "Connection settings");
    EXPECT_EQ(form->edtProxyServer->text(), "old");
    // Flips the switch. UseProxy is expected to be true afterwards, so it counts on the reset in
    // SetUp having left it off.
    form->tglUseProxy->Click();
    form->cbxProxyType->setCurrentIndex(1);
    form->edtProxyServer->setText("proxy.example");
    form->edtProxyPort->setText("1080");
    form->btnOK->click();
  });
  Click(tkConnectionSettings);
  // Of the two cosmograms only the transit has a real ticker. "None" stands for no ticker and is
  // passed over.
  EXPECT_EQ(Log.Quotes, QStringList{"SPX"});
  EXPECT_TRUE(Proxy.UseProxy);
  EXPECT_EQ(Proxy.ProxyType, 1);
  EXPECT_EQ(Proxy.Server, "proxy.example");
  EXPECT_EQ(Proxy.Port, "1080");
}

TEST_F(ToolbarTest, AboutShowsTheVersion) {
  Open();
  TModalAnswer answer(Form->AboutForm(), [&] {
    EXPECT_EQ(Form->AboutForm()->windowTitle(), tkAbout);
    EXPECT_EQ(Form->AboutForm()->lblVersion->text(), "Version: 8.3");
  });
  Click(tkAbout);
  EXPECT_TRUE(answer.Answered);
}

TEST_F(ToolbarTest, CaptionsAndHintsFollowTheLanguage) {
  ASSERT_TRUE(QDir(Folder.path()).mkpath("Languages"));
  ASSERT_TRUE(QFile::copy(MORVALITH_SOURCE_DIR "/data/Languages/Deutsch.lng", Folder.path() + "/Languages/Deutsch.lng"));
  Open();
  Form->LoadLanguage("Deutsch");
  EXPECT_EQ(Row(tkAddChart)->Caption(), "Hinzufügen");
  // The button holds its icon and the caption "Add", not the hint "Add chart".
  EXPECT_EQ(Row(tkAddChart)->ButtonWidth(), QFontMetrics(Toolbar()->font()).horizontalAdvance("Hinzufügen") + 22);
  struct TCase {
    const char* Key;
    const char* Hint;
  };
  Form->GannChart->SetShowTools(true);
  for (const TCase& c : {TCase{tkZoomIn, "Vergrößern"}, TCase{tkSaveImage, "Bild speichern"},
                         TCase{tkAddChart, "Chart hinzufügen"}, TCase{tkShowTools, "Werkzeuge ausblenden"}}) {
    Hover(Centre(c.Key));
    EXPECT_EQ(Form->FHintText, QString::fromUtf8(c.Hint)) << c.Key;
  }
  // The wider AddChart pushes the next button right.
  EXPECT_EQ(Toolbar()->ItemRect(Row(tkDeleteChart)->Index()).left(),
            Toolbar()->ItemRect(Row(tkAddChart)->Index()).right() + 1);
  // Going back has to restore both caption and width, so a longer language leaves nothing behind.
  Form->LoadLanguage("English");
  EXPECT_EQ(Row(tkAddChart)->Caption(), "Add");
  EXPECT_EQ(Row(tkAddChart)->ButtonWidth(), QFontMetrics(Toolbar()->font()).horizontalAdvance("Add") + 22);
}

}  // namespace

namespace {

// The program's own services: the rows come at start-up, and the toolbar's lists open
// in the window's list drop-down, a picker staying pressed until the list closes.
TEST(ToolbarDefaultServicesTest, RowsAreAddedAndListsOpenInTheDropDown) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TMainForm form(std::make_unique<TNoDocumentServices>(), folder.path() + "/");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The window alone adds the rows here, with no chart document present, so each key of the table
  // has to be found.
  for (const TToolbarRow& row : ToolbarRows()) EXPECT_NE(form.FToolbar->Items(row.Key), nullptr) << row.Key;
  EXPECT_EQ(form.FToolbar->Items(tkAddChart)->Caption(), "Add");
  TPropItem* lines = form.FToolbar->Items(tkLines);
  form.ToolbarButtonClick(form.FToolbar, lines);
  EXPECT_TRUE(form.FPopupOpen);
  EXPECT_TRUE(lines->Expanded());
  // Closing the list has to do both things the fixture tests do by hand with the fake: clear the
  // popup flag and collapse the picker.
  form.CloseDropDowns();
  EXPECT_FALSE(form.FPopupOpen);
  EXPECT_FALSE(lines->Expanded());
  // The narrow button beside the chart name opens the list of the chart row, so that row becomes
  // the selected one and not the button's.
  form.ToolbarButtonClick(form.FToolbar, form.FToolbar->Items(tkChartOpenList));
  EXPECT_TRUE(form.FPopupOpen);
  EXPECT_EQ(form.FToolbar->Selected(), form.FToolbar->Items(tkChart));
  form.CloseDropDowns();
  EXPECT_FALSE(form.FPopupOpen);
}

}  // namespace
