// The label callouts of the user's drawings.
#pragma once

#include <QPainterPath>
#include <QString>

#include "chart/Types.h"
#include "chart/render/RenderContext.h"

// Width of a label's text at the drawings' 14 px, unzoomed: the widest of its lines.
double MeasureLabelText(const QString& text,
                        const QString& family = QStringLiteral("Comic Sans MS"));

// Replaces path by the callout of the label anchored at from (chart units) whose text is
// textWidth wide, scaled by scale percent about the image centre: 100 for drawing in
// world coordinates, the zoom for the label's hit-test outline. A box 22 units high below
// the anchor, 4 units wider than the text on each side (the width made even), with a
// pointer 10 units wide and high in the middle of its top edge, its tip 2 units above the
// anchor. Sets X1, Y1 of the context to the anchor at that scale.
void BuildLabelCallout(TRenderContext& context, QPainterPath& path, TPoint from, double textWidth,
                       int scale);
