// The written forms of the values in a chart document, both ways.
//
// Writers give the exact text a saved document holds. Readers take any text a document
// may hold: a reader given a missing or empty attribute uses the caller's default text
// and converts it like a stored one, so a default behaves exactly as if it were written.
// Only a Boolean can make a reader fail (EXmlError); every other form has a fallback.
#pragma once

#include <QString>

#include "chart/Types.h"
#include "documents/DisplayNames.h"
#include "platform/Xml.h"

// "None" is what a document holds for a value outside its name table.
inline const QString DocNoneName = QStringLiteral("None");

// ---- Texts ------------------------------------------------------------------------

QString DocBool(bool value);  // "Yes" or "No"
// A number is True when it is not 0; otherwise "Yes" or "No" without regard to case.
// Any other text throws EXmlError.
bool DocToBool(const QString& text);

QString DocInt(long long value);
// Decimal integer text in 64 bits, a number beyond them saturating; def for anything else.
bool TryDocToInt64(const QString& text, long long& value);
long long DocToInt64(const QString& text, long long def);

// At most 15 significant digits (XmlFloatToStr).
QString DocReal(Extended value);
// "." or "," as decimal separator; 0 for a text that is no number.
Extended DocToReal(const QString& text);

// "dd.mm.yyyy", whatever the locale: also the date and time texts of the sidebar rows
// and the calendar, so that a loaded, typed, stepped or picked date reads alike.
QString DocDate(TDateTime value);
QString DocDateTime(TDateTime value);  // "dd.mm.yyyy hh:nn"
QString DocTime(TDateTime value);      // "hh:nn"
// Dates with or without a time, and times alone; a text that cannot be read gives the
// current date and time with seconds cleared.
TDateTime DocToDateTime(const QString& text);
// "today" of the template and the reader defaults: the date of now, "dd.mm.yyyy".
QString DocToday(TDateTime now);

// The palette name by red, green and blue (alpha ignored); "Black" outside the palette.
QString DocColor(TColor color);
// The palette colour of the exact (case-sensitive) name; 0 for any other text.
TColor DocToColor(const QString& name);

// Name(table): the table's English name, "None" outside the table.
QString DocName(TNameTable names, long long index);
// The index of the first entry equal to text (case-sensitive), fallback for none.
int DocToName(TNameTable names, const QString& text, int fallback = 0);

// ---- Attributes -------------------------------------------------------------------

// The attribute's text, or defaultText when it is missing or empty.
QString ReadDocText(const TXmlNode& node, const QString& attribute, const QString& defaultText);
bool ReadDocBool(const TXmlNode& node, const QString& attribute, const QString& defaultText);
int ReadDocInt(const TXmlNode& node, const QString& attribute, int def);
long long ReadDocInt64(const TXmlNode& node, const QString& attribute, long long def);
Extended ReadDocReal(const TXmlNode& node, const QString& attribute, const QString& defaultText);
TDateTime ReadDocDateTime(const TXmlNode& node, const QString& attribute,
                          const QString& defaultText);
int ReadDocName(const TXmlNode& node, const QString& attribute, TNameTable names,
                const QString& defaultText, int fallback = 0);
// The colour held as the text of parent's child element childName: a missing element
// gives defaultName, an empty one no palette colour (0).
TColor ReadDocColor(const TXmlNode& parent, const QString& childName, const QString& defaultName);
// The element text as a Real (the cosmogram price): empty reads as 0.
Extended ReadDocRealText(const TXmlNode& node);

void WriteDocBool(TXmlNode node, const QString& attribute, bool value);
void WriteDocInt(TXmlNode node, const QString& attribute, long long value);
void WriteDocReal(TXmlNode node, const QString& attribute, Extended value);
void WriteDocDate(TXmlNode node, const QString& attribute, TDateTime value);
void WriteDocDateTime(TXmlNode node, const QString& attribute, TDateTime value);
void WriteDocTime(TXmlNode node, const QString& attribute, TDateTime value);
void WriteDocText(TXmlNode node, const QString& attribute, const QString& value);
void WriteDocName(TXmlNode node, const QString& attribute, TNameTable names, long long index);
// Sets the text of parent's child element childName (appended when missing).
void WriteDocColor(TXmlNode parent, const QString& childName, TColor color);
