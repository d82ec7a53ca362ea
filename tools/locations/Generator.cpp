// Writes one location file per city of a list, with its time-zone table taken from the
// system's tz database, and copies the city's flag.
//
//   locations_generator <cities list> <iso3166.tab> <flags folder> <output folder>
//
// The table starts at 01.01.1800 00:00 with the offset then in force and has one entry
// per change of the offset up to the end of 2099, each at the exact wall time under the
// old offset rounded to the minute (offsets are rounded to whole minutes); when the last
// change leaves daylight time in force, a final entry at 01.01.2100 00:00 returns to
// standard time.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimeZone>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/Xml.h"

namespace {

struct TCity {
  QString Name, Zone, Code;
  int LatDegrees = 0, LatMinutes = 0, LonDegrees = 0, LonMinutes = 0;
  QString LatDirection, LonDirection;
};

int Fail(const QString& message) {
  std::fprintf(stderr, "locations_generator: %s\n", qPrintable(message));
  return 1;
}

bool ReadCoordinate(const QString& text, int& degrees, int& minutes, QString& direction) {
  const QStringList parts = text.simplified().split(u' ');
  if (parts.size() != 3) return false;
  bool ok1, ok2;
  degrees = parts[0].toInt(&ok1);
  minutes = parts[1].toInt(&ok2);
  direction = parts[2];
  return ok1 && ok2;
}

int OffsetMinutes(int seconds) { return int(std::lround(seconds / 60.0)); }

QString OffsetText(int minutes) {
  const QChar sign = minutes < 0 ? u'-' : u'+';
  const int m = std::abs(minutes);
  return QStringLiteral("%1%2:%3").arg(sign).arg(m / 60, 2, 10, QChar(u'0')).arg(m % 60, 2, 10, QChar(u'0'));
}

// The wall time of a UT instant under an offset of whole seconds, to the nearest minute.
// Changes from local mean time fall on seconds of UT: cutting those first would put a
// change at midnight local on 23:59.
QString WallTime(const QDateTime& utc, int offsetSeconds) {
  QDateTime wall = utc.addSecs(offsetSeconds);
  const int seconds = wall.time().second();
  wall = wall.addSecs(seconds >= 30 ? 60 - seconds : -seconds);
  return wall.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) return Fail(QStringLiteral("usage: <cities> <iso3166.tab> <flags> <output>"));

  std::map<QString, QString> countries;
  QFile iso(args[2]);
  if (!iso.open(QIODevice::ReadOnly | QIODevice::Text)) return Fail(QStringLiteral("cannot read ") + args[2]);
  for (const QString& line : QString::fromUtf8(iso.readAll()).split(u'\n')) {
    if (line.startsWith(u'#')) continue;
    const QStringList fields = line.split(u'\t');
    if (fields.size() >= 2) countries[fields[0].trimmed()] = fields[1].trimmed();
  }

  QFile list(args[1]);
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return Fail(QStringLiteral("cannot read ") + args[1]);
  std::vector<TCity> cities;
  for (const QString& raw : QString::fromUtf8(list.readAll()).split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList f = line.split(u'|');
    TCity c;
    if (f.size() != 5 || !ReadCoordinate(f[3], c.LatDegrees, c.LatMinutes, c.LatDirection) ||
        !ReadCoordinate(f[4], c.LonDegrees, c.LonMinutes, c.LonDirection))
      return Fail(QStringLiteral("bad line: ") + line);
    c.Name = f[0].trimmed();
    c.Zone = f[1].trimmed();
    c.Code = f[2].trimmed();
    cities.push_back(c);
  }

  const QDir output(args[4]);
  if (!QDir().mkpath(output.path())) return Fail(QStringLiteral("cannot create ") + output.path());
  const QDateTime first(QDate(1800, 1, 1), QTime(0, 0), Qt::UTC);
  const QDateTime end(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);

  for (const TCity& c : cities) {
    const QTimeZone zone(c.Zone.toUtf8());
    if (!zone.isValid()) return Fail(QStringLiteral("unknown zone ") + c.Zone);
    const auto country = countries.find(c.Code);
    if (country == countries.end()) return Fail(QStringLiteral("unknown country code ") + c.Code);

    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot(QStringLiteral("Location"));
    root.WriteAttributeString(QStringLiteral("Country"), country->second);
    TXmlNode coordinates = root.NodeNew(QStringLiteral("Coordinates"));
    TXmlNode lat = coordinates.NodeNew(QStringLiteral("Latitude"));
    lat.WriteAttributeInteger(QStringLiteral("Degrees"), c.LatDegrees);
    lat.WriteAttributeInteger(QStringLiteral("Minutes"), c.LatMinutes);
    lat.WriteAttributeString(QStringLiteral("Direction"), c.LatDirection);
    TXmlNode lon = coordinates.NodeNew(QStringLiteral("Longitude"));
    lon.WriteAttributeInteger(QStringLiteral("Degrees"), c.LonDegrees);
    lon.WriteAttributeInteger(QStringLiteral("Minutes"), c.LonMinutes);
    lon.WriteAttributeString(QStringLiteral("Direction"), c.LonDirection);

    const int standard = OffsetMinutes(zone.standardTimeOffset(end.addSecs(-1)));
    TXmlNode table = root.NodeNew(QStringLiteral("TimeZone"));
    table.WriteAttributeString(QStringLiteral("Value"), OffsetText(standard));
    auto add = [&](const QString& time, int offset) {
      TXmlNode entry = table.NodeNew(QStringLiteral("Entry"));
      entry.WriteAttributeString(QStringLiteral("Time"), time);
      entry.WriteAttributeString(QStringLiteral("Offset"), OffsetText(offset));
    };
    int currentSeconds = zone.offsetFromUtc(first);
    int current = OffsetMinutes(currentSeconds);
    add(QStringLiteral("01.01.1800 00:00"), current);
    // transitions() stops where the file's explicit table ends (2037); nextTransition
    // goes on with the zone's rule, except from the table's last change itself.
    for (QDateTime from = first;;) {
      QTimeZone::OffsetData change = zone.nextTransition(from);
      for (qint64 gap : {60, 3600, 86400})
        if (!change.atUtc.isValid()) change = zone.nextTransition(from.addSecs(gap));
      if (!change.atUtc.isValid() || change.atUtc >= end) break;
      from = change.atUtc;
      // The old offset to the second, also across changes that keep its whole minutes.
      const int oldSeconds = currentSeconds;
      currentSeconds = change.offsetFromUtc;
      const int next = OffsetMinutes(currentSeconds);
      if (next == current) continue;
      add(WallTime(change.atUtc, oldSeconds), next);
      current = next;
    }
    if (current != standard) {
      add(QStringLiteral("01.01.2100 00:00"), standard);
    }

    QString error;
    if (!doc.SaveToFile(output.filePath(c.Name + QStringLiteral(".loc")), &error))
      return Fail(error);
    const QString flag = QDir(args[3]).filePath(c.Code.toLower() + QStringLiteral(".png"));
    const QString target = output.filePath(c.Name + QStringLiteral(".png"));
    QFile::remove(target);
    if (QFileInfo(flag).isFile() && !QFile::copy(flag, target))
      return Fail(QStringLiteral("cannot copy ") + flag);
  }
  return 0;
}
