// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hall_client/curl_post.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform::hall_client {
namespace {

// Makes one blocking POST through libcurl and returns either the HTTP status with the answer's
// text or a failure line. While curl_easy_perform runs, it calls TakeAnswer to gather the answer
// and KeepGoing to learn whether the caller has given up; either can end the transfer, which then
// comes back as a failure. The deleters free the handle and the header list on every return.
struct EasyFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl treats a return other than the length it handed over as a write error, so an oversized
// answer fails the post instead of being cut short.
size_t TakeAnswer(char* bytes, size_t size, size_t count, void* answer) {
  auto& text = *static_cast<std::string*>(answer);
  const size_t length = size * count;
  if (text.size() + length > kLargestAnswer) return 0;  // ends the transfer
  text.append(bytes, length);
  return length;
}

int KeepGoing(void* give_up, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(give_up)->load() ? 1 : 0;
}

}  // namespace

PostResult CurlPost(const std::string& url, const std::string& body, const std::atomic<bool>& give_up) {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  PostResult result;
  const std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
  const std::unique_ptr<curl_slist, ListFree> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
  if (!curl || !headers) {
    result.failure = "libcurl could not start";
    return result;
  }
  char error[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  // libcurl keeps only this pointer, so the body must stay unchanged until the transfer ends.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // the machine's thread owns the signals
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, TakeAnswer);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
  // Progress calls are off by default; without this KeepGoing would never run.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, KeepGoing);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &give_up);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "krablo");
  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK) {
    // A transfer that broke off may have left part of an answer here.
    result.body.clear();
    result.failure = error[0] != '\0' ? error : curl_easy_strerror(code);
    return result;
  }
  // An HTTP error such as 404 gets here too: CURLE_OK speaks only for the transfer.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  return result;
}

}  // namespace platform::hall_client
