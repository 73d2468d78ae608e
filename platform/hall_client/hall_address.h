// SPDX-License-Identifier: GPL-3.0-or-later
// Where the hall of fame is: an http:// or https:// URL, as the player gives it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform::hall_client {

// The URL the sessions are posted to, `url` with "/api/sessions" after its path; nullopt, with
// `why`, for anything but an http:// or https:// URL with a host and no query or fragment.
std::optional<std::string> SessionsUrl(std::string_view url, std::string& why);

}  // namespace platform::hall_client
