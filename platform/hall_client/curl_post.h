// SPDX-License-Identifier: GPL-3.0-or-later
// One POST of a JSON body by libcurl, bounded in time and in the size of the answer.
#pragma once
#include <atomic>
#include <string>

#include "platform/hall_client/session_body.h"

namespace platform::hall_client {

inline constexpr long kConnectTimeoutMs = 5000;
inline constexpr long kRequestTimeoutMs = 30000;  // a replay is verified before the answer comes
inline constexpr size_t kLargestAnswer = 1u << 20;

// Posts `body` to `url`; `give_up` set meanwhile ends the post soon, as no answer.
PostResult CurlPost(const std::string& url, const std::string& body, const std::atomic<bool>& give_up);

}  // namespace platform::hall_client
