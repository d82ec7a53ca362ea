#include "astro/CLocaleScope.h"

namespace {

// One C locale for the process, made on first use and kept.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return locale;
}

}  // namespace

// Should newlocale fail, uselocale(nullptr) only reports the current locale, and the
// destructor puts back the one that stayed.
TCLocaleScope::TCLocaleScope() : FPrevious(uselocale(CLocale())) {}

TCLocaleScope::~TCLocaleScope() {
  if (FPrevious != locale_t(nullptr)) uselocale(FPrevious);
}
