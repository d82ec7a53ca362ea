// The cell pass: cells of every layout with their fills, moon and planet images, numbers
// and captions, the polygon rings, and the red outlines of cells on which projected
// planets clash. DrawCells (Painters.h) runs the steps below in order.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QTransform>
#include <array>
#include <optional>
#include <vector>

#include "chart/ChartRecords.h"
#include "chart/Types.h"
#include "chart/render/RenderContext.h"

class TGannChart;

// ---- Texts and fills ------------------------------------------------------------------

// The caption of cell index by DataType: price, date, time or both; dates in
// ChartFormatSettings, prices with the process's decimal separator.
QString CellCaption(const TGannChart& chart, int index);
// The ordinal text (index + 1) with the line breaks that place it above the caption
// once both are centred on one origin; empty without ShowNumbers.
QString CellNumberText(const TGannChart& chart, int index);
// The caption as drawn: behind one line break while the number is shown.
QString CellCaptionText(const TGannChart& chart, int index);
// The fill of a cell: the highlight (only where useHighlight), then the mark colour,
// then the found colour; none when the background stays visible.
std::optional<TColor> CellFillColor(const TGannChart& chart, const TCell& cell,
                                    bool useHighlight);
// The colour of a cell's texts and of its moon image's tint.
TColor CellTextColor(const TGannChart& chart, const TCell& cell);

// ---- Planets on cells -------------------------------------------------------------------

// A planet of cosmogram is drawn on cell index: the cosmogram is visible, the planet is
// projected and clashes with none, and its longitude rounded to a whole degree equals the
// reduced price of the cell.
bool PlanetImageOnCell(const TGannChart& chart, const TCosmogram& cosmogram, int planet,
                       int index);
// A projected planet clashes on cell index while the same planet of the other cosmogram
// is not drawn there: the cell gets a red outline. Only price cells with the cosmogram.
bool PlanetOutlineOnCell(const TGannChart& chart, int index);

// ---- Drawing steps ----------------------------------------------------------------------

// Where a square layout's cell centres its images and texts: the middle of its rectangle,
// rounded up to whole layout pixels.
QPointF SquareCellCentre(const TCell& cell);
// Rasterises a square cell's number and caption, centred on centre, into the text cache
// for a frame whose scene maps world coordinates to device pixels by world
// (FrameDeviceTransform), as the frame itself would fill them; draws nothing. Reads
// nothing of a chart: any thread may warm with what it was given.
void WarmSquareCellTexts(const QString& number, const QString& caption, const QString& family,
                         QPointF centre, const QTransform& world);

void DrawSquareCells(TRenderContext& context);
void DrawCircleCells(TRenderContext& context);
void DrawPolygonRings(TRenderContext& context);
void DrawPolygonCells(TRenderContext& context);
void DrawPlanetOutlines(TRenderContext& context);

// The moon image of a date cell centred on (x, y); only with the cosmogram's moon phases.
void DrawCellMoonPhase(TRenderContext& context, int index, double x, double y);
// The planet images of a price cell centred on (x, y), the inactive cosmogram's over the
// active one's; sets context.PlanetImageDrawn when at least one is drawn.
void DrawCellPlanets(TRenderContext& context, int index, double x, double y);
// The images of one cosmogram on cell index; the inactive one's greyed.
void DrawCellPlanetImages(TRenderContext& context, const TCosmogram& cosmogram, bool active,
                          int index, double x, double y);
// The icon called name, tinted or greyed for this one use, rastered for ratio device
// pixels to each of its own; null when there is no such icon (the caller then draws
// nothing).
QImage CellIcon(const QString& name, std::optional<TColor> tint, bool greyed, qreal ratio = 1);

// ---- Polygon geometry (unzoomed layout pixels) -------------------------------------------

// The vertex directions of the ring polygons in path order, degrees.
std::vector<double> PolygonVertexAngles(TView view, bool clockwise);
// Ring polygon o (1 .. Size + 1) about the layout centre of context, its N vertices in
// path order; the sides drawn between whole-pixel points have both ends rounded, so the
// outline has 2N points: the start and end of each side.
QPolygonF RingPolygon(const TRenderContext& context, int o);
// The corners A, B+, C+, D, C-, B- of the arm piece of ring o at vertex angle theta.
std::array<QPointF, 6> ArmPiece(const TRenderContext& context, int o, double theta);
// The marker circle of a polygon cell: centre M (the rounded label point, as the layout
// keeps it) and radius m.
struct TMarker {
  QPoint Centre;
  int Radius = 0;
};
TMarker CellMarker(const TGannChart& chart, const TCell& cell);
// The same with the layout's radius m given (PolygonMarkerRadius).
TMarker CellMarker(const TCell& cell, int radius);
