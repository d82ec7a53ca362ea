// A chart with everything a paint can put on it, the layouts and views to paint it in,
// and what its paints can be compared by: pixels, and the positions written back.
#pragma once

#include <QImage>
#include <memory>
#include <vector>

#include "ImageDifference.h"
#include "RenderFixture.h"
#include "tests/ChartScenes.h"

// Everything a paint can put on the chart, on a layout larger than the image.
class LoadedChartFixture : public ChartRenderFixture {
 protected:
  void SetUp() override {
    ChartRenderFixture::SetUp();
    chart.FShowTools = true;
    chart.FShowNumbers = true;
    chart.FShowHighlight = true;
    chart.FDataType = asPrice;
    chart.FPriceValue = 100;
    chart.FPriceIncrement = 0.25L;

    ShowEveryRing(chart);
    ShowBothSnapshotsWithEveryAspect(chart);
    for (int i = 3; i <= 13; i += 3) chart.FRadix.Planets[size_t(i)].Projection = true;
    chart.FSemisquareStyle = asBoldDash;
    chart.FTrineStyle = asDash;
    chart.FSextileStyle = asBoldLine;

    ShowEveryFigureAndVector(chart);
    chart.FSquareAngle = 17;
    chart.FShowLocator = true;
    chart.FLocatorAngle = 20;
    chart.FShowVortex = true;
    chart.FVortexTrend = asBoth;
    chart.FVortexPrice = 130;
    chart.FVortexRadius = 3;

    auto add = [&](auto drawing) { chart.FDrawings.push_back(std::move(drawing)); };
    add(std::make_unique<TLineObject>(TPoint{-300, 200}, TPoint{2500, -1800}, true, true));
    add(std::make_unique<TArrowObject>(TPoint{100, 100}, TPoint{-900, 40}, false, true));
    add(std::make_unique<TDoubleArrowObject>(TPoint{0, -260}, TPoint{40, 3000}, true, true));
    add(std::make_unique<TTriangleObject>(TPoint{60, 60}, TPoint{-200, 10}, true, true));
    add(std::make_unique<TRectangleObject>(TPoint{-100, 300}, TPoint{250, 160}, false, true));
    add(std::make_unique<TEllipseObject>(TPoint{-400, -50}, TPoint{380, 120}, true, true));
    add(std::make_unique<TLabelObject>(QStringLiteral("Top\r\nline two"), TPoint{30, -40}, true));
    add(std::make_unique<TLabelObject>(QStringLiteral("far"), TPoint{-2000, 1500}, false));
  }

  void Prepare(TView view, int size, uint8_t zoom) {
    Layout(view, size, zoom);
    for (size_t i = 0; i < chart.FCells.size(); i += 11) chart.FCells[i].Mark = uint8_t(1 + i % 4);
    chart.RecalculateCosmograms();
  }

  // What the paint wrote back for hit-testing, as one comparable list of numbers.
  std::vector<double> WrittenBack() const {
    std::vector<double> v;
    auto point = [&](TPoint p) {
      v.push_back(p.X);
      v.push_back(p.Y);
    };
#define CULLING_HANDLE(Name) point(chart.F##Name##Handle);
    GANN_HANDLES(CULLING_HANDLE)
#undef CULLING_HANDLE
    point(chart.FVortexStart);
    point(chart.FVortexEnd);
    for (const TCosmogram* c : {&chart.FRadix, &chart.FTransit})
      for (const TPlanet& p : c->Planets) point(p.Position);
    v.push_back(double(chart.FAspects.size()));
    for (const auto& a : chart.FAspects) {
      v.push_back(a->Kind);
      v.push_back(a->X);
      v.push_back(a->Y);
      v.push_back(double(a->Caption.size()));
    }
    for (const auto& d : chart.FDrawings)
      if (const auto* label = dynamic_cast<const TLabelObject*>(d.get()))
        for (int i = 0; i < label->Path.elementCount(); ++i) {
          v.push_back(label->Path.elementAt(i).x);
          v.push_back(label->Path.elementAt(i).y);
        }
    for (const TTool& t : chart.FTools) point(TPoint{t.X, t.Y});
    return v;
  }

};


struct TLayoutCase {
  TView View;
  int Size;
  THighlightFill Fill = asCross;
};

struct TScene {
  uint8_t Zoom;
  int ScrollX;
  int ScrollY;
};

inline const TLayoutCase kLayouts[] = {{asSquareOf9, 30},          {asSquareOf4, 16, asLevels},
                               {asPermanentSquare, 30},    {asCircleOf24, 20},
                               {asHexagon, 22},            {asSeptagon, 14},
                               {asOctagon, 18, asLevels}};
// Zoomed in and scrolled off the centre, zoomed out with the rings partly in view, and
// an edge of the layout.
inline const TScene kScenes[] = {{100, 0, 0}, {180, 700, -450}, {35, -120, 90}, {100, -1400, 900}};

