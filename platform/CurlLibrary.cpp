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
  if (!function && error.isEmpty()) error = QStringLiteral("%1 has no %2").arg(QStringLiteral(MORVALITH_CURL_SONAME), QString::fromLatin1(name));
  return function != nullptr;
}

TLoaded Load() {
  TLoaded loaded;
  // Never closed: curl's threads and handlers may outlive any one client.
  void* handle = dlopen(MORVALITH_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    loaded.Error = why ? QString::fromLocal8Bit(why) : QStringLiteral("%1 not found").arg(QStringLiteral(MORVALITH_CURL_SONAME));
    return loaded;
  }
  TCurlLibrary& l = loaded.Library;
  QString& e = loaded.Error;
  bool ok = Resolve(handle, "curl_global_init", l.global_init, e);
  ok &= Resolve(handle, "curl_easy_init", l.easy_init, e);
  ok &= Resolve(handle, "curl_easy_setopt", l.easy_setopt, e);
  ok &= Resolve(handle, "curl_easy_getinfo", l.easy_getinfo, e);
  ok &= Resolve(handle, "curl_easy_strerror", l.easy_strerror, e);
  ok &= Resolve(handle, "curl_easy_cleanup", l.easy_cleanup, e);
  ok &= Resolve(handle, "curl_multi_init", l.multi_init, e);
  ok &= Resolve(handle, "curl_multi_add_handle", l.multi_add_handle, e);
  ok &= Resolve(handle, "curl_multi_remove_handle", l.multi_remove_handle, e);
  ok &= Resolve(handle, "curl_multi_perform", l.multi_perform, e);
  ok &= Resolve(handle, "curl_multi_info_read", l.multi_info_read, e);
  ok &= Resolve(handle, "curl_multi_poll", l.multi_poll, e);
  ok &= Resolve(handle, "curl_multi_wakeup", l.multi_wakeup, e);
  ok &= Resolve(handle, "curl_multi_cleanup", l.multi_cleanup, e);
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
  static const TLoaded loaded = Load();
  if (!loaded.Ok && error) *error = loaded.Error;
  return loaded.Ok ? &loaded.Library : nullptr;
}
