// The settings file "Morvalith.ini" beside the program: the last chart, the chart's tool
// panels, full screen, the interface language and the proxy. Read once at start-up and
// written once at close, and only when the file existed at start-up.
#pragma once

#include <QString>
#include <optional>

#include "platform/Proxy.h"

class TIniFile;

inline constexpr const char* SettingsFileName = "Morvalith.ini";

struct TSettings {
  QString Chart;  // name of the chart document, without folder and extension
  bool ShowTools = true;
  bool FullScreen = false;
  QString Language = QStringLiteral("English");
  // What the file gives without a ConnectionSettings section: note the HTTP proxy type,
  // unlike the process's Proxy before any file is read.
  TProxy Proxy{false, 2, {}, {}, {}, {}};
  // The quotes service, "host" or "host:port": read when present, never written.
  QString QuotesServer;

  // Every field: one added later takes part without being named here.
  bool operator==(const TSettings&) const = default;
};

// Whether a chart or language name from the file may become part of a path: not empty,
// not "." or "..", without "/", "\" and control characters.
bool IsSafeStoredName(const QString& name);

// The file name without folder and without its last extension ("my.chart" of
// ".../my.chart.chr"); empty for an empty path.
QString StoredNameOf(const QString& fileName);

// A Boolean of the file: "Yes" and "No" in any case, a number (0 is No, any other Yes), else
// def.
bool ReadSettingsBool(const std::optional<QString>& text, bool def);

// The settings the file's contents give; absent keys, unreadable Booleans and names that
// are not safe read as their defaults. The password is unsealed with the key in keyFolder.
TSettings ReadSettings(const TIniFile& ini, const QString& keyFolder);

// Writes the ten keys in their order into ini, each in place. Stops at the first key that
// cannot be written (a name with a line break) and returns false; the keys before it are
// written. A password that cannot be sealed gives false too, and is not written: a sealed
// value already in ini stays, any other is emptied.
bool ApplySettings(TIniFile& ini, const TSettings& settings, const QString& keyFolder);

// The settings of the file at path; nothing when there is no such file. A file that exists
// but cannot be read gives the defaults.
std::optional<TSettings> ReadSettingsFile(const QString& path, const QString& keyFolder);

// "Unable to write to <path>": what the user is told of any file the program could not write.
QString UnableToWrite(const QString& path);
// "Unable to write to <keyFolder>, so the proxy password was not saved".
QString PasswordNotSaved(const QString& keyFolder);

// Rewrites the ten keys of the file at path as it is now on disk, other sections and keys
// and every other byte left as they are; a file deleted since start-up is written anew.
// Returns the empty text, or "Unable to write to <path>" when a key or the file could not be
// written, or PasswordNotSaved when only the password could not be sealed. The file is
// replaced whole or not at all; a file that cannot be read is not replaced.
[[nodiscard]] QString WriteSettingsFile(const QString& path, const TSettings& settings,
                                        const QString& keyFolder);
