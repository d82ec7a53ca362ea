#include "chart/GannChart.h"

#include <QTimer>

#include "chart/ChartHelpers.h"
#include "chart/Format.h"

bool TransitActive = false;
bool PlanetsModeBottom = false;

TGannChart::TGannChart(QWidget* parent) : QWidget(parent) {
  ChartFormatSettings = DefaultLocaleFormatSettings();

  QFont chartFont(QStringLiteral("Tahoma"));
  chartFont.setPixelSize(11);
  setFont(chartFont);
  // The chart paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Tab focus only: a press takes the focus in MouseDown, and not for the middle button.
  setFocusPolicy(Qt::TabFocus);
  setMouseTracking(true);

  FTimer = new QTimer(this);
  FTimer->setTimerType(Qt::PreciseTimer);
  FTimer->setInterval(60000);
  connect(FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
  FTimer->start();

  // The value properties, handles and lists take their class defaults from their
  // declarations; what remains is set here.
  for (TCosmogram* cosmogram : {&FRadix, &FTransit}) {
    cosmogram->Ticker = QLatin1String(NoTicker);
    cosmogram->TickerFormat = QStringLiteral("0.00");
  }
  FVectors.push_back({QStringLiteral("0"), true});

#define GANN_INIT_COLOR(Name, PaletteName) \
  F##Name = (PaletteName)[0] ? ColorByName(QStringLiteral(PaletteName)) : 0;
  GANN_COLORS(GANN_INIT_COLOR)
#undef GANN_INIT_COLOR

  AllocateCells();
  UpdateHighlight();
}

TGannChart::~TGannChart() {
  // Stop ticks before the lists go.
  FTimer->stop();
}

void TGannChart::Invalidate() { update(); }
