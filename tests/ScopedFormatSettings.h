// The process's format settings changed for one test and put back on every way out of
// it, a failed ASSERT included, so that no later test runs with them.
#pragma once

#include "chart/Format.h"
#include "chart/NumberTexts.h"

class TScopedFormatSettings {
 public:
  TScopedFormatSettings() : FSaved(FormatSettings) {}
  // With the number separators of locale, as a process started under it has them.
  explicit TScopedFormatSettings(const QLocale& locale) : FSaved(FormatSettings) {
    TakeNumberSeparators(FormatSettings, locale);
  }
  ~TScopedFormatSettings() { FormatSettings = FSaved; }
  TScopedFormatSettings(const TScopedFormatSettings&) = delete;
  TScopedFormatSettings& operator=(const TScopedFormatSettings&) = delete;

 private:
  TFormatSettings FSaved;
};
