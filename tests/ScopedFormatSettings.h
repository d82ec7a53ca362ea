// The process's format settings changed for one test and put back on every way out of
// it, a failed ASSERT included, so that no later test runs with them.
#pragma once

#include "chart/Format.h"

class TScopedFormatSettings {
 public:
  TScopedFormatSettings() : FSaved(FormatSettings) {}
  ~TScopedFormatSettings() { FormatSettings = FSaved; }
  TScopedFormatSettings(const TScopedFormatSettings&) = delete;
  TScopedFormatSettings& operator=(const TScopedFormatSettings&) = delete;

 private:
  TFormatSettings FSaved;
};
