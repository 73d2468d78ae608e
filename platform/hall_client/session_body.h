// SPDX-License-Identifier: GPL-3.0-or-later
// What the hall is sent for a session, and what its answer means for the game and the outbox.
#pragma once
#include <optional>
#include <string>

namespace platform::hall_client {

// The JSON of POST /api/sessions: the recording's text, the score file's bytes at power-on in
// base64 (null when there was none), and whether the run is the day's game.
std::string SessionBody(const std::string& recording, const std::optional<std::string>& start_hst, bool daily);

// What came back from a post: an HTTP status and its body, or no answer (status 0) and why.
struct PostResult {
  long status = 0;
  std::string body;
  std::string failure;  // for no answer: curl's reason
};

struct HallAnswer {
  // Taken and Refused are done with (a refusal is for good); Kept waits in the outbox.
  enum class Fate { Taken, Refused, Kept };
  Fate fate = Fate::Kept;
  std::string line;  // for the player, without "krablo: "
};

// The answer to a post: a 2xx is taken and a 4xx refused for good; a 5xx, a 408 or 429 (try
// later) and no answer are kept for later in `outbox`, which the line names.
HallAnswer ReadAnswer(const PostResult& result, const std::string& outbox);

// "1st", "2nd", "3rd", "4th", "11th", "22nd".
std::string Ordinal(long number);

}  // namespace platform::hall_client
