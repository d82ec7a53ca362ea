/*
 * Builds the starting document of a chart from one XML text and answers which text stands in for a
 * value a document lacks. TChartDefaults draws on two sources: ChartReaderDefaults is searched
 * first, and the parsed template is walked when no entry matches. Both carry "%1" for today,
 * filled at different moments: LoadChartTemplate fills it before parsing, while Text fills it each
 * time it returns a table entry. ChartTemplateText and the TChartDefaults constructor both go
 * through LoadChartTemplate, so they share one date rule. Text changes no member, so queries may
 * come in any order once the object is built.
 */
#include "documents/ChartTemplate.h"

#include "chart/DateUtils.h"
#include "documents/ChartValues.h"

namespace {

// Every "%1" is today's date.
const char* const TemplateText = R"xml(<?xml version="1.0" encoding="utf-8"?>
<Chart Zoom="100">
	<Layout Expanded="Yes" Visible="Yes" Clockwise="Yes" Size="10" View="Square of 9" DataType="Price">
		<Price Expanded="Yes" Value="1" Increment="1"/>
		<Date Expanded="Yes" Today="Yes" Value="%1" Increment="1" Period="Day" ShowTradingDays="No" Format="dd.mm"/>
		<Time Expanded="Yes" Now="No" Value="%1 00:00" Increment="1" Period="Hour" ShowTradingDays="No" Format="dd.mm">
			<Session Expanded="No" Visible="No" StartTime="09:00" EndTime="18:00"/>
		</Time>
		<Holidays Expanded="No" Visible="No">
			<Values Expanded="No"/>
		</Holidays>
		<Highlight Expanded="Yes" Visible="Yes" Fill="Cross"/>
		<Marks Visible="Yes"/>
		<Numbers Visible="No"/>
	</Layout>
	<Protractor Expanded="Yes" Visible="Yes" Clockwise="Yes" Angle="0">
		<Counter Expanded="No" Visible="No" StartAngle="0" EndAngle="0"/>
		<SecondaryScale Expanded="No" Visible="No" Reverse="Yes" Angle="180"/>
		<Marker Expanded="No" Visible="No" Angle="0"/>
	</Protractor>
	<Chronometer Expanded="Yes" Visible="Yes" Clockwise="Yes" Angle="0" Range="Annual">
		<Session Expanded="No" Visible="No" StartTime="09:00" EndTime="18:00"/>
		<SecondaryScale Expanded="No" Visible="No" Reverse="Yes" Angle="180"/>
		<Marker Expanded="No" Visible="No" Angle="0"/>
	</Chronometer>
	<Cosmogram Expanded="Yes" Visible="Yes" Clockwise="Yes" Angle="0" System="Geocentric">
		<Location Expanded="Yes" City="New York">
			<User TimeZone="+00:00">
				<Latitude Degrees="0" Minutes="0" Direction="North"/>
				<Longitude Degrees="0" Minutes="0" Direction="West"/>
			</User>
		</Location>
		<MoonPhases Expanded="Yes" Visible="Yes" ShowEclipses="Yes" Today="Yes" Date="%1"/>
		<Cycles Expanded="Yes" Visible="Yes">
			<Tetragram Expanded="Yes" Ruler="Sun" Reverse="Yes" Today="Yes" Date="%1"/>
			<Pentagram Expanded="Yes" Ruler="Sun" Reverse="Yes" Today="Yes" Date="%1"/>
			<Hexagram Expanded="Yes" Ruler="Sun" Reverse="Yes" Today="Yes" Date="%1"/>
		</Cycles>
		<Radix Visible="No">
			<Price Ticker="None" Market="Closing price" Mode="Whole number">
				<Value Multiplier="1" Divisor="1">0</Value>
			</Price>
			<Date Today="Yes" Value="%1" Increment="1" Period="Day"/>
			<Time Now="No" Value="00:00" Increment="1" Period="Hour"/>
			<Projections>
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Projections>
			<Planets>
				<Sun Visible="Yes"/>
				<Earth Visible="Yes"/>
				<Moon Visible="Yes"/>
				<Mercury Visible="Yes"/>
				<Venus Visible="Yes"/>
				<Mars Visible="Yes"/>
				<Ceres Visible="Yes"/>
				<Jupiter Visible="Yes"/>
				<Saturn Visible="Yes"/>
				<Uranus Visible="Yes"/>
				<Neptune Visible="Yes"/>
				<Pluto Visible="Yes"/>
				<Eris Visible="Yes"/>
				<Summary Visible="Yes">
					<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
				</Summary>
				<Average Visible="Yes">
					<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
				</Average>
			</Planets>
		</Radix>
		<Transit Visible="Yes">
			<Price Expanded="Yes" Ticker="None" Market="Closing price" Mode="Whole number">
				<Value Multiplier="1" Divisor="1">0</Value>
			</Price>
			<Date Expanded="Yes" Today="Yes" Value="%1" Increment="1" Period="Day"/>
			<Time Expanded="Yes" Now="No" Value="00:00" Increment="1" Period="Hour"/>
			<Projections Expanded="Yes">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Projections>
			<Planets Expanded="Yes">
				<Sun Visible="Yes"/>
				<Earth Visible="Yes"/>
				<Moon Visible="Yes"/>
				<Mercury Visible="Yes"/>
				<Venus Visible="Yes"/>
				<Mars Visible="Yes"/>
				<Ceres Visible="Yes"/>
				<Jupiter Visible="Yes"/>
				<Saturn Visible="Yes"/>
				<Uranus Visible="Yes"/>
				<Neptune Visible="Yes"/>
				<Pluto Visible="Yes"/>
				<Eris Visible="Yes"/>
				<Summary Visible="Yes">
					<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
				</Summary>
				<Average Visible="Yes">
					<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
				</Average>
			</Planets>
		</Transit>
		<Aspects Expanded="Yes" Hide="No">
			<Conjunction Visible="Yes" Orb="5" Style="Line">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Conjunction>
			<Semisextile Visible="Yes" Orb="1" Style="Dash">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Semisextile>
			<Semisquare Visible="Yes" Orb="1" Style="Bold dash">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Semisquare>
			<Sextile Visible="Yes" Orb="1" Style="Bold line">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Sextile>
			<Quadrature Visible="Yes" Orb="1" Style="Bold line">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Quadrature>
			<Trine Visible="Yes" Orb="1" Style="Bold line">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Trine>
			<Sesquisquare Visible="Yes" Orb="1" Style="Bold dash">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Sesquisquare>
			<Quincunx Visible="Yes" Orb="1" Style="Dash">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Quincunx>
			<Opposition Visible="Yes" Orb="1" Style="Line">
				<Include Sun="Yes" Earth="Yes" Moon="Yes" Mercury="Yes" Venus="Yes" Mars="Yes" Ceres="Yes" Jupiter="Yes" Saturn="Yes" Uranus="Yes" Neptune="Yes" Pluto="Yes" Eris="Yes"/>
			</Opposition>
		</Aspects>
		<Inspector Expanded="Yes"/>
	</Cosmogram>
	<Figures Expanded="Yes" Hide="No">
		<Triangle Expanded="Yes" Visible="Yes" ShowHighlight="Yes" Angle="0"/>
		<Square Expanded="Yes" Visible="Yes" ShowHighlight="Yes" Angle="0"/>
		<Pentagon Expanded="No" Visible="No" ShowHighlight="Yes" Angle="0"/>
		<Hexagon Expanded="No" Visible="No" ShowHighlight="Yes" Angle="0"/>
		<Septagon Expanded="No" Visible="No" ShowHighlight="Yes" Angle="0"/>
		<Octagon Expanded="No" Visible="No" ShowHighlight="Yes" Angle="0"/>
		<Nonagon Expanded="No" Visible="No" ShowHighlight="Yes" Angle="0"/>
		<Decagon Expanded="No" Visible="No" ShowHighlight="Yes" Angle="0"/>
		<Hendecagon Expanded="No" Visible="No" ShowHighlight="Yes" Angle="0"/>
		<Dodecagon Expanded="No" Visible="No" ShowHighlight="Yes" Angle="0"/>
		<Vectors Expanded="No" Visible="No" Clockwise="Yes" Angle="0">
			<Values Expanded="No">
				<Vector Value="23.6" Visible="Yes"/>
				<Vector Value="38.2" Visible="Yes"/>
				<Vector Value="50" Visible="Yes"/>
				<Vector Value="61.8" Visible="Yes"/>
				<Vector Value="100" Visible="Yes"/>
				<Vector Value="161.8" Visible="Yes"/>
				<Vector Value="261.8" Visible="Yes"/>
			</Values>
		</Vectors>
		<Locator Expanded="No" Visible="No" Angle="0"/>
		<Vortex Expanded="No" Visible="No" Angle="0" Trend="Both" Price="1" Date="%1" Time="%1 00:00" Radius="1"/>
	</Figures>
	<Colors Expanded="Yes">
		<Background>White</Background>
		<Grid>Smoke</Grid>
		<Marker>Cream</Marker>
		<Layout Expanded="No">
			<Highlight>Ghost</Highlight>
			<Marks Expanded="No">
				<High>Pistachio</High>
				<Low>Salmon</Low>
				<Forecast>Lemon</Forecast>
				<Error>Asphalt</Error>
			</Marks>
		</Layout>
		<Protractor Expanded="No">
			<Circle>Red</Circle>
		</Protractor>
		<Chronometer Expanded="No">
			<Circle>Green</Circle>
		</Chronometer>
		<Cosmogram Expanded="No">
			<Zodiac Expanded="No">
				<FireElement>Red</FireElement>
				<EarthElement>Green</EarthElement>
				<AirElement>Plum</AirElement>
				<WaterElement>Blue</WaterElement>
			</Zodiac>
			<Aspects Expanded="No">
				<Conjunction>Cornflower</Conjunction>
				<Semisextile>Lime</Semisextile>
				<Semisquare>Coral</Semisquare>
				<Sextile>Lime</Sextile>
				<Quadrature>Coral</Quadrature>
				<Trine>Lime</Trine>
				<Sesquisquare>Coral</Sesquisquare>
				<Quincunx>Lime</Quincunx>
				<Opposition>Coral</Opposition>
			</Aspects>
		</Cosmogram>
		<Figures Expanded="No">
			<Triangle>Lime</Triangle>
			<Square>Coral</Square>
			<Pentagon>Cornflower</Pentagon>
			<Hexagon>Cyan</Hexagon>
			<Septagon>Lavender</Septagon>
			<Octagon>Heliotrope</Octagon>
			<Nonagon>Carrot</Nonagon>
			<Decagon>Sunny</Decagon>
			<Hendecagon>Camel</Hendecagon>
			<Dodecagon>Asphalt</Dodecagon>
			<Vectors>Gray</Vectors>
			<Vortex Expanded="No">
				<BullTrend>Emerald</BullTrend>
				<BearTrend>Rose</BearTrend>
				<Axes>Asphalt</Axes>
			</Vortex>
		</Figures>
	</Colors>
	<Drawings/>
</Chart>
)xml";

}  // namespace

// An entry hides the template's value for the same path and attribute, so a new chart and an
// incomplete document can differ: the template's sessions end at "18:00", but a document without
// EndTime reads "17:00:00". Text returns the first match, so a "*" entry placed before a more
// exact one with as many parts would shadow it. No two entries here match the same query, so their
// present order has no effect; check this when adding one.
const std::vector<TChartReaderDefault> ChartReaderDefaults = {
    {"Chart/Layout/Date", "Expanded", "No"},
    {"Chart/Layout/Time", "Expanded", "No"},
    {"Chart/Layout/Time", "Value", "%1 00:00:00"},
    {"Chart/Layout/Time/Session", "StartTime", "09:00:00"},
    {"Chart/Layout/Time/Session", "EndTime", "17:00:00"},
    {"Chart/Chronometer/Session", "StartTime", "09:00:00"},
    {"Chart/Chronometer/Session", "EndTime", "17:00:00"},
    {"Chart/Layout/Holidays", "Visible", "Yes"},
    {"Chart/Layout/Holidays/Values/*", "Value", "01.01"},
    {"Chart/Layout/Holidays/Values/*", "Visible", "Yes"},
    {"Chart/Layout/Marks/*", "Index", "1"},
    {"Chart/Layout/Marks/*", "Mark", "Empty"},
    {"Chart/Cosmogram/Radix/Time", "Value", "00:00:00"},
    {"Chart/Cosmogram/Transit/Time", "Value", "00:00:00"},
    {"Chart/Cosmogram/Radix/Price/Value", "", ""},
    {"Chart/Cosmogram/Transit/Price/Value", "", ""},
    {"Chart/Cosmogram/Inspector/*", "Radix", "Sun"},
    {"Chart/Cosmogram/Inspector/*", "Transit", "Sun"},
    {"Chart/Figures", "Expanded", "No"},
    {"Chart/Figures/Pentagon", "Expanded", "Yes"},
    {"Chart/Figures/Pentagon", "Visible", "Yes"},
    {"Chart/Figures/Vectors/Values/*", "Value", "0"},
    {"Chart/Figures/Vectors/Values/*", "Visible", "Yes"},
    {"Chart/Figures/Vortex", "Time", "%1 00:00:00"},
    {"Chart/Colors", "Expanded", "No"},
    {"Chart/Drawings/*/From", "x", "0"},
    {"Chart/Drawings/*/From", "y", "0"},
    {"Chart/Drawings/*/To", "x", "0"},
    {"Chart/Drawings/*/To", "y", "0"},
    {"Chart/Drawings/Label/Position", "x", "0"},
    {"Chart/Drawings/Label/Position", "y", "0"},
    {"Chart/Drawings/Label", "Text", ""},
};

// Parses the template into a temporary document and writes it out again. The layout and line ends
// are therefore those of the XML writer, not those of the literal, and a template that cannot be
// parsed ends in an exception instead of a malformed text.
QString ChartTemplateText(TDateTime now) {
  TXmlDocument doc;
  LoadChartTemplate(doc, now);
  return doc.WriteToString();
}

void LoadChartTemplate(TXmlDocument& doc, TDateTime now) {
  // The text is ours and well-formed; a failure here is a fault of the program.
  doc.LoadFromStringOrThrow(QString::fromUtf8(TemplateText).arg(DocToday(now)));
}

namespace {

bool PathMatches(const QString& pattern, const QStringList& path) {
  const QStringList parts = pattern.split(u'/');
  // Equal lengths are required, so an entry covers neither the parents nor the children of its
  // element. The check also keeps path[i] in range in the loop below.
  if (parts.size() != path.size()) return false;
  for (qsizetype i = 0; i < parts.size(); ++i)
    if (parts[i] != QLatin1String("*") && parts[i].compare(path[i], Qt::CaseInsensitive) != 0)
      return false;
  return true;
}

}  // namespace

// Takes the date once and uses the same moment for the table entries (FToday) and the template
// (FTemplate), so both sources name the same day. An object kept past midnight still answers with
// the day it was built.
TChartDefaults::TChartDefaults(TDateTime now) : FToday(DocToday(now)) {
  LoadChartTemplate(FTemplate, now);
}

// Looks in the table, then in the template. For "Chart/Layout/Time" and "Value" the table answers
// with a text like "05.03.2024 00:00:00", although the template has "05.03.2024 00:00"; for
// "Chart/Layout" and "Size" no entry matches and the template gives "10".
QString TChartDefaults::Text(const QString& path, const QString& attribute) const {
  const QStringList parts = path.split(u'/');
  // The first match ends the search even when its default is empty: the price "Value" elements
  // under Radix and Transit give an empty text here, not the template's "0". The marker is filled
  // with replace because most entries have none, and QString::arg warns when it finds no marker.
  for (const TChartReaderDefault& d : ChartReaderDefaults)
    if (PathMatches(QString::fromUtf8(d.Path), parts) &&
        attribute.compare(QString::fromUtf8(d.Attribute), Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(d.Default).replace(QLatin1String("%1"), FToday);

  // From here on the values come from the parsed template, whose dates are already filled in, so
  // no replacement is needed.
  TXmlNode node = FTemplate.Root();
  // The first part has to name the root element itself. Splitting an empty path still yields one
  // empty part, so such a path is turned away by the name comparison; the isEmpty test guards
  // parts[0].
  if (parts.isEmpty() || node.Name().compare(parts[0], Qt::CaseInsensitive) != 0) return {};
  // Descends one element per part, starting at index 1 because the root is already matched. The
  // node test stops the walk at the first name that is not found, so no search starts from an
  // empty node. The path "Chart" alone skips the loop and stays at the root.
  for (qsizetype i = 1; i < parts.size() && node; ++i) node = node.FindNode(parts[i]);
  if (!node) return {};
  // An empty attribute asks for the element's own text, as in "Chart/Colors/Grid", which gives
  // "Smoke". This has to come before the attribute search, where an empty name would match
  // nothing.
  if (attribute.isEmpty()) return node.Value();
  // Finds the attribute by comparing names without case, then reads it under the template's own
  // spelling. A request for "zoom" on "Chart" thus reads "Zoom" and gives "100", however strictly
  // ReadAttributeString compares names.
  for (const QString& name : node.AttributeNames())
    if (name.compare(attribute, Qt::CaseInsensitive) == 0)
      return node.ReadAttributeString(name);
  // An unknown attribute gives an empty text, just as an entry with an empty default does, so a
  // caller testing for emptiness cannot tell the two apart.
  return {};
}
