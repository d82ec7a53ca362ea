// The connection settings of the quote downloads: one value for the process, copied into
// each download when it starts and replaced when the connection dialog is confirmed.
#pragma once

#include <QString>
#include <cstdint>

struct TProxy {
  bool UseProxy = false;
  uint8_t ProxyType = 0;  // 0 SOCKS4, 1 SOCKS5, 2 HTTP (ProxyTypeNames order)
  QString Server;
  QString Port;  // as text, as typed
  QString Login;
  QString Password;  // plain in memory only; never logged or stored readable

  bool operator==(const TProxy&) const = default;
};

inline TProxy Proxy;
