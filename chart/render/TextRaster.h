// Chart texts painted from cached coverage images instead of their glyph outlines. A chart
// paints the same captions on every frame; filling their outlines costs tens of
// microseconds each, copying a small coverage image a fraction of that.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <QtGlobal>
#include <initializer_list>

class QPainter;

// One text of a block: its lines centred on the block's origin as AddCentredText lays
// them out, in the regular or the bold face.
struct TTextRun {
  const QString& Text;
  bool Bold = false;
};

// Fills the runs (each laid out by AddCentredText at emSize about origin, all in one fill,
// then turned by turn degrees about origin as RotationAbout turns) in colour, as the
// painter's fillPath of their outlines would. The coverage of the block is rasterised
// once per text, face, turn, device scale and sub-pixel phase of the origin on the
// device, kept in a cache shared by every painting thread, and composited at the block's
// device position.
// False, with nothing drawn, when the cache cannot serve: caching off, a world transform
// that rotates, shears or mirrors, no antialiasing, a composition mode other than
// source-over or an opacity, a device that is not a premultiplied ARGB image of at most
// 4096 x 4096 pixels (an export paints each text once), a pixel ratio below 1 (or one
// whose inverse does not undo it, under a clip), or a block too large to keep. The
// caller then fills the outlines itself. On an image with a pixel ratio the block is
// rasterised at the device's scale.
bool FillCentredTextRaster(QPainter& painter, std::initializer_list<TTextRun> runs,
                           const QString& family, qreal emSize, QPointF origin,
                           const QColor& colour, qreal turn = 0);

// Rasterises the block into the cache as FillCentredTextRaster would for a painter whose
// world transform, times its device's pixel ratio, is world, and draws nothing: a frame
// painted later finds it there. Nothing where that fill would decline the transform.
void WarmCentredTextRaster(std::initializer_list<TTextRun> runs, const QString& family,
                           qreal emSize, QPointF origin, const QTransform& world,
                           qreal turn = 0);

// On in the program. Off (which also empties the cache), FillCentredTextRaster declines
// every block.
void SetTextRasterCaching(bool on);
bool TextRasterCaching();

// The most bytes the cache keeps (coverage, keys and bookkeeping), least recently used
// out first. 64 MB unless a test sets less; setting it empties the cache.
inline constexpr qsizetype kTextRasterBudget = qsizetype(64) << 20;
void SetTextRasterBudget(qsizetype bytes);
qsizetype TextRasterBudget();

struct TTextRasterStats {
  qint64 Hits = 0;
  qint64 Misses = 0;
  qsizetype Bytes = 0;    // held now
  qsizetype Entries = 0;  // held now
};
TTextRasterStats TextRasterStats();
// Sets the hit and miss counts back to zero.
void ResetTextRasterCounts();
