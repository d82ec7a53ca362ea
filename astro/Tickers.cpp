#include "astro/Tickers.h"

#include <QFileInfo>

namespace {
const QString kSymbol = QStringLiteral("Symbol");
}

bool LoadTickers(const QString& path, QString* error) {
  Tickers.reset();
  if (error) error->clear();
  // Only a missing list is no list; anything else in its place is a list that cannot be
  // read (a folder among them, and a link to nothing).
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return false;
  auto document = std::make_unique<TXmlDocument>();
  if (!document->LoadFromFile(path, error, MaxTickerListBytes)) return false;
  Tickers = std::move(document);
  return true;
}

TXmlNode FindTicker(const QString& ticker) {
  if (!Tickers) return {};
  for (const TXmlNode& node : Tickers->Root().Nodes())
    if (node.Name() == kSymbol && node.ReadAttributeString(QStringLiteral("Name")) == ticker) return node;
  return {};
}

bool TickerExists(const QString& ticker) { return !FindTicker(ticker).IsNull(); }

QString TickerFormat(const TXmlNode& symbol) {
  return symbol.ReadAttributeString(QStringLiteral("Format"), QStringLiteral("0.00"));
}

std::vector<TTickerItem> TickerItems() {
  std::vector<TTickerItem> items;
  if (!Tickers) return items;
  for (const TXmlNode& node : Tickers->Root().Nodes()) {
    if (node.Name() == kSymbol)
      items.push_back({false, node.ReadAttributeString(QStringLiteral("Name"))});
    else
      items.push_back({true, QString()});
  }
  return items;
}
