// Embedded fonts, icons and cursors.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Registers the embedded fonts for this process: Wine's Tahoma as "Tahoma", its bold with
// the outlines emboldened at build time (BoldOutlines.h), Comic Neue, which also answers for
// "Comic Sans MS", and the numeric font (NumericFontFamily(), also reachable as "Numeric
// Sans Serif"). Needs a QGuiApplication; safe to call more than once.
void RegisterApplicationFonts();

// The family of the compact font the sidebar writes its numbers in.
QString NumericFontFamily();

// The embedded icon called name, found under :/icons/ without regard to case, by file
// name ("Sun.png") or by name alone ("sun"; a PNG is preferred to an SVG of that name).
// The image is 32-bit premultiplied ARGB; an SVG is drawn at size, or at its own size
// when size is not valid, and a PNG is scaled to a valid size that differs from its own.
// A null image when there is no such icon or it cannot be decoded.
QImage LoadResourceImage(const QString& name, QSize size = QSize());

// A PNG file, read by Qt's own PNG decoder without asking the image plugins (which would
// load every one of them); a file that is no PNG is read as QImage would read it.
QImage ReadPngFile(const QString& path);

// An SVG file rendered at size, or at its own size when size is empty; premultiplied
// ARGB, null when the file cannot be read.
QImage RenderSvg(const QString& path, QSize size = QSize());
