/*
 * Carries the settings between the INI file's text and TSettings, in both directions. Reading
 * tolerates bad Booleans and names: ReadSettings puts a default in their place. Writing runs
 * through Apply, which sets the plain keys in a loaded TIniFile and then the password;
 * WriteSettingsFile loads the file before that, saves it after, and turns the outcome into the
 * text the user sees. Both directions need the same key folder, or the sealed password cannot be
 * matched to its key.
 */
#include "app/Settings.h"

#include <QFileInfo>

#include "chart/Format.h"
#include "documents/DisplayNames.h"
#include "platform/IniFile.h"
#include "platform/Secret.h"

namespace {

// Reading and writing share these section names; with a changed one, the values in existing files
// would no longer be found.
const QString Common = QStringLiteral("CommonSettings");
const QString Connection = QStringLiteral("ConnectionSettings");

// ReadSettingsBool reads these words back. A file with ShowTools=1 reads as true and is written
// back as "Yes".
QString BoolText(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Decimal number text: sign, digits with an optional fraction, optional exponent. Sets
// zero when every digit of the mantissa is 0.
bool IsNumber(QStringView s, bool& zero) {
  qsizetype i = 0;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  int digits = 0;
  zero = true;
  const auto mantissaDigits = [&] {
    // isDigit alone also accepts the decimal digits of other scripts; the limit keeps the number
    // to ASCII.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 0x80) {
      if (s[i] != u'0') zero = false;
      ++digits;
      ++i;
    }
  };
  mantissaDigits();
  if (i < s.size() && s[i] == u'.') {
    ++i;
    mantissaDigits();
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, while an empty text, "+"
  // and "." fail.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    // The exponent needs a digit of its own, so "1e+" fails. Its digits leave zero alone: "0e7"
    // still counts as zero.
    const qsizetype from = i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ++i;
    if (i == from) return false;
  }
  // Anything left over, even a trailing space, makes the text no number.
  return i == s.size();
}

std::optional<QString> SafeName(std::optional<QString> name) {
  if (name && !IsSafeStoredName(*name)) return std::nullopt;
  return name;
}

}  // namespace

bool IsSafeStoredName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  // Separators are refused anywhere, but dots only as the whole name: "../x" fails on its slash,
  // "a..b" passes.
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

QString StoredNameOf(const QString& fileName) {
  return fileName.isEmpty() ? QString() : QFileInfo(fileName).completeBaseName();
}

bool ReadSettingsBool(const std::optional<QString>& text, bool def) {
  if (!text) return def;
  if (text->compare(u"Yes", Qt::CaseInsensitive) == 0) return true;
  if (text->compare(u"No", Qt::CaseInsensitive) == 0) return false;
  bool zero = false;
  // zero means something only when IsNumber succeeds. "-0.0" gives false, "0.5" gives true, and
  // "1x" gives def.
  return IsNumber(*text, zero) ? !zero : def;
}

TSettings ReadSettings(const TIniFile& ini, const QString& keyFolder) {
  TSettings s;
  // An empty Chart stays empty (the first chart of the list opens); an unsafe one too.
  s.Chart = SafeName(ini.Value(Common, "Chart")).value_or(QString());
  s.ShowTools = ReadSettingsBool(ini.Value(Common, "ShowTools"), s.ShowTools);
  s.FullScreen = ReadSettingsBool(ini.Value(Common, "FullScreen"), s.FullScreen);
  // An empty Language is taken as it is; an absent or unsafe one leaves the default from
  // TSettings.
  if (const auto language = ini.Value(Common, "Language"))
    if (language->isEmpty() || IsSafeStoredName(*language)) s.Language = *language;
  s.Proxy.UseProxy = ReadSettingsBool(ini.Value(Connection, "UseProxy"), false);
  s.Proxy.ProxyType =
      uint8_t(NameToIndex(ProxyTypeNames, ini.ReadString(Connection, "Type", "HTTP"), 0));
  s.Proxy.Server = ini.ReadString(Connection, "Server", {});
  s.Proxy.Port = ini.ReadString(Connection, "Port", {});
  s.Proxy.Login = ini.ReadString(Connection, "Login", {});
  s.Proxy.Password = UnsealPassword(ini.ReadString(Connection, "Password", {}), keyFolder);
  s.QuotesServer = ini.ReadString(Connection, "QuotesServer", {});
  return s;
}

namespace {

// The nine keys before the password, in their order; false at the first that cannot be
// written.
bool ApplyKeysBeforePassword(TIniFile& ini, const TSettings& s) {
  if (!ini.WriteString(Common, "Chart", s.Chart)) return false;
  if (!ini.WriteString(Common, "ShowTools", BoolText(s.ShowTools))) return false;
  if (!ini.WriteString(Common, "FullScreen", BoolText(s.FullScreen))) return false;
  if (!ini.WriteString(Common, "Language", s.Language)) return false;
  if (!ini.WriteString(Connection, "UseProxy", BoolText(s.Proxy.UseProxy))) return false;
  if (!ini.WriteString(Connection, "Type", IndexToName(ProxyTypeNames, s.Proxy.ProxyType, "None")))
    return false;
  if (!ini.WriteString(Connection, "Server", s.Proxy.Server)) return false;
  if (!ini.WriteString(Connection, "Port", s.Proxy.Port)) return false;
  return ini.WriteString(Connection, "Login", s.Proxy.Login);
}

// ApplySettings needs only success or not, but WriteSettingsFile must tell an unsealed password
// from a refused key, as the user gets a different message.
enum class TApplied { All, KeyFailed, PasswordNotSealed };

TApplied Apply(TIniFile& ini, const TSettings& s, const QString& keyFolder) {
  // A refused key ends the work here, so the password stored in ini is left untouched.
  if (!ApplyKeysBeforePassword(ini, s)) return TApplied::KeyFailed;
  if (const auto password = SealPassword(s.Proxy.Password, keyFolder))
    return ini.WriteString(Connection, "Password", *password) ? TApplied::All : TApplied::KeyFailed;
  // Never the password as typed: a sealed value already there stays, the plain Base64 of
  // earlier releases goes.
  if (!IsSealedPassword(ini.ReadString(Connection, "Password", {})))
    ini.WriteString(Connection, "Password", QString());
  return TApplied::PasswordNotSealed;
}

}  // namespace

bool ApplySettings(TIniFile& ini, const TSettings& s, const QString& keyFolder) {
  return Apply(ini, s, keyFolder) == TApplied::All;
}

std::optional<TSettings> ReadSettingsFile(const QString& path, const QString& keyFolder) {
  TIniFile ini;
  if (ini.Load(path) == TIniLoadResult::Missing) return std::nullopt;
  return ReadSettings(ini, keyFolder);
}

QString UnableToWrite(const QString& path) {
  return Format(QStringLiteral("Unable to write to %s"), {path});
}

QString WriteSettingsFile(const QString& path, const TSettings& settings,
                          const QString& keyFolder) {
  const QString failure = UnableToWrite(path);
  TIniFile ini;
  if (ini.Load(path) == TIniLoadResult::Unreadable) return failure;
  const TApplied applied = Apply(ini, settings, keyFolder);
  // Saved whatever Apply returned: with an unsealed password the other nine keys still reach the
  // file. A failed save is reported ahead of the password's message, since then nothing was
  // stored.
  if (!ini.Save()) return failure;
  if (applied == TApplied::PasswordNotSealed) return PasswordNotSaved(keyFolder);
  return applied == TApplied::All ? QString() : failure;
}

QString PasswordNotSaved(const QString& keyFolder) {
  const QString why = keyFolder.isEmpty() ? QStringLiteral("No key folder (the user has no home folder)")
                                          : UnableToWrite(keyFolder);
  return why + QStringLiteral(", so the proxy password was not saved");
}
