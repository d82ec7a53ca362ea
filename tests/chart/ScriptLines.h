// One line of every script block, and of what is no letter: scripts that no face here
// holds (their runs come without a font file), scripts that draw, marks, right-to-left
// text, emoji, private use, unassigned code points, broken surrogates, controls, tabs and
// soft hyphens.
#pragma once

#include <QString>

// The line of a text that spells each UTF-16 unit that is no printable ASCII as %XXXX.
inline QString Utf16Line(const char* spelled) {
  const QString text = QString::fromLatin1(spelled);
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 4 < text.size()) {
      line += QChar(char16_t(text.mid(i + 1, 4).toUInt(nullptr, 16)));
      i += 4;
    } else {
      line += text[i];
    }
  }
  return line;
}

inline const char* const kScriptLines[] = {
    // No face here holds them.
    "Moon %0915", "%0995", "%0A15", "%0A95", "%0B15", "%0B95", "%0C15", "%0C95", "%0D15", "%0D9A",
    "%1780", "%0710", "%0780", "x%0915y", "%0915%094D%0937", "5 %0710%0712",
    // Faces here draw them.
    "Moon", "%041B%0443%043D%0430 7", "%03A9 %03B1", "%0E01%0E48", "%05D0 5",
    "%0645%0631%062D%0628%0627 5", "%4E2D 5", "%D83D%DE00", "Moon %D83D%DE00 5", "%0531",
    "%10D0", "%1200", "%0F40", "%1000", "%0E81", "%AC00", "%3042", "%1820",
    // Marks, right to left, several faces in one line.
    "a%0301", "%0301", "Moon %05E9%05DC%05D5%05DD 5", "x%202Ey%202Cz", "%05D0%0E48",
    "%2609 %0627", "%0644%007F%0301", "%2609 %263D 5", "%094D%0301",
    // Private use, unassigned, broken surrogates.
    "%E000", "x%F8FFy", "%DB80%DC00", "x%0378y", "%FFFF", "x%FFFEy", "a%D800b", "%DC00",
    "%DC00%D800", "a%DC00",
    // Tabs and soft hyphens.
    "Moon%00095", "%0009x", "x%0009%0009y", "x%0009", "Moon%00AD", "Mo%00ADon", "%00AD",
    // Controls and other characters of no glyph.
    "a%0000b", "%0000", "ab%0000", "x%0001y", "%007F", "x%0085y", "x%009Fy", "x%2028y",
    "x%2029y", "%FEFF", "x%200By", "x%FFFCy", "%FFFD", "x%061Cy", "%DB40%DC01"};
