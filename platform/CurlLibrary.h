// libcurl, opened on the first transfer rather than linked: the program then starts
// without loading it and the two dozen libraries it pulls in (TLS, Kerberos, LDAP, SSH),
// which no start needs.
#pragma once

#include <curl/curl.h>

#include <QString>

struct TCurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
  void (*easy_cleanup)(CURL* easy);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
  CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned int count, int timeoutMs,
                          int* events);
  CURLMcode (*multi_wakeup)(CURLM* multi);
  CURLMcode (*multi_cleanup)(CURLM* multi);
};

// Opens the library and runs its global set-up once for the process, from any thread.
// Null when it can't be opened or lacks a function; error then says why.
[[nodiscard]] const TCurlLibrary* CurlLibrary(QString* error = nullptr);
