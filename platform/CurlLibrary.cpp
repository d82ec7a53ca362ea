/*
 * Fills a table of curl's functions by name at run time and keeps the outcome, good or bad, for
 * the life of the process. The first call of CurlLibrary runs Load, which opens the library, has
 * Resolve look up each entry and only then runs curl's global set-up; later calls just read what
 * that one left.
 */
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

namespace {

struct TLoaded {
  TCurlLibrary Library{};
  bool Ok = false;
  QString Error;
};

template <typename F>
bool Resolve(void* handle, const char* name, F& function, QString& error) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  // Only the first missing function is named in error; later misses leave the text alone.
  if (!function && error.isEmpty())
    error = QStringLiteral("%1 has no %2")
                .arg(QStringLiteral(MORVALITH_CURL_SONAME), QString::fromLatin1(name));
  return function != nullptr;
}

TLoaded Load() {
  TLoaded loaded;
  // Never closed: curl's threads and handlers may outlive any one client.
  void* handle = dlopen(MORVALITH_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    loaded.Error = why ? QString::fromLocal8Bit(why)
                       : QStringLiteral("%1 not found").arg(QStringLiteral(MORVALITH_CURL_SONAME));
    return loaded;
  }
  TCurlLibrary& l = loaded.Library;
  QString& e = loaded.Error;
  bool ok = true;
// Unlike &&, the &= does not stop at a miss, so every lookup runs.
#define MORVALITH_RESOLVE(name) ok &= Resolve(handle, "curl_" #name, l.name, e)
  MORVALITH_RESOLVE(global_init);
  MORVALITH_RESOLVE(easy_init);
  MORVALITH_RESOLVE(easy_setopt);
  MORVALITH_RESOLVE(easy_getinfo);
  MORVALITH_RESOLVE(easy_strerror);
  MORVALITH_RESOLVE(easy_cleanup);
  MORVALITH_RESOLVE(multi_init);
  MORVALITH_RESOLVE(multi_add_handle);
  MORVALITH_RESOLVE(multi_remove_handle);
  MORVALITH_RESOLVE(multi_perform);
  MORVALITH_RESOLVE(multi_info_read);
  MORVALITH_RESOLVE(multi_poll);
  MORVALITH_RESOLVE(multi_wakeup);
  MORVALITH_RESOLVE(multi_cleanup);
#undef MORVALITH_RESOLVE
  if (!ok) return loaded;
  if (l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    loaded.Error = QStringLiteral("curl_global_init failed");
    return loaded;
  }
  loaded.Ok = true;
  return loaded;
}

}  // namespace

const TCurlLibrary* CurlLibrary(QString* error) {
  // Initialised once even when several threads arrive together: the others wait. A failed load is
  // kept too and not tried again.
  static const TLoaded loaded = Load();
  if (!loaded.Ok && error) *error = loaded.Error;
  return loaded.Ok ? &loaded.Library : nullptr;
}
