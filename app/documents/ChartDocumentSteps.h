// One chart document as an ordered list of steps, each reading its values into the
// chart and the sidebar, and writing them back into a document made from the template.
// Loading and saving walk the same list, so what is saved is what is loaded.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <span>
#include <vector>

#include "documents/ChartTemplate.h"
#include "platform/Xml.h"

class TGannChart;
class TMainForm;
class TPropItem;

// The document being read or written, with the reader defaults.
struct TChartDocumentContext {
  TMainForm& Form;
  TGannChart& Chart;
  const TChartDefaults& Defaults;
  TXmlNode Root;

  // The element at path below the root ("" is the root); throws EXmlError when one on
  // the way is missing.
  TXmlNode Node(const QString& path) const;
  // The attribute's text; a missing or empty one gives the reader default.
  QString Text(const QString& path, const QString& attribute) const;
  bool Bool(const QString& path, const QString& attribute) const;
  // Read in 64 bits; the default for a text that is no integer.
  long long Int(const QString& path, const QString& attribute) const;
  long double Real(const QString& path, const QString& attribute) const;
  double Date(const QString& path, const QString& attribute) const;
  int Name(const QString& path, const QString& attribute, std::span<const char* const> names,
           int fallback = 0) const;

  // Sidebar rows by key; absent rows are skipped.
  TPropItem* Row(const QString& key) const;
  void Show(const QString& key, const QVariant& value) const;
  // A number as the sidebar's rows show it (never in exponent form below 1E15).
  QString Number(long double value) const;
  // withList: the row's OpenListKey(key) button too. Enabled states come from the
  // sidebar's table of row conditions.
  void Visible(const QString& key, bool visible, bool withList = false) const;
};

// Where a step runs in a load: the layout up to the aspect pairs, then figures and
// colours, then the drawings.
enum class TChartStage { Instruments, FiguresColors, Drawings };

struct TChartDocumentStep {
  TChartStage Stage;
  std::function<void(TChartDocumentContext&)> Load;  // may be empty
  std::function<void(TChartDocumentContext&)> Save;  // may be empty
};

const std::vector<TChartDocumentStep>& ChartDocumentSteps();

// Throws EXmlError when the document lacks an element the load reads or holds a Boolean
// of another text, so that a document that cannot be read changes nothing.
void CheckChartDocument(const TXmlNode& root, double now);

// Values a document may hold beyond what the sidebar accepts, held to its bounds.
long long HoldToRange(long long value, long long low, long long high);
// 400 reads 40, -90 reads 270; 0 to 360 stay.
int HoldAngle(long long value);
// A User time zone the sidebar would take: "+" or "-" then a time, at most -12:00 and
// +13:00.
bool IsAcceptedTimeZone(const QString& zone);
