/*
 * Damages a valid chart document with pseudo-random byte edits and checks how the loader and the
 * section readers cope with the result. The test builds the document from the template plus a
 * label and an arrow, then edits a fresh copy of its bytes in each round. A copy that loads is
 * handed to ReadEverything and must load again once written out; a copy that is refused must leave
 * the document without a root.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <random>

#include "chart/DateUtils.h"
#include "documents/ChartSections.h"
#include "documents/ChartTemplate.h"
#include "documents/ChartValues.h"

namespace {

// Every reader over one document; a broken document may only end in EXmlError.
void ReadEverything(const TXmlDocument& doc) {
  const TXmlNode chart = doc.Root();
  // Called inside the try below, so an EXmlError raised on the way down a path is absorbed like
  // one from a reader; the readers after it are then skipped for that round.
  auto at = [&](const char* path) {
    TXmlNode node = chart;
    for (const QString& part : QString::fromUtf8(path).split(u'/')) node = node.RequiredNode(part);
    return node;
  };
  try {
    ReadDocInt(chart, "Zoom", 100);
    ReadHolidays(at("Layout/Holidays/Values"));
    ReadMarks(at("Layout/Marks"), 400);
    ReadDocDateTime(at("Layout/Time"), "Value", "05.03.2024 00:00:00");
    ReadDocReal(at("Layout/Price"), "Value", "1");
    ReadDocBool(at("Layout"), "Visible", "Yes");
    ReadInclude(at("Cosmogram/Transit/Projections/Include"));
    ReadDocRealText(at("Cosmogram/Radix/Price/Value"));
    ReadInspector(at("Cosmogram/Inspector"));
    ReadVectors(at("Figures/Vectors/Values"));
    for (const TChartColorElement& e : ChartColorElements) ReadColor(at("Colors"), e);
    ReadDrawings(at("Drawings"));
  } catch (const EXmlError&) {
  }
}

TEST(CorruptDocument, BrokenBytesFailCleanly) {
  TDateTime today = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 3, 5, today));
  TXmlDocument source;
  LoadChartTemplate(source, today);
  TXmlNode drawings = source.Root().FindNode("Drawings");
  TDrawings list;
  list.push_back(std::make_unique<TLabelObject>("<&>", TPoint{3, -4}, false));
  list.push_back(std::make_unique<TArrowObject>(TPoint{1, 2}, TPoint{3, 4}, false, true));
  WriteDrawings(drawings, list);
  const QByteArray original = source.WriteToBytes();

  // The fixed seed repeats the same edits on every run, so the round printed on failure identifies
  // the input.
  std::mt19937 random(20240305);
  const char noise[] = "<>&\"'/=;#x0\r\n\t\x01\xC3\xFF";
  for (int round = 0; round < 3000; ++round) {
    QByteArray bytes = original;
    const int edits = 1 + int(random() % 4);
    for (int i = 0; i < edits; ++i) {
      const qsizetype at = qsizetype(random() % uint32_t(bytes.size()));
      switch (random() % 3) {
        case 0: bytes[at] = noise[random() % (sizeof(noise) - 1)]; break;
        case 1: bytes.remove(at, 1 + qsizetype(random() % 40)); break;
        case 2: bytes.truncate(at); break;
      }
      // Truncating at 0 or removing the whole rest leaves nothing, and the next modulo by the size
      // would divide by zero. The empty array still goes to the loader.
      if (bytes.isEmpty()) break;
    }
    TXmlDocument doc;
    if (doc.LoadFromBytes(bytes)) {
      ReadEverything(doc);
      // What was read is written in a form that reads again.
      TXmlDocument again;
      EXPECT_TRUE(again.LoadFromBytes(doc.WriteToBytes())) << round;
    } else {
      EXPECT_TRUE(doc.Root().IsNull());
    }
  }
}

}  // namespace
