#include <QImage>
#include <gtest/gtest.h>
#include <memory>

#include "chart/GannChart.h"
#include "documents/ChartSections.h"
#include "platform/Xml.h"

namespace {

QString Units(const QString& text) {
  QString units;
  for (const QChar c : text) units += QString::number(c.unicode(), 16) + u' ';
  return units;
}

// The drawings written into a document and read back from its bytes, as a save and the
// next load see them.
TDrawings SavedAndReloaded(const TDrawings& drawings) {
  TXmlDocument saved;
  WriteDrawings(saved.CreateRoot(QStringLiteral("Drawings")), drawings);
  TXmlDocument reread;
  QString error;
  EXPECT_TRUE(reread.LoadFromBytes(saved.WriteToBytes(), &error)) << error.toStdString();
  return ReadDrawings(reread.Root());
}

const QString& LabelText(const TDrawings& drawings, size_t i) {
  return dynamic_cast<const TLabelObject&>(*drawings.at(i)).Text;
}

// A label takes no character a document cannot hold, so a save and a load give it back
// as it was; tabs and line breaks stay.
TEST(LabelText, KeepsWhatADocumentHolds) {
  struct Case {
    const char16_t* typed;
    const char16_t* kept;
  };
  const Case cases[] = {
      {u"plain", u"plain"},
      {u"a\x0001" u"b\x001B[0m", u"ab[0m"},
      {u"\x0008x\x000B\x000C\x001F", u"x"},
      {u"tab\there\r\nline\nand\rmore", u"tab\there\r\nline\nand\rmore"},
      {u"x\xFFFEy\xFFFFz\xFFFD", u"xyz\xFFFD"},
      {u"\x007F\x0085\x009F\xFDD0", u"\x007F\x0085\x009F\xFDD0"},
      {u"a\xD800" u"b\xDC00" u"c\xDC00\xD800", u"abc"},
      {u"\U0001F319 \U0010FFFF", u"\U0001F319 \U0010FFFF"},
      {u"\xD83D", u""},
      {u"\xFEFF" u"ab", u"\xFEFF" u"ab"},
      {u"\xFEFF\xFEFF", u"\xFEFF\xFEFF"},
  };
  TDrawings drawings;
  for (const Case& c : cases)
    drawings.push_back(std::make_unique<TLabelObject>(QString::fromUtf16(c.typed), TPoint{1, 2}, false));
  const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  drawings.push_back(std::make_unique<TLabelObject>(withNul, TPoint{1, 2}, false));
  const TDrawings reloaded = SavedAndReloaded(drawings);
  EXPECT_EQ(LabelText(drawings, std::size(cases)), QStringLiteral("ab"));
  EXPECT_EQ(LabelText(reloaded, std::size(cases)), QStringLiteral("ab"));
  ASSERT_EQ(reloaded.size(), drawings.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QString kept = QString::fromUtf16(cases[i].kept);
    EXPECT_EQ(LabelText(drawings, i), kept) << Units(LabelText(drawings, i)).toStdString();
    EXPECT_EQ(LabelText(reloaded, i), kept) << Units(LabelText(reloaded, i)).toStdString();
  }
}

// A document may spell what it cannot hold as character references, or hold control bytes
// themselves: the loaded label leaves them out, as its next save would.
TEST(LabelText, LoadedLabelsLeaveOutWhatADocumentCannotHold) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromBytes(
      "<Drawings>"
      "<Label Text=\"a&#1;b&#x1B;c&#xFFFE;d&#xffff;e&#9;f&#13;&#10;g\x01h\x1f\"><Position/></Label>"
      "</Drawings>"));
  const TDrawings loaded = ReadDrawings(doc.Root());
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(LabelText(loaded, 0), QStringLiteral("abcde\tf\r\ngh"));
  EXPECT_EQ(LabelText(SavedAndReloaded(loaded), 0), LabelText(loaded, 0));
}

// What the chart draws of a label with such characters is what it draws after a save
// and a load.
TEST(LabelText, ADrawnLabelDrawsTheSameAfterASave) {
  const auto render = [](TGannChart& chart) {
    chart.FShowLayout = false;
    chart.FShowProtractor = false;
    chart.FShowChronometer = false;
    chart.FShowTriangle = false;
    chart.FShowSquare = false;
    chart.resize(300, 200);
    chart.LayoutCells(300, 200, 100, false);
    return chart.RenderImage(300, 200, 0, 0, 100, false, false, false, false);
  };
  TGannChart typed;
  typed.FDrawings.push_back(std::make_unique<TLabelObject>(
      QString::fromUtf16(u"\x0001Moon\x001B\xFFFE 5\x0007\r\nx\xD800y"), TPoint{0, 0}, false));
  const QImage before = render(typed);
  TGannChart reopened;
  reopened.FDrawings = SavedAndReloaded(typed.FDrawings);
  ASSERT_EQ(reopened.FDrawings.size(), 1u);
  EXPECT_EQ(LabelText(reopened.FDrawings, 0), QStringLiteral("Moon 5\r\nxy"));
  const QImage after = render(reopened);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_TRUE(before == after);
  int inked = 0;  // the label is drawn at all
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) inked += before.pixel(x, y) != before.pixel(0, 0);
  EXPECT_GT(inked, 100);
}

}  // namespace
