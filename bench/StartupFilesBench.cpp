// The files start-up reads: the cities of the generated program folder, a city with a
// million time-zone entries, a 15 MB language file of short lines and a settings file as
// large, read and rewritten. Compare each with BM_ReferenceFrame of the same run.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "astro/Locations.h"
#include "chart/DateUtils.h"
#include "i18n/LanguageTexts.h"
#include "i18n/Translation.h"
#include "platform/IniFile.h"

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size();
}

// About 15 MB of short filler lines at the head of the first section, then every text of
// the interface: each lookup has most of the file before its answer.
QByteArray BigIniBytes() {
  QByteArray bytes = "[Common]\r\n";
  bytes.reserve(16 * 1000 * 1000);
  for (int i = 0; i < 1050000; ++i) bytes += "F" + QByteArray::number(i) + "=ab cd\r\n";
  const char* section = "Common";
  for (const TLanguageText& text : LanguageTexts) {
    if (qstrcmp(section, text.Section) != 0) {
      section = text.Section;
      bytes += "[" + QByteArray(section) + "]\r\n";
    }
    bytes += QByteArray(text.Key) + "=" + QByteArray(text.Default) + " (x)\r\n";
  }
  return bytes;
}

// One city whose table has a million entries, one every 7 hours from 1800 on.
QByteArray MillionEntryCity() {
  QByteArray bytes =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Location Country=\"Nowhere\">\r\n"
      "\t<Coordinates>\r\n\t\t<Latitude Degrees=\"1\" Minutes=\"2\" Direction=\"North\"/>\r\n"
      "\t\t<Longitude Degrees=\"3\" Minutes=\"4\" Direction=\"East\"/>\r\n\t</Coordinates>\r\n"
      "\t<TimeZone Value=\"+01:00\">\r\n";
  bytes.reserve(60 * 1000 * 1000);
  const int64_t first = CivilToDayNumber(1800, 1, 1) * 24;
  char line[80];
  for (int i = 0; i < 1000000; ++i) {
    const int64_t hours = first + int64_t(i) * 7;
    int64_t year;
    int month, day;
    DayNumberToCivil(hours / 24, year, month, day);
    snprintf(line, sizeof line, "\t\t<Entry Time=\"%02d.%02d.%04d %02d:00\" Offset=\"%s\"/>\r\n",
             day, month, int(year), int(hours % 24), i % 2 ? "+02:00" : "+01:00");
    bytes += line;
  }
  bytes += "\t</TimeZone>\r\n</Location>\r\n";
  return bytes;
}

// The program folder the build lays out, with its generated city files.
void BM_LoadLocations(benchmark::State& state) {
  for (auto _ : state) {
    const TLocationsReport report = LoadLocations(QStringLiteral(MORVALITH_PROGRAM_DIR));
    benchmark::DoNotOptimize(report.Failures.size());
  }
  state.counters["cities"] = Locations.Count();
  Locations.Clear();
}

void BM_LoadMillionEntryCity(benchmark::State& state) {
  QTemporaryDir dir;
  if (!WriteFile(dir.filePath(QStringLiteral("Locations/Big.loc")), MillionEntryCity())) {
    state.SkipWithError("cannot write the city file");
    return;
  }
  for (auto _ : state) {
    LoadLocations(dir.path());
    benchmark::DoNotOptimize(Locations.Count());
  }
  if (const TLocation* city = Locations.Find(QStringLiteral("Big")))
    state.counters["entries"] = double(city->TimeZoneTable().size());
  Locations.Clear();
}

// Every text of the interface from the file, as start-up's translation reads them.
void BM_LoadBigLanguage(benchmark::State& state) {
  QTemporaryDir dir;
  if (!WriteFile(dir.filePath(QStringLiteral("Languages/Big.lng")), BigIniBytes())) {
    state.SkipWithError("cannot write the language file");
    return;
  }
  const QStringList languages = {QStringLiteral("Big"), QStringLiteral("English")};
  QString user;
  for (auto _ : state) {
    const TLoadedLanguage loaded = LoadLanguageTexts(dir.path(), QStringLiteral("Big"), languages);
    user = loaded.Texts.Main.User;
  }
  if (user != QStringLiteral("User (x)")) state.SkipWithError("the file's texts were not read");
}

// A settings file as large: read, the ten keys of the exit written, the bytes made.
void BM_RewriteBigSettings(benchmark::State& state) {
  const QByteArray bytes = BigIniBytes();
  const char* keys[][2] = {{"CommonSettings", "Chart"},       {"CommonSettings", "ShowTools"},
                           {"CommonSettings", "FullScreen"},  {"CommonSettings", "Language"},
                           {"ConnectionSettings", "UseProxy"}, {"ConnectionSettings", "Type"},
                           {"ConnectionSettings", "Server"},  {"ConnectionSettings", "Port"},
                           {"ConnectionSettings", "Login"},   {"Common", "User"}};
  for (auto _ : state) {
    TIniFile ini;
    ini.SetBytes(bytes);
    for (const auto& key : keys) {
      benchmark::DoNotOptimize(ini.Value(QString::fromLatin1(key[0]), QString::fromLatin1(key[1])));
      ini.WriteString(QString::fromLatin1(key[0]), QString::fromLatin1(key[1]), QStringLiteral("v"));
    }
    benchmark::DoNotOptimize(ini.Bytes().size());
  }
}

BENCHMARK(BM_LoadLocations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMillionEntryCity)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadBigLanguage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RewriteBigSettings)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
