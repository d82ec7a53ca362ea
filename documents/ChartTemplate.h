// The chart template, the document every chart is created from and saved into, and
// the reader's defaults for values a document lacks.
//
// The template holds every element and attribute of a chart document in document order,
// each with its default value; "today" is the date of the moment it is used.
#pragma once

#include <QString>
#include <vector>

#include "chart/Types.h"
#include "platform/Xml.h"

// A larger file is no chart document; a chart of a hundred thousand drawings or labels
// of many pages stays far below it.
inline constexpr qint64 MaxChartDocumentBytes = 64 * 1024 * 1024;

// The template in the written form (declaration, tabs, CR LF), "today" being the date
// of now ("dd.mm.yyyy").
QString ChartTemplateText(TDateTime now);
// The template read into doc.
void LoadChartTemplate(TXmlDocument& doc, TDateTime now);

// A reader default that differs from the template, or belongs to a list entry the
// template does not hold. Path runs from the root, "*" standing for any one element
// name; an empty Attribute means the element's text. "%1" in Default is today.
struct TChartReaderDefault {
  const char* Path;
  const char* Attribute;
  const char* Default;
};
extern const std::vector<TChartReaderDefault> ChartReaderDefaults;

// What a reader takes for a missing or empty value: the entry of ChartReaderDefaults,
// else the template's value. Names are matched without regard to case; a path or
// attribute the format does not have gives an empty text.
class TChartDefaults {
 public:
  explicit TChartDefaults(TDateTime now);
  QString Text(const QString& path, const QString& attribute) const;

 private:
  QString FToday;
  TXmlDocument FTemplate;
};
