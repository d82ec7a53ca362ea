#pragma once

#include <QString>

#include "chart/Format.h"

class TPropEdit;
class TGannChart;

struct TSidebarEnglish {
  QString User, None, Loading, Zodiac, Market, RadixCaption, TransitCaption;
  TFormatSettings HolidayFormat = DefaultLocaleFormatSettings();
};

// Captions and entry texts onto the rows, names into the chart; the main window's texts back.
TSidebarEnglish ApplyEnglishSidebarTexts(TPropEdit& sidebar, TGannChart& chart);
