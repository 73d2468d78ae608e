// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hall_client/hall_address.h"

#include <curl/curl.h>

#include <memory>

namespace platform::hall_client {
namespace {

// Checks the URL it is given and builds from it the one that sessions are posted to. SessionsUrl
// has libcurl parse the text, looks at the pieces through Part, then sets the longer path on the
// same handle and reads the whole URL back. The deleters free the handle and the strings that
// libcurl allocates.
struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextFree {
  void operator()(char* text) const { curl_free(text); }
};

// The part of `url`, or nullopt when it has none.
std::optional<std::string> Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  const std::unique_ptr<char, TextFree> held(text);
  return std::string(text);
}

}  // namespace

std::optional<std::string> SessionsUrl(std::string_view url, std::string& why) {
  // Set ahead of the checks, so that the early returns below already carry a reason.
  why = "an http:// or https:// URL, not '" + std::string(url) + "'";
  const std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  const std::optional<std::string> scheme = Part(parsed.get(), CURLUPART_SCHEME);
  if (!scheme || (*scheme != "http" && *scheme != "https")) return std::nullopt;
  // curl takes "http:x" for a host too: the URL must say "//" itself.
  if (url.substr(scheme->size(), 3) != "://" || !Part(parsed.get(), CURLUPART_HOST)) return std::nullopt;
  if (Part(parsed.get(), CURLUPART_QUERY) || Part(parsed.get(), CURLUPART_FRAGMENT)) {
    why = "a hall's URL without ?query or #fragment, not '" + std::string(url) + "'";
    return std::nullopt;
  }
  std::string path = Part(parsed.get(), CURLUPART_PATH).value_or("/");
  while (!path.empty() && path.back() == '/') path.pop_back();
  // With the trailing slashes gone, "/hall/" becomes "/hall/api/sessions" and a bare "/" becomes
  // "/api/sessions".
  if (curl_url_set(parsed.get(), CURLUPART_PATH, (path + "/api/sessions").c_str(), 0) != CURLUE_OK) return std::nullopt;
  why.clear();
  return Part(parsed.get(), CURLUPART_URL);
}

}  // namespace platform::hall_client
