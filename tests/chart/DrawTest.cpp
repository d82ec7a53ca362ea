#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "ScriptLines.h"
#include "TextHistory.h"
#include "chart/render/Draw.h"
#include "chart/render/TextOutlines.h"
#include "tests/OutlineCaching.h"

namespace {

constexpr TColor kBlack = 0xFF000000;

bool Near(QPointF a, QPointF b, qreal tolerance = 1e-6) {
  return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

std::string Text(QPointF p) {
  return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

QPointF StartOf(const QPainterPath& path) { return path.elementAt(0); }

// A white canvas with an antialiased painter, as the renderer uses.
struct TCanvas {
  QImage Image{100, 100, QImage::Format_ARGB32_Premultiplied};
  TCanvas() { Image.fill(Qt::white); }
  bool Inked(int x, int y) const { return qGray(Image.pixel(x, y)) < 128; }
  bool Blank(int x, int y) const { return Image.pixel(x, y) == qRgb(255, 255, 255); }
};

struct TPaint : QPainter {
  explicit TPaint(TCanvas& canvas) : QPainter(&canvas.Image) { setRenderHint(Antialiasing); }
};

// ---- Arcs -------------------------------------------------------------------------------

TEST(DrawArcTest, AnglesRunClockwiseOnTheScreen) {
  const QRectF circle(10, 10, 80, 80);  // centre (50, 50), radius 40
  struct Case {
    qreal start, sweep;
    QPointF from, to;
  };
  for (const Case& c : {Case{0, 90, {90, 50}, {50, 90}},      // right, then down to the bottom
                        Case{0, -90, {90, 50}, {50, 10}},     // counter-clockwise: up to the top
                        Case{180, 90, {10, 50}, {50, 10}},    // left, then up
                        Case{270, 180, {50, 10}, {50, 90}},   // top, over the right side
                        Case{-90, 90, {50, 10}, {90, 50}},    // negative start is the same ray
                        Case{450, -45, {50, 90}, {50 + 40 * std::cos(M_PI / 4), 50 + 40 * std::sin(M_PI / 4)}}}) {
    const QPainterPath arc = ArcPath(circle, c.start, c.sweep);
    EXPECT_TRUE(Near(StartOf(arc), c.from, 1e-4)) << c.start << " " << c.sweep << " " << Text(StartOf(arc));
    EXPECT_TRUE(Near(arc.currentPosition(), c.to, 1e-4))
        << c.start << " " << c.sweep << " " << Text(arc.currentPosition());
  }
  // A clockwise quarter from 0 passes through the lower right, not the upper right.
  const QPainterPath quarter = ArcPath(circle, 0, 90);
  const QPointF middle = quarter.pointAtPercent(0.5);
  EXPECT_GT(middle.x(), 50);
  EXPECT_GT(middle.y(), 50);
}

TEST(DrawArcTest, EllipticArcsEndOnTheRayOfTheirAngle) {
  // A wide ellipse, where the parametric angle of Qt's arcs and the ray angle differ by
  // up to 22 degrees. Qt's Bezier arcs end within a few hundredths of a pixel.
  const QRectF box(0, 0, 100, 40);
  for (qreal end : {30.0, 45.0, 100.0, 210.0, 333.0}) {
    const QPainterPath arc = ArcPath(box, 0, end);
    const QPointF p = arc.currentPosition() - box.center();
    EXPECT_NEAR(std::atan2(p.y(), p.x()), std::remainder(end * M_PI / 180, 2 * M_PI), 1e-3) << end;
    EXPECT_TRUE(Near(arc.currentPosition(), EllipsePoint(box, end), 0.03)) << end;
    const QPointF q = EllipsePoint(box, end) - box.center();
    EXPECT_NEAR(std::pow(q.x() / 50, 2) + std::pow(q.y() / 20, 2), 1, 1e-9) << end;
    EXPECT_NEAR(std::atan2(q.y(), q.x()), std::remainder(end * M_PI / 180, 2 * M_PI), 1e-9) << end;
  }
}

TEST(DrawArcTest, SweepsBeyondATurnDrawOneTurn) {
  const QRectF circle(0, 0, 20, 20);
  for (qreal sweep : {360.0, 720.0, -1e9}) {
    const QPainterPath arc = ArcPath(circle, 30, sweep);
    EXPECT_TRUE(Near(StartOf(arc), arc.currentPosition(), 0.01)) << sweep;
    EXPECT_NEAR(arc.length(), 2 * M_PI * 10, 0.15) << sweep;
  }
  EXPECT_TRUE(ArcPath(circle, 0, std::nan("")).isEmpty());
  EXPECT_TRUE(ArcPath(circle, INFINITY, 10).isEmpty());
}

TEST(DrawPathTest, FiguresJoinTheirSegmentsAndStartWhereTold) {
  // The panel shape: an edge, two corner arcs, closed: one figure.
  TPathBuilder panel;
  panel.Reset();
  panel.StartFigure();
  panel.AddLine({100, 0}, {0, 0});
  panel.AddArc(QRectF(0, 20, 30, 30), 180, -90);
  panel.AddArc(QRectF(70, 20, 30, 30), 90, -90);
  panel.CloseFigure();
  EXPECT_EQ(panel.Path().toSubpathPolygons().size(), 1);
  EXPECT_EQ(panel.Path().boundingRect(), QRectF(0, 0, 100, 50));

  // An arc that opens a figure starts on its own first point, not at the origin.
  TPathBuilder tag;
  tag.Reset();
  tag.AddArc(QRectF(50, 50, 10, 5), 180, 180);
  EXPECT_TRUE(Near(StartOf(tag.Path()), {50, 52.5}));
  EXPECT_GE(tag.Path().boundingRect().left(), 50);

  // StartFigure and closed shapes separate figures; the ring fills only between circles.
  TPathBuilder ring;
  ring.Reset();
  ring.AddEllipse(QRectF(0, 0, 40, 40));
  ring.AddEllipse(QRectF(5, 5, 30, 30));
  ring.StartFigure();
  ring.AddLine({100, 100}, {110, 100});
  EXPECT_EQ(ring.Path().toSubpathPolygons().size(), 3);
  EXPECT_TRUE(ring.Path().contains(QPointF(2, 20)));
  EXPECT_FALSE(ring.Path().contains(QPointF(20, 20)));
}

TEST(DrawPathTest, RotationAboutAPointTurnsClockwise) {
  const QTransform t = RotationAbout({10, 10}, 90);
  EXPECT_TRUE(Near(t.map(QPointF(20, 10)), {10, 20}, 1e-9));
  EXPECT_TRUE(Near(t.map(QPointF(10, 10)), {10, 10}, 1e-9));
}

// ---- Pens and caps --------------------------------------------------------------------

TEST(DrawPenTest, FlatCapsStopAtTheEndPoint) {
  TCanvas canvas;
  {
    TPaint painter(canvas);
    DrawLine(painter, ChartPen(kBlack, 5), {10.0, 50.0}, {30.0, 50.0});
  }
  EXPECT_TRUE(canvas.Inked(10, 50));
  EXPECT_TRUE(canvas.Inked(29, 50));
  // A square cap would reach x 32.5 and a round one 32.5 on the axis.
  for (int x : {30, 31, 32, 9, 8}) EXPECT_TRUE(canvas.Blank(x, 50)) << x;
}

TEST(DrawPenTest, DashesAreMeasuredInPenWidthsWithoutCaps) {
  TCanvas canvas;
  {
    TPaint painter(canvas);
    QPen pen = ChartPen(kBlack, 3);
    SetDashPattern(pen, {5, 2});  // 15 px dash, 6 px gap
    DrawLine(painter, pen, {0.0, 50.5}, {100.0, 50.5});
  }
  for (int x : {0, 14, 21, 35}) EXPECT_TRUE(canvas.Inked(x, 50)) << x;
  for (int x : {15, 16, 20, 36, 41}) EXPECT_TRUE(canvas.Blank(x, 50)) << x;
}

TEST(DrawPenTest, LineStylesSetWidthAlphaAndPattern) {
  struct Case {
    TLineStyle style;
    qreal width;
    int alpha;
    QList<qreal> pattern;  // empty: solid
  };
  for (const Case& c : {Case{asDash, 1, 255, {7, 3}}, Case{asLine, 1, 255, {}},
                        Case{asBoldDash, 3, 150, {5, 2}}, Case{asBoldLine, 3, 150, {}}}) {
    QPen pen = ChartPen(0x00FFFFFF);
    SetDashPattern(pen, {1, 1});  // whatever the pen carried before
    SetLineStyle(pen, c.style, 0xFF1020F0);
    EXPECT_EQ(pen.widthF(), c.width) << int(c.style);
    EXPECT_EQ(pen.color(), QColor(0x10, 0x20, 0xF0, c.alpha)) << int(c.style);
    if (c.pattern.isEmpty()) {
      EXPECT_EQ(pen.style(), Qt::SolidLine) << int(c.style);
    } else {
      EXPECT_EQ(pen.style(), Qt::CustomDashLine) << int(c.style);
      EXPECT_EQ(pen.dashPattern(), c.pattern) << int(c.style);
    }
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap) << int(c.style);
  }
}

TEST(DrawCapTest, FilledHeadEndsSharpAtTheLineEnd) {
  TChartPen pen = ChartPen(kBlack, 3);
  pen.EndCap = FilledArrowCap;  // 12 px long, 12 px wide at 3 px
  QPainterPath line;
  line.moveTo(10, 50);
  line.lineTo(90, 50);
  const QPainterPath outline = StrokeOutline(pen, line);
  EXPECT_NEAR(outline.boundingRect().right(), 90, 1e-6);
  EXPECT_NEAR(outline.boundingRect().top(), 44, 1e-6);
  EXPECT_NEAR(outline.boundingRect().bottom(), 56, 1e-6);
  EXPECT_TRUE(outline.contains(QPointF(89.5, 50)));
  EXPECT_TRUE(outline.contains(QPointF(78.2, 55.8)));  // a base corner
  // Near the tip the head is narrower than the line: the line does not poke through.
  EXPECT_FALSE(outline.contains(QPointF(89, 51.2)));
  EXPECT_TRUE(outline.contains(QPointF(40, 51.2)));

  TCanvas canvas;
  {
    TPaint painter(canvas);
    StrokePath(painter, pen, line);
  }
  EXPECT_TRUE(canvas.Inked(88, 50));
  EXPECT_TRUE(canvas.Inked(80, 54));
  for (int x : {90, 91, 92}) EXPECT_TRUE(canvas.Blank(x, 50)) << x;
}

TEST(DrawCapTest, OpenHeadIsAChevronOverTheWholeLine) {
  TChartPen pen = ChartPen(kBlack, 1);
  pen.StartCap = OpenArrowCap;  // 7 x 7 px at 1 px
  pen.EndCap = OpenArrowCap;
  QPainterPath line;
  line.moveTo(20, 50);
  line.lineTo(80, 50);
  const QPainterPath outline = StrokeOutline(pen, line);
  const QRectF bounds = outline.boundingRect();
  EXPECT_NEAR(bounds.top(), 46.5 - 0.5, 0.6);  // base corners 3.5 px off the line
  EXPECT_NEAR(bounds.bottom(), 53.5 + 0.5, 0.6);
  EXPECT_LE(bounds.right(), 80.6);
  EXPECT_GE(bounds.left(), 19.4);
  EXPECT_TRUE(outline.contains(QPointF(79.8, 50)));   // the line runs to the tip
  EXPECT_TRUE(outline.contains(QPointF(76.5, 51.75)));  // on the lower arm of the end head
  EXPECT_TRUE(outline.contains(QPointF(23.5, 48.25)));  // on the upper arm of the start head
  EXPECT_FALSE(outline.contains(QPointF(76.5, 50.9)));  // an open head is hollow
}

TEST(DrawCapTest, HeadOnAnArcSitsOnTheCurveAtItsEnd) {
  TChartPen pen = ChartPen(kBlack, 1);
  pen.EndCap = OpenArrowCap;
  const QRectF circle(10, 10, 80, 80);
  const QPainterPath arc = ArcPath(circle, 0, 90);  // ends at the bottom, travelling left
  const QPainterPath outline = StrokeOutline(pen, arc);
  // The tip is at the bottom point; the head trails back to the right along the curve.
  EXPECT_TRUE(outline.contains(QPointF(50.3, 90)));
  EXPECT_GE(outline.boundingRect().left(), 49.3);
  EXPECT_TRUE(outline.contains(EllipsePoint(circle, 80)));  // the arc itself, 7 px back

  // Without caps the outline is the plain stroke.
  EXPECT_EQ(StrokeOutline(ChartPen(kBlack, 1), arc).boundingRect().left(),
            QPainterPathStroker(ChartPen(kBlack, 1)).createStroke(arc).boundingRect().left());
}

TEST(DrawCapTest, TranslucentLineAndHeadAreFilledOnce) {
  TChartPen pen = ChartPen(0x80000000, 3);
  pen.EndCap = FilledArrowCap;
  TCanvas canvas;
  {
    TPaint painter(canvas);
    StrokePath(painter, pen, [] {
      QPainterPath p;
      p.moveTo(10, 50.5);
      p.lineTo(90, 50.5);
      return p;
    }());
  }
  // Where the line meets the head's base the alpha is not doubled.
  EXPECT_EQ(canvas.Image.pixel(78, 50), canvas.Image.pixel(50, 50));
  EXPECT_EQ(canvas.Image.pixel(81, 50), canvas.Image.pixel(50, 50));
}

TEST(DrawCapTest, DegenerateStrokesDrawNoHead) {
  TChartPen pen = ChartPen(kBlack, 3);
  pen.StartCap = FilledArrowCap;
  pen.EndCap = OpenArrowCap;
  QPainterPath dot;
  dot.moveTo(30, 30);
  dot.lineTo(30, 30);
  EXPECT_TRUE(StrokeOutline(pen, dot).boundingRect().isEmpty());
  EXPECT_TRUE(ArrowHeadPath(FilledArrowCap, 1, {5, 5}, {5, 5}).isEmpty());
  // A line shorter than its head still gets a head pointing its way.
  QPainterPath shortLine;
  shortLine.moveTo(50, 50);
  shortLine.lineTo(52, 50);
  pen.StartCap.reset();
  EXPECT_NEAR(StrokeOutline(pen, shortLine).boundingRect().left(), 52 - 21, 1.6);
}

// ---- Text -------------------------------------------------------------------------------

TEST(DrawTextTest, LinesBreakAtEveryLineBreak) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  for (const Case& c : {Case{"", {}}, Case{"12", {"12"}}, Case{"12\r\n", {"12"}},
                        Case{"12\r\n\r\n", {"12", ""}}, Case{"\r\n12\r\n\r\n", {"", "12", ""}},
                        Case{"\r\n7.5", {"", "7.5"}}, Case{"a\n\rb", {"a", "b"}},
                        Case{"a\nb\rc", {"a", "b", "c"}}, Case{"a\r\rb", {"a", "", "b"}},
                        Case{"\r\n", {""}}}) {
    EXPECT_EQ(TextLines(QString::fromLatin1(c.text)), c.lines) << c.text;
  }
}

TEST(DrawTextTest, GlyphOutlinesAreCentredOnTheOrigin) {
  const QString family = QStringLiteral("Tahoma");
  QPainterPath one;
  AddCentredText(one, QStringLiteral("HH"), family, 10, false, {100, 50});
  ASSERT_FALSE(one.isEmpty());
  const QRectF box = one.boundingRect();
  EXPECT_NEAR(box.center().x(), 100, 0.3);
  EXPECT_NEAR(box.height(), 10 * 0.727, 0.2);  // cap height of a 10 px Tahoma
  // The line box (Tahoma's cell ascent 2049 and descent 423 of 2048 units) is centred on
  // the origin, so the baseline lies 3.97 px below it.
  EXPECT_NEAR(box.bottom(), 50 + 10 * (2049.0 - 423.0) / 2048 / 2, 0.05);

  // Two equal lines sit one line pitch apart, centred as a block like the single line.
  QPainterPath two;
  AddCentredText(two, QStringLiteral("HH\r\nHH"), family, 10, false, {100, 50});
  const QRectF pair = two.boundingRect();
  EXPECT_NEAR(pair.center().y(), box.center().y(), 0.05);
  const qreal pitch = MeasureCentredText(QStringLiteral("HH"), family, 10, false).height();
  EXPECT_NEAR(pitch, 10 * 2472.0 / 2048, 1e-9);
  EXPECT_NEAR(pair.height() - box.height(), pitch, 0.05);

  // A trailing line break adds no line; an empty leading line moves the text down.
  QPainterPath trailing;
  AddCentredText(trailing, QStringLiteral("HH\r\n"), family, 10, false, {100, 50});
  EXPECT_EQ(trailing.boundingRect(), box);
  QPainterPath leading;
  AddCentredText(leading, QStringLiteral("\r\nHH"), family, 10, false, {100, 50});
  EXPECT_NEAR(leading.boundingRect().center().y() - box.center().y(), pitch / 2, 0.05);

  // Outlines scale with the em size, bold is wider.
  QPainterPath big;
  AddCentredText(big, QStringLiteral("HH"), family, 20, false, {100, 50});
  EXPECT_NEAR(big.boundingRect().width(), 2 * box.width(), 0.05);
  EXPECT_GT(MeasureCentredText(QStringLiteral("HH"), family, 10, true).width(),
            MeasureCentredText(QStringLiteral("HH"), family, 10, false).width());
  EXPECT_EQ(MeasureCentredText(QStringLiteral("a\r\nbb\r\nc"), family, 10, false).height(), 3 * pitch);
}

// Whether two paths hold the same elements, bit for bit.
bool SameElements(const QPainterPath& a, const QPainterPath& b) {
  if (a.elementCount() != b.elementCount()) return false;
  for (int i = 0; i < a.elementCount(); ++i) {
    const QPainterPath::Element e = a.elementAt(i);
    const QPainterPath::Element f = b.elementAt(i);
    if (e.type != f.type || std::memcmp(&e.x, &f.x, sizeof e.x) != 0 ||
        std::memcmp(&e.y, &f.y, sizeof e.y) != 0)
      return false;
  }
  return true;
}

struct TTextCase {
  const char* Text;
  const char* Family;
  bool Bold;
};

// Cell numbers, dates, captions of two lines, a drawing's label, letters beyond Latin,
// kerned pairs.
const TTextCase kTextCases[] = {
    {"0123456789", "Tahoma", false},        {"-17.25", "Tahoma", true},
    {"05.01.2024\r\n12:30", "Tahoma", false}, {"Jan 12\r\nMoon", "Tahoma", true},
    {"Top\r\nline two", "Comic Sans MS", false}, {"far 0.5", "Comic Sans MS", true},
    {"\u041b\u0443\u043d\u0430 7", "Tahoma", false}, {"AV Wa 1/4", "Tahoma", false},
    {"\u2609 \u263D 5", "Tahoma", false}};  // glyphs of a fallback face

std::vector<QPainterPath> CentredTexts(qreal emSize, QPointF origin) {
  std::vector<QPainterPath> paths;
  for (const TTextCase& c : kTextCases) {
    QPainterPath path;
    AddCentredText(path, QString::fromUtf8(c.Text), QString::fromLatin1(c.Family), emSize, c.Bold,
                   origin);
    paths.push_back(path);
  }
  return paths;
}

QFont OutlineSizeFont(const TTextCase& c) {
  QFont font(QString::fromLatin1(c.Family));
  font.setPixelSize(256);
  font.setBold(c.Bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// At the outline size a line is the one QPainterPath::addText lays out at the same place on
// a thread that has drawn no text: the same glyphs, at the same places, to the last bit.
TEST(DrawTextTest, OutlinesAreQtsOwnOnAThreadThatHasDrawnNothing) {
  const TOutlineCaching off(false);
  std::thread([] {
    for (const TTextCase& c : kTextCases) {
      const QString text = QString::fromUtf8(c.Text);
      const QString line = TextLines(text).first();
      if (line != text) continue;  // one line: its place on the baseline is the block's
      QPainterPath ours;
      AddCentredText(ours, line, QString::fromLatin1(c.Family), 256, c.Bold, {0, 0});
      ASSERT_FALSE(ours.isEmpty()) << c.Text;
      const QFont font = OutlineSizeFont(c);
      const qreal left = -QFontMetricsF(font).horizontalAdvance(line) / 2;
      QPainterPath onBaseline;
      onBaseline.addText(QPointF(left, 0), font, line);
      ASSERT_EQ(ours.elementCount(), onBaseline.elementCount()) << c.Text;
      // The first element is a glyph's first point: the two differ by the baseline alone.
      const qreal baseline = ours.elementAt(0).y - onBaseline.elementAt(0).y;
      QPainterPath qts;
      qts.addText(QPointF(left, baseline), font, line);
      EXPECT_TRUE(SameElements(ours, qts)) << c.Text << " " << c.Family;
    }
  }).join();
}

// Qt's own outlines move once a thread has drawn text off the pixel grid; the chart's do
// not: they are those of a thread that has drawn nothing, whatever it drew before.
TEST(DrawTextTest, OutlinesDoNotDependOnTextDrawnBefore) {
  const TOutlineCaching off(false);
  const QPointF origin(100.3, 50.7);
  std::vector<QPainterPath> fresh;
  std::thread([&] { fresh = CentredTexts(9, origin); }).join();
  std::thread([&] {
    // The faces' advances are known before the text is drawn, as after any frame.
    const std::vector<QPainterPath> before = CentredTexts(9, origin);
    const QFont font = OutlineSizeFont(kTextCases[0]);
    QPainterPath qtsBefore;
    qtsBefore.addText(QPointF(0, 0), font, QStringLiteral("0123"));
    DrawTextOffThePixelGrid();
    QPainterPath qtsAfter;
    qtsAfter.addText(QPointF(0, 0), font, QStringLiteral("0123"));
    EXPECT_FALSE(SameElements(qtsBefore, qtsAfter)) << "the history moves nothing, shows nothing";
    const std::vector<QPainterPath> after = CentredTexts(9, origin);
    for (size_t i = 0; i < fresh.size(); ++i) {
      EXPECT_TRUE(SameElements(before[i], fresh[i])) << kTextCases[i].Text;
      EXPECT_TRUE(SameElements(after[i], fresh[i])) << kTextCases[i].Text;
    }
  }).join();
  // The calling thread, after the same text, and through the line cache.
  DrawTextOffThePixelGrid();
  SetTextOutlineCaching(true);
  const std::vector<QPainterPath> cached = CentredTexts(9, origin);
  for (size_t i = 0; i < fresh.size(); ++i)
    EXPECT_TRUE(SameElements(cached[i], fresh[i])) << kTextCases[i].Text;
}

// QPainterPath::addText of a line on a new thread, so on one that has drawn no text; a line
// without outlines gives none (not the lone start point addText leaves).
QPainterPath QtsOnAFreshThread(const QString& line, const QFont& font, QPointF origin) {
  QPainterPath qts;
  std::thread([&] { qts.addText(origin, QFont(font), line); }).join();
  return qts.isEmpty() ? QPainterPath() : qts;
}

// Every line of every script is laid out, on a thread that drew text before and on the
// calling thread, as a label's regular and a caption's bold face: Qt's own outlines of a
// thread that has drawn nothing, whether the chart reads the faces itself or not.
// Comic Sans MS's baseline in the block lies off the 1/64 px grid, Tahoma's on it.
TEST(DrawTextTest, EveryScriptIsQtsOwnOnEveryThread) {
  const TOutlineCaching off(false);
  const auto compare = [](const char* where) {
    for (const TTextCase& face : {TTextCase{"", "Tahoma", false}, TTextCase{"", "Tahoma", true},
                                  TTextCase{"", "Comic Sans MS", false},
                                  TTextCase{"", "Comic Sans MS", true}}) {
      const char* family = face.Family;
      const bool bold = face.Bold;
      const QString familyName = QString::fromLatin1(family);
      const QFont font = OutlineSizeFont(face);
      // Every single line lies on the same baseline, found from a plain letter.
      QPainterPath letter;
      AddCentredText(letter, QStringLiteral("H"), familyName, 256, bold, {0, 0});
      QPainterPath onBaseline;
      onBaseline.addText(QPointF(0, 0), font, QStringLiteral("H"));
      const qreal baseline = letter.elementAt(0).y - onBaseline.elementAt(0).y;
      for (const char* spelled : kScriptLines) {
        const QString line = Utf16Line(spelled);
        QPainterPath ours;
        AddCentredText(ours, line, familyName, 256, bold, {0, 0});
        const qreal left = -QFontMetricsF(font).horizontalAdvance(line) / 2;
        const QPainterPath qts = QtsOnAFreshThread(line, font, QPointF(left, baseline));
        EXPECT_TRUE(SameElements(ours, qts))
            << where << " " << family << " " << spelled << (bold ? " bold: " : ": ")
            << ours.elementCount() << " elements, Qt's " << qts.elementCount();
        // The same line again on the same thread.
        QPainterPath again;
        AddCentredText(again, line, familyName, 256, bold, {0, 0});
        EXPECT_TRUE(SameElements(again, ours)) << where << " " << family << " " << spelled;
      }
    }
  };
  std::thread([&] {
    DrawTextOffThePixelGrid();
    compare("pool thread");
  }).join();
  compare("calling thread");
}

// Random lines of letters, marks, faces here and none, both directions, controls and broken
// surrogates: Qt's own outlines of a thread that has drawn nothing, after any line before.
TEST(DrawTextTest, RandomLinesAreQtsOwn) {
  const TOutlineCaching off(false);
  const char16_t units[] = {u'a', u'M', u'5', u' ', u'.', 0x0, 0x1, 0x1F, 0x7F, 0x85, 0xA0, 0xAD,
                            0x9, 0xD800, 0xDC00, 0xD83D, 0xDE00, 0x200B, 0x200D, 0x200F, 0x202E,
                            0xFEFF, 0xFFFF, 0x378, 0xE000, 0x301, 0x5D0, 0x627, 0x644, 0x915,
                            0x94D, 0x995, 0xE01, 0xE48, 0x4E2D, 0x41B, 0x3A9, 0x2609, 0x263D,
                            0x2028, 0x710, 0x1780, 0xFFFD};
  uint32_t random = 57;
  const auto next = [&] { return (random = random * 1664525u + 1013904223u) >> 8; };
  QStringList lines;
  for (int i = 0; i < 400; ++i) {
    QString line;
    for (uint32_t k = 0, n = 1 + next() % 8; k < n; ++k) line += QChar(units[next() % std::size(units)]);
    lines.append(line);
  }
  const QFont font = OutlineSizeFont({"", "Tahoma", false});
  QPainterPath letter;
  AddCentredText(letter, QStringLiteral("H"), QStringLiteral("Tahoma"), 256, false, {0, 0});
  QPainterPath onBaseline;
  onBaseline.addText(QPointF(0, 0), font, QStringLiteral("H"));
  const qreal baseline = letter.elementAt(0).y - onBaseline.elementAt(0).y;
  std::vector<QPainterPath> qts;
  std::thread([&] {
    for (const QString& line : lines) {
      QPainterPath path;
      path.addText(QPointF(-QFontMetricsF(font).horizontalAdvance(line) / 2, baseline), font, line);
      qts.push_back(path.isEmpty() ? QPainterPath() : path);
    }
  }).join();
  std::thread([&] {
    DrawTextOffThePixelGrid();
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QPainterPath ours;
      AddCentredText(ours, lines[i], QStringLiteral("Tahoma"), 256, false, {0, 0});
      QString units;
      for (const QChar c : lines[i]) units += QString::number(c.unicode(), 16) + u' ';
      EXPECT_TRUE(SameElements(ours, qts[size_t(i)])) << units.toStdString();
    }
  }).join();
}

// The lines of a pasted note: characters characters of unit (with a counter) in lines
// lines, whole characters each.
QString Note(const char* unit, int characters, int lines) {
  QString text;
  for (int line = 0, counter = 0; line < lines; ++line) {
    QString part;
    while (part.size() < characters / lines) part += QString::fromUtf8(unit).arg(counter++);
    int cut = characters / lines;
    if (part[cut - 1].isHighSurrogate()) --cut;
    text += (line > 0 ? QStringLiteral("\r\n") : QString()) + part.left(cut);
  }
  return text;
}

// A long text, one line of thousands of characters or hundreds of lines, in any script, is
// laid out once while frames draw it, each line once, and measured once: the bands of the
// first frame share its lines out and wait for one another's, later frames find them. A
// frame that does not draw it lets it go, lines and measure.
TEST(TextOutlineCacheTest, ALongTextIsLaidOutOnceWhileFramesDrawIt) {
  QString latin;
  while (latin.size() < 10000) latin += QStringLiteral("Moon %1 square ").arg(latin.size());
  const QString family = QStringLiteral("Tahoma");
  for (const QString& label :
       {latin, Note("Moon %1 square ", 10000, 400), Note("Moon %1 square ", 20000, 40),
        Note("\u0645\u0631\u062D\u0628\u0627 %1 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ", 9000, 300),
        Note("\U0001F319\u2600%1\u2B50 ", 6000, 1), Note("\u05E9\u05DC\u05D5\u05DD %1 ", 6000, 3)}) {
    const TOutlineCaching on(true);
    const std::string what = label.left(12).toStdString() + " (" + std::to_string(label.size()) + ")";
    const auto lines = quint64(TextLines(label).size());
    const auto frame = [&] {
      BeginTextOutlineFrame();
      std::vector<QPainterPath> bands(4);
      std::vector<QSizeF> sizes(bands.size());
      std::vector<std::thread> threads;
      for (size_t i = 0; i < bands.size(); ++i)
        threads.emplace_back([&, i] {
          sizes[i] = MeasureCentredText(label, family, 14, false);
          AddCentredText(bands[i], label, family, 14, false, {0, 0});
        });
      for (std::thread& t : threads) t.join();
      for (const QSizeF& size : sizes) EXPECT_EQ(size, sizes[0]) << what;
      return bands;
    };
    const quint64 start = TextOutlineLayouts();
    const quint64 measures = TextMeasures();
    const std::vector<QPainterPath> first = frame();
    EXPECT_EQ(TextOutlineLayouts() - start, lines) << what;
    EXPECT_EQ(TextMeasures() - measures, 1u) << what;
    ASSERT_GT(TextOutlineCacheElements(), 1200000 / 16) << what;
    for (int k = 0; k < 3; ++k) {
      const std::vector<QPainterPath> later = frame();
      EXPECT_EQ(TextOutlineLayouts() - start, lines) << what << ", frame " << k + 2;
      EXPECT_EQ(TextMeasures() - measures, 1u) << what << ", frame " << k + 2;
      for (size_t i = 0; i < later.size(); ++i) EXPECT_TRUE(SameElements(later[i], first[0])) << what << i;
    }
    BeginTextOutlineFrame();
    BeginTextOutlineFrame();
    EXPECT_EQ(TextOutlineCacheElements(), 0) << what;
    frame();
    EXPECT_EQ(TextOutlineLayouts() - start, 2 * lines) << what;
    EXPECT_EQ(TextMeasures() - measures, 2u) << what;
    // Laid out and measured with the cache off, the text is the same.
    const QSizeF size = MeasureCentredText(label, family, 14, false);
    SetTextOutlineCaching(false);
    QPainterPath uncached;
    AddCentredText(uncached, label, family, 14, false, {0, 0});
    EXPECT_TRUE(SameElements(uncached, first[0])) << what;
    EXPECT_EQ(MeasureCentredText(label, family, 14, false), size) << what;
  }
}

// A long text filled on a device that shows a part of it: the glyphs that cannot reach the
// device are left out of the path, or filled in pieces, and the pixels are those of the
// whole text: one line or hundreds, short lines and long, texts that reach far beyond the
// device and texts that do not, over glyphs that overlap (marks, lines set close), in
// right-to-left text and in faces that are no font files (emoji).
TEST(DrawTextTest, ALongTextFilledInPartGivesThePixelsOfTheWhole) {
  QString latin, marks, hebrew;
  while (latin.size() < 10000) latin += QStringLiteral("Moon %1 square ").arg(latin.size());
  while (marks.size() < 6000) marks += QStringLiteral("a\u0301\u0308x\u0323 ");
  while (hebrew.size() < 6000) hebrew += QStringLiteral("\u05E9\u05DC\u05D5\u05DD 5 ");
  const QString family = QStringLiteral("Tahoma");
  const QString twoLines = latin.left(5000) + QStringLiteral("\r\n") + latin.mid(5000);
  const QString manyShort = Note("Moon %1 square gly ", 10000, 400);
  const QString manyLong = Note("Moon %1 square ", 20000, 40);
  const QString arabic = Note("\u0645\u0631\u062D\u0628\u0627 %1 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ", 6000, 1);
  const QString arabicLines = Note("\u0645\u0631\u062D\u0628\u0627 %1 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ", 9000, 300);
  const QString emoji = Note("\U0001F319\u2600%1\u2B50 ", 3000, 1);
  const QString markLines = Note("a\u0301\u0308qx\u0323 l\u0302 ", 8000, 200);
  const QString mixed = QStringLiteral("short\r\n\r\n") + latin.left(5000) + QStringLiteral("\r\nx\r\n") +
                        Note("Moon %1 ", 3000, 100);
  // Half the height of 400 lines at 14 px, about 3,380 px: where the top and bottom lines lie.
  const qreal top = MeasureCentredText(manyShort, family, 14, false).height() / 2;
  // The origin that puts the right end of text's widest line at device x at scale and shift
  // dx.
  const auto rightEndAt = [&](const QString& text, qreal scale, qreal dx, qreal x) {
    return (x - dx) / scale - MeasureCentredText(text, family, 14, false).width() / 2;
  };
  struct Case {
    const QString& Text;
    qreal Scale, Dx, Dy;  // world to device
    QPointF Origin;
    // The text reaches beyond 16,384 device pixels, where Qt may cut the whole path at its
    // coordinate limit: each piece then carries the text's extreme chunks.
    bool Huge = false;
  };
  for (const Case& c : {Case{latin, 1, 300.5, 40.5, {0, 0}, true},
                        Case{latin, 1, 10.5, 30.5, {-33000, 0}, true},
                        Case{latin, 2.55, 0.5, -300.5, {17, 130}, true},
                        Case{latin, 0.25, 0.5, 30.5, {4000, 0}},
                        Case{latin, 0.02, 100.5, 30.5, {0, 0}},
                        Case{twoLines, 1.37, 0.5, 30.5, {-5, 0}, true},
                        Case{marks, 1, 200.5, 40.5, {0, 0}},
                        Case{hebrew, 1.5, 200.5, 40.5, {300, 0}, true},
                        Case{manyShort, 1, 300.5, 40.5, {0, 0}},
                        Case{manyShort, 1, 300.5, 30.5, {0, top}},
                        Case{manyShort, 0.25, 300.5, 40.5, {0, -top + 100}},
                        Case{manyShort, 5, 300.5, 40.5, {0, 6 - top}, true},
                        Case{manyShort, 2.55, 300.5, 40.5, {30, -3}},
                        Case{manyLong, 1.37, 0.5, 40.5, {1000, 0}},
                        Case{manyLong, 10, 0.5, 40.5, {rightEndAt(manyLong, 10, 0.5, 500), 0}, true},
                        Case{arabic, 1, 300.5, 40.5, {0, 0}, true},
                        Case{arabic, 1, 0.5, 40.5, {rightEndAt(arabic, 1, 0.5, 500), 0}, true},
                        Case{arabicLines, 1.2, 300.5, 40.5, {0, 0}},
                        Case{emoji, 1, 300.5, 40.5, {0, 0}},
                        Case{emoji, 2, 300.5, 40.5, {-2000, 0}, true},
                        Case{markLines, 1, 300.5, 40.5, {0, 0}},
                        Case{mixed, 1, 300.5, 40.5, {0, 0}, true},
                        Case{mixed, 0.7, 300.5, 40.5, {1500, 845}}}) {
    const QSize size(600, 80);
    const QTransform world(c.Scale, 0, 0, c.Scale, c.Dx, c.Dy);
    const QRectF visible = world.inverted().mapRect(QRectF(QPointF(0, 0), size).adjusted(-2, -2, 2, 2));
    QPainterPath whole, part;
    whole.setFillRule(Qt::OddEvenFill);
    part.setFillRule(Qt::OddEvenFill);
    AddCentredText(whole, c.Text, family, 14, false, c.Origin);
    AddCentredText(part, c.Text, family, 14, false, c.Origin, visible);
    const QColor colour(250, 240, 10, 200);
    const auto paint = [&](const std::function<void(QPainter&)>& fill) {
      QImage image(size, QImage::Format_ARGB32_Premultiplied);
      image.fill(qRgb(40, 90, 160));
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setTransform(world);
      fill(painter);
      return image;
    };
    const auto fill = [&](const QPainterPath& path) {
      return paint([&](QPainter& painter) { painter.fillPath(path, colour); });
    };
    const std::string where = c.Text.left(12).toStdString() + " (" + std::to_string(c.Text.size()) +
                              ") scale " + std::to_string(c.Scale) + " at " +
                              std::to_string(c.Origin.x()) + ", " + std::to_string(c.Origin.y());
    const QImage expected = fill(whole);
    EXPECT_EQ(fill(part), expected) << where;
    // In pieces of their own, each blended once.
    EXPECT_EQ(paint([&](QPainter& painter) {
                FillCentredText(painter, colour, c.Text, family, 14, false, c.Origin, visible);
              }),
              expected)
        << where << ", in pieces";
    EXPECT_NE(expected, fill(QPainterPath())) << where << ": the text shows";
    if (c.Scale >= 1) {
      EXPECT_LT(part.elementCount(), whole.elementCount() / 4) << where;
    }
    const QRectF device = world.mapRect(whole.controlPointRect());
    EXPECT_EQ(!QRectF(-16384, -16384, 32768, 32768).contains(device), c.Huge) << where;
  }
}

TEST(DrawTextTest, TextInAFigureStandsAlone) {
  TPathBuilder builder;
  builder.Reset();
  builder.AddLine({0, 0}, {10, 0});
  AddCentredText(builder, QStringLiteral("I"), QStringLiteral("Tahoma"), 10, false, {50, 50});
  builder.AddLine({90, 90}, {95, 90});
  // The glyph does not join the lines: no segment runs from (10, 0) to the text.
  EXPECT_FALSE(builder.Path().boundingRect().contains(QPointF(30, 25)) &&
               builder.Path().contains(QPointF(30, 25)));
  const QList<QPolygonF> figures = builder.Path().toSubpathPolygons();
  ASSERT_GE(figures.size(), 3);
  EXPECT_TRUE(Near(figures.last().first(), {90, 90}));
}

// ---- Images -----------------------------------------------------------------------------

TEST(DrawImageTest, ImagesDrawAtTheirOwnSize) {
  QImage red(4, 4, QImage::Format_ARGB32_Premultiplied);
  red.fill(Qt::red);
  red.setDevicePixelRatio(2);  // would halve it in QPainter::drawImage(QPoint)
  red.setDotsPerMeterX(10000);

  TCanvas canvas;
  canvas.Image.setDotsPerMeterX(1000);
  {
    TPaint painter(canvas);
    // The renderer's transform: whole coordinates on pixel centres.
    painter.setWorldTransform(QTransform::fromTranslate(0.5, 0.5));
    DrawImageAt(painter, red, {10, 20});
    painter.scale(2, 2);  // world pixels: zoom 200
    DrawImageAt(painter, red, {30, 5});
    DrawImageAt(painter, QImage(), {0, 0});
  }
  EXPECT_EQ(canvas.Image.pixelColor(10, 20), QColor(Qt::red));
  EXPECT_EQ(canvas.Image.pixelColor(13, 23), QColor(Qt::red));
  EXPECT_TRUE(canvas.Blank(14, 20));
  EXPECT_TRUE(canvas.Blank(10, 24));
  EXPECT_TRUE(canvas.Blank(9, 20));
  // At zoom 200 the image covers 8 x 8 device pixels from (60, 10).
  EXPECT_EQ(canvas.Image.pixelColor(60, 10), QColor(Qt::red));
  EXPECT_EQ(canvas.Image.pixelColor(67, 17), QColor(Qt::red));
  EXPECT_TRUE(canvas.Blank(68, 12));
  EXPECT_TRUE(canvas.Blank(0, 0));
}

}  // namespace
