// Heavier outlines for a TrueType face whose bold is too light. The build runs this over
// Wine's Tahoma Bold, whose bold advances come with outlines no heavier than the regular
// face's.
#pragma once

#include <QByteArray>

// The font with every simple glyph outline emboldened by strength ems (wider by that much
// and taller by that much, growing to the right and upwards, as FreeType's synthetic bold
// does), composite glyphs left to their emboldened parts, and the advances kept. The glyph
// and font boxes, left side bearings and horizontal extents follow the outlines; the face
// stays marked as it was, so a bold face is not emboldened a second time by the engine.
// An outline without area, or one that would outgrow the format, stays as it was. An
// empty array when font is no TrueType file with glyph outlines or its tables are broken.
QByteArray EmboldenedFace(const QByteArray& font, double strength = 1.0 / 24);
