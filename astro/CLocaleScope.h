// The C locale on the calling thread for the scope's length, whatever the process's own.
// The ephemeris parses its text files (the orbital elements, Delta T) with the C library's
// number functions, which follow the thread's locale: under a locale with a decimal comma
// "1.5" reads as 1. Only this thread changes; the previous locale is back at the end,
// also when scopes nest.
#pragma once

#include <locale.h>

class TCLocaleScope {
 public:
  TCLocaleScope();
  ~TCLocaleScope();
  TCLocaleScope(const TCLocaleScope&) = delete;
  TCLocaleScope& operator=(const TCLocaleScope&) = delete;

 private:
  locale_t FPrevious;
};
