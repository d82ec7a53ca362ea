// The ticker list "Tickers.cfg" beside the program: an XML document whose root children
// are, in order, "Symbol" elements (attributes Name and Format) and separators (any other
// element). Names are compared exactly.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/Xml.h"

// Null when no list was loaded: then no ticker exists and quotes are never reset.
inline std::unique_ptr<TXmlDocument> Tickers;

// A larger file is no ticker list.
inline constexpr qint64 MaxTickerListBytes = 4 * 1024 * 1024;

// Replaces Tickers with the file's document; a missing or unreadable file leaves it null.
// error receives why what is there could not be read (a folder, a FIFO, a device or a
// file over MaxTickerListBytes in its place too; none of them is read); a missing file
// leaves it empty.
[[nodiscard]] bool LoadTickers(const QString& path, QString* error = nullptr);

// The first Symbol element whose Name is ticker; null without a list or such an element.
TXmlNode FindTicker(const QString& ticker);

bool TickerExists(const QString& ticker);

// The number pattern of a Symbol element's prices.
QString TickerFormat(const TXmlNode& symbol);

// One row of the ticker choice after "None": a symbol or a separator.
struct TTickerItem {
  bool Separator = false;
  QString Name;
};
std::vector<TTickerItem> TickerItems();
