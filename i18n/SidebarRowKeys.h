// The key of every sidebar row, spelled once. The catalogue creates the rows under these
// keys; the conditions, the validation, the input filters, the value changes, the style and
// draw tables, the document steps, the handlers and the drop-downs of dialogs/ name rows
// only through them; the header lives in i18n/ so that dialogs/ may include it.
//
// rk<Key> is the key "<Key>". Buttons that belong to a row take its key with a word added
// (OpenListKey(rkView) is "ViewOpenList"); the holiday and vector rows add their value to a
// prefix (HolidayValueKey("01.05") is "HolidayValue01.05").
#pragma once

#include <QString>

// Every row of the catalogue that is not a button formed from another row's key.
#define MORVALITH_SIDEBAR_ROW_KEYS(X) \
  X(Layout) \
  X(ShowLayout) \
  X(Clockwise) \
  X(Size) \
  X(View) \
  X(DataType) \
  X(Price) \
  X(PriceValue) \
  X(FindPrice) \
  X(PriceIncrement) \
  X(Date) \
  X(LayoutToday) \
  X(DateValue) \
  X(FindDate) \
  X(DateIncrement) \
  X(DatePeriod) \
  X(ShowDateTradingDays) \
  X(DateFormat) \
  X(Time) \
  X(LayoutNow) \
  X(TimeValue) \
  X(FindTime) \
  X(TimeIncrement) \
  X(TimePeriod) \
  X(ShowTimeTradingDays) \
  X(TimeFormat) \
  X(Session) \
  X(ShowSession) \
  X(SessionStartTime) \
  X(SessionEndTime) \
  X(Holidays) \
  X(ShowHolidays) \
  X(HolidaysValues) \
  X(AddHolidaysPrefix) \
  X(AddHolidays) \
  X(AddHolidaysSuffix) \
  X(Highlight) \
  X(ShowHighlight) \
  X(HighlightFill) \
  X(ShowMarks) \
  X(ShowNumbers) \
  X(Protractor) \
  X(ShowProtractor) \
  X(ProtractorClockwise) \
  X(ProtractorAngle) \
  X(Counter) \
  X(ShowCounter) \
  X(CounterStartAngle) \
  X(CounterEndAngle) \
  X(ProtractorSecondaryScale) \
  X(ShowSecondaryProtractor) \
  X(SecondaryProtractorReverse) \
  X(SecondaryProtractorAngle) \
  X(ProtractorMarker) \
  X(ShowProtractorMarker) \
  X(ProtractorMarkerAngle) \
  X(Chronometer) \
  X(ShowChronometer) \
  X(ChronometerClockwise) \
  X(ChronometerAngle) \
  X(ChronometerRange) \
  X(ChronometerSession) \
  X(ShowChronometerSession) \
  X(ChronometerSessionStartTime) \
  X(ChronometerSessionEndTime) \
  X(ChronometerSecondaryScale) \
  X(ShowSecondaryChronometer) \
  X(SecondaryChronometerReverse) \
  X(SecondaryChronometerAngle) \
  X(ChronometerMarker) \
  X(ShowChronometerMarker) \
  X(ChronometerMarkerAngle) \
  X(Cosmogram) \
  X(ShowCosmogram) \
  X(CosmogramClockwise) \
  X(CosmogramAngle) \
  X(CosmogramSystem) \
  X(Location) \
  X(City) \
  X(TimeZone) \
  X(LatitudeDegrees) \
  X(LatitudeMinutes) \
  X(LatitudeDirection) \
  X(LongitudeDegrees) \
  X(LongitudeMinutes) \
  X(LongitudeDirection) \
  X(MoonPhases) \
  X(ShowMoonPhases) \
  X(ShowEclipses) \
  X(MoonPhasesToday) \
  X(MoonPhasesDate) \
  X(Cycles) \
  X(ShowCycles) \
  X(Tetragram) \
  X(TetragramRuler) \
  X(TetragramReverse) \
  X(TetragramToday) \
  X(TetragramDate) \
  X(Pentagram) \
  X(PentagramRuler) \
  X(PentagramReverse) \
  X(PentagramToday) \
  X(PentagramDate) \
  X(Hexagram) \
  X(HexagramRuler) \
  X(HexagramReverse) \
  X(HexagramToday) \
  X(HexagramDate) \
  X(CosmogramMode) \
  X(CosmogramPrice) \
  X(QuoteHeader) \
  X(Ticker) \
  X(Market) \
  X(CosmogramPriceValue) \
  X(CosmogramPriceMultiplier) \
  X(CosmogramPriceDivisor) \
  X(CosmogramDate) \
  X(CosmogramToday) \
  X(CosmogramDateValue) \
  X(CosmogramDateIncrement) \
  X(CosmogramDatePeriod) \
  X(CosmogramTime) \
  X(CosmogramNow) \
  X(CosmogramTimeValue) \
  X(CosmogramTimeIncrement) \
  X(CosmogramTimePeriod) \
  X(Projections) \
  X(ProjectionsPrefix) \
  X(SunProjection) \
  X(EarthProjection) \
  X(MoonProjection) \
  X(MercuryProjection) \
  X(VenusProjection) \
  X(MarsProjection) \
  X(CeresProjection) \
  X(JupiterProjection) \
  X(SaturnProjection) \
  X(UranusProjection) \
  X(NeptuneProjection) \
  X(PlutoProjection) \
  X(ErisProjection) \
  X(ProjectionsSuffix) \
  X(Planets) \
  X(PlanetsMode) \
  X(ShortTermHeader) \
  X(Sun) \
  X(Earth) \
  X(Moon) \
  X(Mercury) \
  X(Venus) \
  X(MiddleTermHeader) \
  X(Mars) \
  X(Ceres) \
  X(Jupiter) \
  X(Saturn) \
  X(LongTermHeader) \
  X(Uranus) \
  X(Neptune) \
  X(Pluto) \
  X(Eris) \
  X(TotalHeader) \
  X(SummaryTitle) \
  X(Summary) \
  X(AverageTitle) \
  X(Average) \
  X(Aspects) \
  X(HideAspects) \
  X(ConjunctionTitle) \
  X(Conjunction) \
  X(ConjunctionOrb) \
  X(ConjunctionStyle) \
  X(SemisextileTitle) \
  X(Semisextile) \
  X(SemisextileOrb) \
  X(SemisextileStyle) \
  X(SemisquareTitle) \
  X(Semisquare) \
  X(SemisquareOrb) \
  X(SemisquareStyle) \
  X(SextileTitle) \
  X(Sextile) \
  X(SextileOrb) \
  X(SextileStyle) \
  X(QuadratureTitle) \
  X(Quadrature) \
  X(QuadratureOrb) \
  X(QuadratureStyle) \
  X(TrineTitle) \
  X(Trine) \
  X(TrineOrb) \
  X(TrineStyle) \
  X(SesquisquareTitle) \
  X(Sesquisquare) \
  X(SesquisquareOrb) \
  X(SesquisquareStyle) \
  X(QuincunxTitle) \
  X(Quincunx) \
  X(QuincunxOrb) \
  X(QuincunxStyle) \
  X(OppositionTitle) \
  X(Opposition) \
  X(OppositionOrb) \
  X(OppositionStyle) \
  X(Inspector) \
  X(InspectorGrid) \
  X(Figures) \
  X(HideFigures) \
  X(Triangle) \
  X(ShowTriangle) \
  X(ShowTriangleHighlight) \
  X(TriangleAngle) \
  X(Square) \
  X(ShowSquare) \
  X(ShowSquareHighlight) \
  X(SquareAngle) \
  X(Pentagon) \
  X(ShowPentagon) \
  X(ShowPentagonHighlight) \
  X(PentagonAngle) \
  X(Hexagon) \
  X(ShowHexagon) \
  X(ShowHexagonHighlight) \
  X(HexagonAngle) \
  X(Septagon) \
  X(ShowSeptagon) \
  X(ShowSeptagonHighlight) \
  X(SeptagonAngle) \
  X(Octagon) \
  X(ShowOctagon) \
  X(ShowOctagonHighlight) \
  X(OctagonAngle) \
  X(Nonagon) \
  X(ShowNonagon) \
  X(ShowNonagonHighlight) \
  X(NonagonAngle) \
  X(Decagon) \
  X(ShowDecagon) \
  X(ShowDecagonHighlight) \
  X(DecagonAngle) \
  X(Hendecagon) \
  X(ShowHendecagon) \
  X(ShowHendecagonHighlight) \
  X(HendecagonAngle) \
  X(Dodecagon) \
  X(ShowDodecagon) \
  X(ShowDodecagonHighlight) \
  X(DodecagonAngle) \
  X(Vectors) \
  X(ShowVectors) \
  X(VectorsClockwise) \
  X(VectorsAngle) \
  X(VectorsValues) \
  X(AddVectorPrefix) \
  X(AddVector) \
  X(AddVectorSuffix) \
  X(Locator) \
  X(ShowLocator) \
  X(LocatorAngle) \
  X(Vortex) \
  X(ShowVortex) \
  X(VortexAngle) \
  X(VortexTrend) \
  X(VortexPrice) \
  X(VortexDate) \
  X(VortexTime) \
  X(VortexRadius) \
  X(Colors) \
  X(BackgroundColor) \
  X(GridColor) \
  X(MarkerColor) \
  X(LayoutColors) \
  X(HighlightColor) \
  X(MarksColors) \
  X(HighColor) \
  X(LowColor) \
  X(ForecastColor) \
  X(ErrorColor) \
  X(ProtractorColors) \
  X(ProtractorCircleColor) \
  X(ChronometerColors) \
  X(ChronometerCircleColor) \
  X(CosmogramColors) \
  X(ZodiacColors) \
  X(FireElementColor) \
  X(EarthElementColor) \
  X(AirElementColor) \
  X(WaterElementColor) \
  X(AspectsColors) \
  X(ConjunctionColor) \
  X(SemisextileColor) \
  X(SemisquareColor) \
  X(SextileColor) \
  X(QuadratureColor) \
  X(TrineColor) \
  X(SesquisquareColor) \
  X(QuincunxColor) \
  X(OppositionColor) \
  X(FiguresColors) \
  X(TriangleColor) \
  X(SquareColor) \
  X(PentagonColor) \
  X(HexagonColor) \
  X(SeptagonColor) \
  X(OctagonColor) \
  X(NonagonColor) \
  X(DecagonColor) \
  X(HendecagonColor) \
  X(DodecagonColor) \
  X(VectorsColor) \
  X(VortexColors) \
  X(VortexBullTrendColor) \
  X(VortexBearTrendColor) \
  X(VortexAxesColor)

// The # operator turns the name into its own text: X(View) becomes rkView, an array holding
// "View". Being inline, the constant is one object for the whole program, so its address is the
// same wherever the header is included.
#define MORVALITH_SIDEBAR_ROW_KEY(key) inline constexpr char rk##key[] = #key;
// Two equal names in the list would define one constant twice and fail to compile, so the keys
// listed here are unique. A new row needs one X line; it gets its constant here and its entry in
// SidebarRowKeys from the same list. The helper macro is undefined after use because the array
// below defines it again with another body.
MORVALITH_SIDEBAR_ROW_KEYS(MORVALITH_SIDEBAR_ROW_KEY)
#undef MORVALITH_SIDEBAR_ROW_KEY

// The constants above, in catalogue order.
inline constexpr const char* SidebarRowKeys[] = {
#define MORVALITH_SIDEBAR_ROW_KEY(key) rk##key,
    MORVALITH_SIDEBAR_ROW_KEYS(MORVALITH_SIDEBAR_ROW_KEY)
#undef MORVALITH_SIDEBAR_ROW_KEY
};

// The prefixes of the rows that come and go with the holiday and vector lists.
inline constexpr char rkHolidayValue[] = "HolidayValue";
// Takes the same day text as rkHolidayValue, so the two rows of one holiday differ in the prefix
// alone: "HolidayValue01.05" and "DeleteHoliday01.05". Translation.cpp spells the language keys
// "DeleteHoliday" itself, so a change here does not reach them.
inline constexpr char rkDeleteHoliday[] = "DeleteHoliday";
// Differs from the listed row VectorsValues in the missing "s" after "Vector". A test for this
// prefix therefore does not catch that row, just as "HolidayValue" does not match HolidaysValues.
inline constexpr char rkVectorValue[] = "VectorValue";
// No name in the catalogue list starts with "Delete", so this prefix cannot be confused with a
// fixed row.
inline constexpr char rkDeleteVector[] = "DeleteVector";

// The buttons of a row: the row's key and a word after it, or before it.
inline constexpr char OpenListWord[] = "OpenList";
// Goes after the row's key. No listed key ends in this word, so the ending tells such a button
// from the listed rows. The same word is also a language key in section Action, spelled separately
// in Translation.cpp.
inline constexpr char OpenCalendarWord[] = "OpenCalendar";
// The color rows of the list end in "Color" or "Colors", so this ending keeps a button's key
// different from that of its row.
inline constexpr char OpenPaletteWord[] = "OpenPalette";
// The shortest of the words set after a key. No listed key ends in it; a new row whose name did
// would look like the button of another row.
inline constexpr char EventWord[] = "Event";
// Like the words above, this is part of the finished key, so changing it renames every button
// formed with OptionsKey.
inline constexpr char OptionsWord[] = "Options";
// The parameter is a QString so that a constant such as rkView and a key built at run time can
// both be passed. The result owns its characters and does not depend on the argument afterwards.
// An empty key gives the bare word "OpenList".
inline QString OpenListKey(const QString& key) { return key + QLatin1String(OpenListWord); }
// For example, rkDateValue gives "DateValueOpenCalendar". The row's key is found again by cutting
// the 12 characters of the word from the end.
inline QString OpenCalendarKey(const QString& key) { return key + QLatin1String(OpenCalendarWord); }
// For example, rkGridColor gives "GridColorOpenPalette". The key is joined as it stands, with no
// check that such a row exists.
inline QString OpenPaletteKey(const QString& key) { return key + QLatin1String(OpenPaletteWord); }
// No separator is put between key and word: rkCosmogramDate gives "CosmogramDateEvent". A key that
// already carries a word would simply get a second one.
inline QString EventKey(const QString& key) { return key + QLatin1String(EventWord); }
// For example, rkVectors gives "VectorsOptions". Case is kept, and QString compares with regard to
// case, so "vectors" would form a different key.
inline QString OptionsKey(const QString& key) { return key + QLatin1String(OptionsWord); }
// Here the word comes first: rkPriceValue gives "DecreasePriceValue". The row's key is what
// remains after the first 8 characters.
inline QString DecreaseKey(const QString& key) { return QLatin1String("Decrease") + key; }
// "Increase" is 8 characters long like "Decrease", so the same cut finds the row's key for either
// button. The listed rows named ...Increment do not contain this word.
inline QString IncreaseKey(const QString& key) { return QLatin1String("Increase") + key; }
// For example, rkAddVector gives "DoAddVector". The prefix alone does not prove such a key: the
// listed rows Dodecagon, DodecagonAngle and DodecagonColor start with "Do" as well, so compare the
// whole key.
inline QString DoKey(const QString& key) { return QLatin1String("Do") + key; }

// The rows of one holiday (dd.mm) and of one vector (its angle as the list writes it).
inline QString HolidayValueKey(const QString& day) { return QLatin1String(rkHolidayValue) + day; }
// Pass the day exactly as it was given to HolidayValueKey. The text is not normalized, so "01.05"
// and "1.5" would name two different rows.
inline QString DeleteHolidayKey(const QString& day) { return QLatin1String(rkDeleteHoliday) + day; }
// The angle is text, not a number: "45" and "45.0" give different keys although the angle is
// equal. Two list entries with the same text would share one key.
inline QString VectorValueKey(const QString& angle) { return QLatin1String(rkVectorValue) + angle; }
// Needs the same angle text as VectorValueKey for the two rows to belong together: "90" gives
// "VectorValue90" and "DeleteVector90".
inline QString DeleteVectorKey(const QString& angle) { return QLatin1String(rkDeleteVector) + angle; }
