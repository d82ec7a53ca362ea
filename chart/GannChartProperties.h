// The chart's value properties as one table: X(Type, Name, Default, Effect).
// The effect says what a changed value costs (see TGannChart's setters):
//   Paint      store, repaint
//   Layout     store, Rebuild
//   PriceMarks store, RebuildKeepPriceMarks
//   DateMarks  store, RebuildKeepDateMarks
//   TimeMarks  store, RebuildKeepTimeMarks
//   Ring       store, UpdateScrollBars keeping the offset
//   Angle      store, repaint; the change event fires on every assignment
//   Angle360   as Angle, a different value normalised into 0..359 first
//   Special    a setter of its own
#pragma once

// Holds the chart's properties, colours, handles and captions as lists that produce nothing by
// themselves. Code that uses a list passes in a macro, which is applied to the entries in order
// and pastes their names into identifiers, as MouseUp does to clear the drag flags. An entry added
// here therefore reaches all expansions of that list, and each of them needs the matching members
// to exist. Order counts wherever an expansion lets the first or last hit win.
#define GANN_ASPECTS(A) \
  A(Conjunction) A(Semisextile) A(Semisquare) A(Sextile) A(Quadrature) \
  A(Trine) A(Sesquisquare) A(Quincunx) A(Opposition)

// The order is also the stacking order: HandleHint walks it and keeps the last figure hit.
// PressHandle spells out the same names backwards and does not use this list, so a figure added or
// moved here must be changed there by hand. For each name, DragInstruments and HandleHint also
// expect a drag flag, a handle, an angle setter and a caption.
#define GANN_FIGURES(F) \
  F(Triangle) F(Square) F(Pentagon) F(Hexagon) F(Septagon) F(Octagon) \
  F(Nonagon) F(Decagon) F(Hendecagon) F(Dodecagon)

// Makes three properties for an aspect, with the name pasted behind Show and in front of Orb and
// Style: Trine gives ShowTrine, TrineOrb and TrineStyle. By default an aspect is hidden, with an
// orb of 0 and a dashed line. All three only repaint, since they leave the layout's cells and its
// size alone.
#define GANN_ASPECT_PROPERTIES(X, A) \
  X(bool, Show##A, false, Paint) X(uint8_t, A##Orb, 0, Paint) X(TLineStyle, A##Style, asDash, Paint)

// Makes three properties for a figure; Triangle gives ShowTriangle, ShowTriangleHighlight and
// TriangleAngle. Shown is the default of the first alone, so a figure can start hidden with its
// highlight already on. The angle has the effect Angle, not Angle360, so its change event fires
// even when the same value is set again, and values are not normalised on the way in; drags
// already pass 0 to 359.
#define GANN_FIGURE_PROPERTIES(X, F, Shown) \
  X(bool, Show##F, Shown, Paint) X(bool, Show##F##Highlight, true, Paint) X(int16_t, F##Angle, 0, Angle)

// The Angle360 rows are the hands and tags that DragInstruments stores relative to a main angle;
// the rows marked Angle are the absolute ones. The secondary angles default to 180, the value a
// right press in PressHandle resets them to, so change both together. Times are fractions of a
// day: 9.0 / 24.0 is 0.375, nine in the morning. NowToMinute() is a call, evaluated anew wherever
// a default is expanded. Keep // comments out of the rows: the trailing backslash would join the
// following rows to the comment and drop them.
#define GANN_VALUE_PROPERTIES(X) \
  X(bool, ShowTools, true, Paint) \
  X(uint8_t, Zoom, 100, Special) \
  X(bool, ShowLayout, false, Special) \
  X(bool, Clockwise, true, Layout) \
  X(uint8_t, Size, 10, Special) \
  X(TView, View, asSquareOf9, Special) \
  X(TDataType, DataType, asPrice, Special) \
  X(Extended, PriceValue, 1.0L, PriceMarks) \
  X(Extended, PriceIncrement, 1.0L, PriceMarks) \
  X(bool, LayoutToday, false, DateMarks) \
  X(TDate, DateValue, NowToMinute(), DateMarks) \
  X(int32_t, DateIncrement, 1, DateMarks) \
  X(TDatePeriod, DatePeriod, asDay, DateMarks) \
  X(bool, ShowDateTradingDays, false, DateMarks) \
  X(QString, DateFormat, QStringLiteral("dd.mm"), DateMarks) \
  X(bool, LayoutNow, false, TimeMarks) \
  X(TTime, TimeValue, NowToMinute(), TimeMarks) \
  X(int32_t, TimeIncrement, 1, TimeMarks) \
  X(TTimePeriod, TimePeriod, asHour, TimeMarks) \
  X(bool, ShowTimeTradingDays, false, TimeMarks) \
  X(QString, TimeFormat, QStringLiteral("dd.mm"), TimeMarks) \
  X(bool, ShowSession, false, TimeMarks) \
  X(TTime, SessionStartTime, 9.0 / 24.0, TimeMarks) \
  X(TTime, SessionEndTime, 18.0 / 24.0, TimeMarks) \
  X(bool, ShowHolidays, false, Special) \
  X(bool, ShowHighlight, true, Paint) \
  X(THighlightFill, HighlightFill, asCross, Special) \
  X(bool, ShowMarks, true, Paint) \
  X(bool, ShowNumbers, false, Layout) \
  X(bool, ShowProtractor, true, Ring) \
  X(bool, ProtractorClockwise, true, Paint) \
  X(int16_t, ProtractorAngle, 0, Angle) \
  X(bool, ShowCounter, false, Paint) \
  X(int16_t, CounterStartAngle, 0, Angle360) \
  X(int16_t, CounterEndAngle, 0, Angle360) \
  X(bool, ShowSecondaryProtractor, false, Ring) \
  X(bool, SecondaryProtractorReverse, false, Paint) \
  X(int16_t, SecondaryProtractorAngle, 180, Angle360) \
  X(bool, ShowProtractorMarker, false, Paint) \
  X(int16_t, ProtractorMarkerAngle, 0, Angle360) \
  X(bool, ShowChronometer, true, Ring) \
  X(bool, ChronometerClockwise, true, Paint) \
  X(int16_t, ChronometerAngle, 0, Angle) \
  X(TChronometerRange, ChronometerRange, asAnnual, Special) \
  X(bool, ShowChronometerSession, false, Paint) \
  X(TTime, ChronometerSessionStartTime, 9.0 / 24.0, Paint) \
  X(TTime, ChronometerSessionEndTime, 18.0 / 24.0, Paint) \
  X(bool, ShowSecondaryChronometer, false, Ring) \
  X(bool, SecondaryChronometerReverse, false, Paint) \
  X(int16_t, SecondaryChronometerAngle, 180, Angle360) \
  X(bool, ShowChronometerMarker, false, Paint) \
  X(int16_t, ChronometerMarkerAngle, 0, Angle360) \
  X(bool, ShowCosmogram, false, Ring) \
  X(bool, CosmogramClockwise, true, Paint) \
  X(int16_t, CosmogramAngle, 0, Angle) \
  X(bool, ShowMoonPhases, false, Paint) \
  X(bool, ShowEclipses, false, Paint) \
  X(bool, ShowCycles, false, Paint) \
  X(bool, HideAspects, false, Paint) \
  GANN_ASPECT_PROPERTIES(X, Conjunction) \
  GANN_ASPECT_PROPERTIES(X, Semisextile) \
  GANN_ASPECT_PROPERTIES(X, Semisquare) \
  GANN_ASPECT_PROPERTIES(X, Sextile) \
  GANN_ASPECT_PROPERTIES(X, Quadrature) \
  GANN_ASPECT_PROPERTIES(X, Trine) \
  GANN_ASPECT_PROPERTIES(X, Sesquisquare) \
  GANN_ASPECT_PROPERTIES(X, Quincunx) \
  GANN_ASPECT_PROPERTIES(X, Opposition) \
  X(bool, HideFigures, false, Special) \
  GANN_FIGURE_PROPERTIES(X, Triangle, true) \
  GANN_FIGURE_PROPERTIES(X, Square, true) \
  GANN_FIGURE_PROPERTIES(X, Pentagon, false) \
  GANN_FIGURE_PROPERTIES(X, Hexagon, false) \
  GANN_FIGURE_PROPERTIES(X, Septagon, false) \
  GANN_FIGURE_PROPERTIES(X, Octagon, false) \
  GANN_FIGURE_PROPERTIES(X, Nonagon, false) \
  GANN_FIGURE_PROPERTIES(X, Decagon, false) \
  GANN_FIGURE_PROPERTIES(X, Hendecagon, false) \
  GANN_FIGURE_PROPERTIES(X, Dodecagon, false) \
  X(bool, ShowVectors, false, Paint) \
  X(bool, VectorsClockwise, true, Paint) \
  X(int16_t, VectorsAngle, 0, Angle) \
  X(bool, ShowLocator, false, Ring) \
  X(int16_t, LocatorAngle, 0, Angle) \
  X(bool, ShowVortex, false, Paint) \
  X(int16_t, VortexAngle, 0, Angle) \
  X(TVortexTrend, VortexTrend, asBoth, Paint) \
  X(Extended, VortexPrice, 1.0L, Paint) \
  X(TDate, VortexDate, NowToMinute(), Paint) \
  X(TTime, VortexTime, NowToMinute(), Paint) \
  X(Extended, VortexRadius, 1.0L, Paint)

// The 37 colours, X(Name, palette name of the constructor's value or "" for zero).
#define GANN_COLORS(X) \
  X(BackgroundColor, "White") X(GridColor, "Smoke") X(MarkerColor, "Cream") \
  X(HighlightColor, "Ghost") X(HighColor, "Pistachio") X(LowColor, "Salmon") \
  X(ForecastColor, "Lemon") X(ErrorColor, "Asphalt") \
  X(ProtractorCircleColor, "Red") X(ChronometerCircleColor, "Green") \
  X(FireElementColor, "") X(EarthElementColor, "") X(AirElementColor, "") X(WaterElementColor, "") \
  X(ConjunctionColor, "") X(SemisextileColor, "") X(SemisquareColor, "") X(SextileColor, "") \
  X(QuadratureColor, "") X(TrineColor, "") X(SesquisquareColor, "") X(QuincunxColor, "") \
  X(OppositionColor, "") \
  X(TriangleColor, "Lime") X(SquareColor, "Coral") X(PentagonColor, "Cornflower") \
  X(HexagonColor, "Cyan") X(SeptagonColor, "Lavender") X(OctagonColor, "Mauve") \
  X(NonagonColor, "Carrot") X(DecagonColor, "Gold") X(HendecagonColor, "Camel") \
  X(DodecagonColor, "Asphalt") X(VectorsColor, "Gray") \
  X(VortexBearTrendColor, "Rose") X(VortexBullTrendColor, "Emerald") X(VortexAxesColor, "Asphalt")

// The draggable instruments with one handle and one drag flag each.
#define GANN_HANDLES(H) \
  H(Protractor) H(CounterStart) H(CounterEnd) H(SecondaryProtractor) H(ProtractorMarker) \
  H(Chronometer) H(SecondaryChronometer) H(ChronometerMarker) H(Cosmogram) \
  H(Triangle) H(Square) H(Pentagon) H(Hexagon) H(Septagon) H(Octagon) H(Nonagon) \
  H(Decagon) H(Hendecagon) H(Dodecagon) H(Vectors) H(Locator1) H(Locator2)

// The 45 translated caption fields, X(Name) for F<Name>Caption.
#define GANN_CAPTIONS(X) \
  X(High) X(Low) X(Forecast) X(Error) X(Protractor) X(Chronometer) X(Cosmogram) \
  X(CounterStartAngle) X(CounterEndAngle) X(SecondaryScale) X(Marker) \
  X(NewMoon) X(WaxingCrescent) X(FirstQuarter) X(WaxingGibbous) X(FullMoon) \
  X(WaningGibbous) X(LastQuarter) X(WaningCrescent) X(SolarEclipse) X(LunarEclipse) \
  X(Conjunction) X(Semisextile) X(Semisquare) X(Sextile) X(Quadrature) X(Trine) \
  X(Sesquisquare) X(Quincunx) X(Opposition) \
  X(Triangle) X(Square) X(Pentagon) X(Hexagon) X(Septagon) X(Octagon) X(Nonagon) \
  X(Decagon) X(Hendecagon) X(Dodecagon) X(Vectors) X(Locator) X(BullTrend) X(BearTrend) X(Vortex)
