#include "chart/render/TextOutlines.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "chart/render/Draw.h"
#include "chart/render/GlyphPlacement.h"
#include "chart/render/LineCache.h"
#include "chart/render/Walks.h"

namespace {

// Comparisons that hold for empty boxes.
bool BoxesMeet(const QRectF& a, const QRectF& b) {
  return a.right() >= b.left() && a.left() <= b.right() && a.bottom() >= b.top() &&
         a.top() <= b.bottom();
}

// The figures of elements [begin, end) of glyphs appended to path.
void AppendElements(QPainterPath& path, const QPainterPath& glyphs, int begin, int end) {
  for (int i = begin; i < end; ++i) {
    const QPainterPath::Element& e = glyphs.elementAt(i);
    if (e.isMoveTo()) {
      path.moveTo(e.x, e.y);
    } else if (e.isLineTo()) {
      path.lineTo(e.x, e.y);
    } else if (e.isCurveTo() && i + 2 < end) {
      const QPainterPath::Element& c2 = glyphs.elementAt(i + 1);
      const QPainterPath::Element& to = glyphs.elementAt(i + 2);
      path.cubicTo(e.x, e.y, c2.x, c2.y, to.x, to.y);
      i += 2;
    }
  }
}

// The lines of a text to lay out, and whether it is long.
struct TTextBlock {
  QStringList Lines;
  bool Long = false;
};

TTextBlock TextBlock(const QString& text, const QString& family, bool bold) {
  if (text.size() <= kLongTextUnits) return {TextLines(text), false};
  return {TextLinesAndWidth(text, family, bold)->Lines, true};
}

// A chunk of a text's outlines: elements [Begin, End) of line Line, and the box of their
// points. A line of few elements is one chunk.
struct TBlockChunk {
  size_t Line = 0;
  int Begin = 0;
  int End = 0;
  QRectF Box;
};

template <typename F>
void ForEachChunk(const std::vector<TLineOutlines>& lines, F&& chunk) {
  for (size_t k = 0; k < lines.size(); ++k) {
    const TLineOutlines& line = lines[k];
    if (line.Glyphs.isEmpty()) continue;
    if (!line.Chunks) {
      chunk(TBlockChunk{k, 0, line.Glyphs.elementCount(), line.Box});
      continue;
    }
    for (const TLineChunk& c : line.Chunks->Chunks) chunk(TBlockChunk{k, c.Begin, c.End, c.Box});
  }
}

// The chunks that hold the leftmost, rightmost, topmost and bottommost points of a text, by
// line and first element.
struct TBlockExtremes {
  std::array<std::pair<size_t, int>, 4> Chunks{};
  bool Holds(const TBlockChunk& chunk) const {
    return std::find(Chunks.begin(), Chunks.end(), std::pair(chunk.Line, chunk.Begin)) !=
           Chunks.end();
  }
};

TBlockExtremes BlockExtremes(const std::vector<TLineOutlines>& lines) {
  TBlockExtremes ends;
  std::array<QRectF, 4> boxes;
  bool first = true;
  const auto consider = [&](size_t line, int begin, const QRectF& box) {
    const std::array<bool, 4> better = {box.left() < boxes[0].left(), box.right() > boxes[1].right(),
                                        box.top() < boxes[2].top(), box.bottom() > boxes[3].bottom()};
    for (size_t j = 0; j < 4; ++j) {
      if (!first && !better[j]) continue;
      ends.Chunks[j] = {line, begin};
      boxes[j] = box;
    }
    first = false;
  };
  for (size_t k = 0; k < lines.size(); ++k) {
    const TLineOutlines& line = lines[k];
    if (line.Glyphs.isEmpty()) continue;
    if (!line.Chunks) {
      consider(k, 0, line.Box);
      continue;
    }
    for (const size_t c : line.Chunks->Extremes) {
      const TLineChunk& chunk = line.Chunks->Chunks[c];
      consider(k, chunk.Begin, chunk.Box);
    }
  }
  return ends;
}

// Whether a fill of the text is cut to what may show: a text of many elements.
bool IsCut(const std::vector<TLineOutlines>& lines) {
  qsizetype elements = 0;
  for (const TLineOutlines& line : lines) elements += line.Glyphs.elementCount();
  return elements > kChunkedLineElements;
}

// The box of the points of all lines.
QRectF BlockBox(const std::vector<TLineOutlines>& lines) {
  QRectF box;
  for (const TLineOutlines& line : lines)
    if (!line.Glyphs.isEmpty()) box = box.isNull() ? line.Box : box.united(line.Box);
  return box;
}

std::atomic<quint64> gPiecewiseFills{0};

// The width, in device pixels, that a piece of a long text's fill keeps to.
constexpr qreal kPieceWidth = 64;

QTransform Placement(qreal emSize, QPointF origin) {
  const qreal scale = emSize / kOutlineFontSize;
  QTransform place;
  place.translate(origin.x(), origin.y());
  place.scale(scale, scale);
  return place;
}

// Reach, in the lines' units, of a fill that shows nothing outside visible; widened a little
// against the rounding of the way back.
QRectF Reach(const QTransform& place, const QRectF& visible) {
  return place.inverted().mapRect(visible).adjusted(-1, -1, 1, 1);
}

// Adds the lines' outlines to path, placed. With reach, of a text of many elements only the
// chunks that may reach it and those that hold the text's extreme points: the part keeps
// the whole text's box, so the raster engine takes the same course with it (its cut at the
// coordinate limit, its bounds) and leaves the same pixels inside reach.
void AddBlock(QPainterPath& path, const std::vector<TLineOutlines>& lines, const QTransform& place,
              const QRectF* reach) {
  // The lines are joined before they are placed: the same elements as placing each, with
  // fewer copies.
  QPainterPath block;
  const auto add = [&](const QPainterPath& glyphs) {
    if (block.isEmpty()) block = glyphs;
    else block.addPath(glyphs);
  };
  if (reach && IsCut(lines)) {
    const TBlockExtremes ends = BlockExtremes(lines);
    ForEachChunk(lines, [&](const TBlockChunk& chunk) {
      if (!BoxesMeet(chunk.Box, *reach) && !ends.Holds(chunk)) return;
      const QPainterPath& glyphs = lines[chunk.Line].Glyphs;
      if (chunk.Begin == 0 && chunk.End == glyphs.elementCount()) add(glyphs);
      else AppendElements(block, glyphs, chunk.Begin, chunk.End);
    });
  } else {
    for (const TLineOutlines& line : lines) add(line.Glyphs);
  }
  if (block.isEmpty()) return;
  path.addPath(place.map(block));
}

void AddCentredText(QPainterPath& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin, const QRectF* visible) {
  const TTextBlock block = TextBlock(text, family, bold);
  if (block.Lines.isEmpty() || !(emSize > 0)) return;
  const QTransform place = Placement(emSize, origin);
  const QRectF reach = visible ? Reach(place, *visible) : QRectF();
  AddBlock(path, BlockOutlines(block.Lines, family, bold, block.Long), place,
           visible ? &reach : nullptr);
}

}  // namespace

void AddCentredText(QPainterPath& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin) {
  AddCentredText(path, text, family, emSize, bold, origin, nullptr);
}

void AddCentredText(QPainterPath& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin, const QRectF& visible) {
  AddCentredText(path, text, family, emSize, bold, origin, &visible);
}

namespace {

// A figure of a text that may reach the painted area: elements [Begin, End) of Glyphs and
// the box of their points.
struct TTextFigure {
  const QPainterPath* Glyphs = nullptr;
  int Begin = 0;
  int End = 0;
  qreal Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The figures of the lines that may reach reach (in the lines' units), each glyph apart. With extremes, the chunks that hold the text's extreme points go
// there and not among the figures; false where one of them reaches reach.
bool ReachingFigures(const std::vector<TLineOutlines>& lines, const QRectF& reach,
                     std::vector<TTextFigure>& figures, QPainterPath* extremes) {
  const TBlockExtremes ends = extremes ? BlockExtremes(lines) : TBlockExtremes();
  bool whole = false;
  ForEachChunk(lines, [&](const TBlockChunk& chunk) {
    if (whole) return;
    const QPainterPath& glyphs = lines[chunk.Line].Glyphs;
    const bool reaches = BoxesMeet(chunk.Box, reach);
    if (extremes && ends.Holds(chunk)) {
      whole = reaches;
      AppendElements(*extremes, glyphs, chunk.Begin, chunk.End);
      return;
    }
    if (!reaches) return;
    // Figure by figure: a piece may end inside a chunk or a line.
    for (int i = chunk.Begin; i < chunk.End;) {
      const QPainterPath::Element& start = glyphs.elementAt(i);
      TTextFigure figure{&glyphs, i, i, start.x, start.x, start.y, start.y};
      do {
        const QPainterPath::Element& e = glyphs.elementAt(figure.End);
        figure.Left = std::min(figure.Left, e.x);
        figure.Right = std::max(figure.Right, e.x);
        figure.Top = std::min(figure.Top, e.y);
        figure.Bottom = std::max(figure.Bottom, e.y);
        ++figure.End;
      } while (figure.End < chunk.End && !glyphs.elementAt(figure.End).isMoveTo());
      figures.push_back(figure);
      i = figure.End;
    }
  });
  return !whole;
}

// The figures in groups that lie at least gap apart across or down: groups of figures
// whose boxes come nearer than gap on both axes. The group of each figure, from 0, and
// the figures in the order of their left edges.
std::vector<size_t> NearGroups(const std::vector<TTextFigure>& figures, qreal gap,
                               std::vector<size_t>& order) {
  order.resize(figures.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return figures[a].Left < figures[b].Left; });
  std::vector<size_t> parent(figures.size());
  for (size_t k = 0; k < parent.size(); ++k) parent[k] = k;
  const auto root = [&](size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  // The figures whose right edges lie less than gap left of the next one's left edge.
  std::vector<size_t> near;
  for (const size_t k : order) {
    const TTextFigure& f = figures[k];
    near.erase(std::remove_if(near.begin(), near.end(),
                              [&](size_t a) { return !(f.Left - figures[a].Right < gap); }),
               near.end());
    for (const size_t a : near)
      if (f.Top - figures[a].Bottom < gap && figures[a].Top - f.Bottom < gap) parent[root(a)] = root(k);
    near.push_back(k);
  }
  for (size_t k = 0; k < parent.size(); ++k) parent[k] = root(k);
  return parent;
}

// The lines' glyphs that may reach reach, cut into pieces that lie at least gap apart (in
// the lines' units), each piece a path of its own in those units and, where its figures
// may, no wider than width: the raster engine's cost for a row grows with the square of
// the edges a fill has in it. With extremes, the chunks that hold the text's extreme points
// go with every piece, so that each fill is cut and bounded as the whole would be; they lie
// outside the painted area, where they leave no pixel however often they are filled.
// Nothing where the text is to be filled whole: an extreme chunk in view, or one piece.
std::optional<std::vector<QPainterPath>> CutIntoPieces(const std::vector<TLineOutlines>& lines,
                                                       const QRectF& reach, qreal gap,
                                                       qreal width, bool withExtremes) {
  QPainterPath extremes;
  std::vector<TTextFigure> figures;
  if (!ReachingFigures(lines, reach, figures, withExtremes ? &extremes : nullptr))
    return std::nullopt;
  std::vector<size_t> order;
  const std::vector<size_t> group = NearGroups(figures, gap, order);
  // A group joins the piece of the groups left of it while it starts within width of the
  // piece's left edge.
  constexpr size_t kNone = size_t(-1);
  std::vector<size_t> pieceOfGroup(figures.size(), kNone);
  size_t pieces = 0;
  qreal pieceLeft = 0;
  for (const size_t k : order) {
    size_t& piece = pieceOfGroup[group[k]];
    if (piece != kNone) continue;
    if (pieces == 0 || !(figures[k].Left - pieceLeft < width)) {
      ++pieces;
      pieceLeft = figures[k].Left;
    }
    piece = pieces - 1;
  }
  if (pieces <= 1) return std::nullopt;
  std::vector<QPainterPath> parts(pieces, extremes);
  for (size_t k = 0; k < figures.size(); ++k)
    AppendElements(parts[pieceOfGroup[group[k]]], *figures[k].Glyphs, figures[k].Begin, figures[k].End);
  return parts;
}

// Fills the pieces, placed by place, one after another.
void FillPieces(QPainter& painter, const QBrush& brush, const std::vector<QPainterPath>& pieces,
                const QTransform& place) {
  for (const QPainterPath& part : pieces) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPath(place.map(part));
    painter.fillPath(path, brush);
  }
}

}  // namespace

void FillCentredText(QPainter& painter, const QBrush& brush, const QString& text,
                     const QString& family, qreal emSize, bool bold, QPointF origin,
                     const QRectF& visible) {
  const TTextBlock block = TextBlock(text, family, bold);
  if (block.Lines.isEmpty() || !(emSize > 0)) return;
  const QTransform place = Placement(emSize, origin);
  const QRectF reach = Reach(place, visible);
  const std::vector<TLineOutlines> lines = BlockOutlines(block.Lines, family, bold, block.Long);
  const auto fillWhole = [&] {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    AddBlock(path, lines, place, &reach);
    painter.fillPath(path, brush);
  };
  // Pieces stand in for one fill only where each pixel of the painter's device is blended
  // once by one piece with the coverage the whole gives it: a walkable painter and brush.
  const std::optional<TWalkablePainter> walkable = WalkablePainter(painter);
  if (!walkable || !WalkableBrush(brush) || !IsCut(lines)) return fillWhole();
  // Pieces of figures at least two device pixels apart: no pixel takes coverage from two
  // pieces, so filling them one after another blends each pixel once, with the coverage
  // the whole gives it. A text whose box the raster engine takes whole needs no extremes.
  const qreal toDevice = walkable->Scale() * (emSize / kOutlineFontSize);
  const QRectF device = walkable->Device.mapRect(place.mapRect(BlockBox(lines)));
  const std::optional<std::vector<QPainterPath>> pieces =
      CutIntoPieces(lines, reach, 2 / toDevice, kPieceWidth / toDevice, !WithinWalkableRange(device));
  if (!pieces) return fillWhole();
  FillPieces(painter, brush, *pieces, place);
  gPiecewiseFills.fetch_add(1, std::memory_order_relaxed);
}

quint64 PiecewiseTextFills() { return gPiecewiseFills.load(std::memory_order_relaxed); }

void AddCentredText(TPathBuilder& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin) {
  QPainterPath outlines;
  AddCentredText(outlines, text, family, emSize, bold, origin);
  path.AddClosedFigures(outlines);
}

void WarmTextOutlines(const QString& text, const QString& family, bool bold) {
  const TTextBlock block = TextBlock(text, family, bold);
  if (!block.Lines.isEmpty()) BlockOutlines(block.Lines, family, bold, block.Long);
}

void WarmChartFaces() {
  // Not through the line cache: another thread's lines would spare this one its engines and
  // its own faces.
  for (const bool bold : {false, true})
    LayOutLine(QStringLiteral("0123456789"), QStringLiteral("Tahoma"), bold, 0);
}

QSizeF MeasureCentredText(const QString& text, const QString& family, qreal emSize, bool bold) {
  if (!(emSize > 0)) return QSizeF();
  const std::shared_ptr<const TTextLines> measured = TextLinesAndWidth(text, family, bold);
  if (measured->Lines.isEmpty()) return QSizeF();
  const qreal scale = emSize / kOutlineFontSize;
  return QSizeF(measured->Width * scale, EmMetrics(OutlineFont(family, bold)).Spacing * emSize *
                                             qreal(measured->Lines.size()));
}
