// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hall_client/session_body.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

namespace platform::hall_client {
namespace {

using nlohmann::json;

// Encodes in one pass into a buffer sized up front: four characters for each three bytes or part
// of three, plus one for the NUL that EVP_EncodeBlock writes after the text. Five bytes give 4 *
// ((5 + 2) / 3) + 1 = 9, which is eight characters and the NUL.
std::string Base64(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The returned length leaves the NUL out, so this cuts it off; an empty input ends as an empty
  // string.
  text.resize(static_cast<size_t>(length));
  return text;
}

// The hall's own words on a refusal, or the status alone.
std::string ErrorOf(const PostResult& result) {
  // With exceptions off, a body that is not JSON, such as a proxy's HTML page, parses to a
  // discarded value. That is no object, so the status is used instead.
  const json answer = json::parse(result.body, nullptr, false);
  if (answer.is_object() && answer.contains("error") && answer["error"].is_string()) {
    return answer["error"].get<std::string>();
  }
  return "HTTP status " + std::to_string(result.status);
}

// " and 2nd on the day's board", when the game counts for a day.
std::string DailyRank(const json& game) {
  const auto rank = game.find("daily_rank");
  if (rank == game.end() || !rank->is_number_integer()) return "";
  return " and " + Ordinal(rank->get<long>()) + " on the day's board";
}

// The line on the game the send was for: the last of the session's games the hall lists.
std::string TakenLine(const PostResult& result) {
  const json answer = json::parse(result.body, nullptr, false);
  // Points into `answer`, which must stay alive as long as `games` and `game` are used.
  const json* games = answer.is_object() && answer.contains("games") ? &answer["games"] : nullptr;
  if (games == nullptr || !games->is_array() || games->empty()) return "the hall took the session, with no game finished";
  const json& game = games->back();
  // value() below throws on anything but an object, so this test has to come before it.
  if (!game.is_object() || !game.contains("rank") || !game["rank"].is_number_integer()) return "the hall took the game";
  const json crush = game.value("crush", json("?"));
  const std::string points = game.contains("score") && game["score"].is_number_integer()
                                 ? " (" + std::to_string(game["score"].get<long>()) + " points)"
                                 : "";
  // A rank of 2, crush "on", a daily rank of 1 and a score of 500 read "the hall ranks your game
  // 2nd on the CrushMode on board and 1st on the day's board (500 points)".
  return "the hall ranks your game " + Ordinal(game["rank"].get<long>()) + " on the CrushMode " +
         (crush.is_string() ? crush.get<std::string>() : "?") + " board" +
         DailyRank(game) + points;
}

bool RefusedForGood(long status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

}  // namespace

std::string SessionBody(const std::string& recording, const std::optional<std::string>& start_hst, bool daily) {
  json body{{"recording", recording}, {"start_hst", nullptr}, {"daily", daily}};
  // A score file that was there but empty goes as "", which keeps it apart from the null of no
  // file.
  if (start_hst) body["start_hst"] = Base64(*start_hst);
  // Bytes that are not UTF-8 (a name typed in the game's code page) go as U+FFFD, not as a throw.
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

HallAnswer ReadAnswer(const PostResult& result, const std::string& outbox) {
  const std::string waits = "; the game waits in " + outbox;
  // Tested first because only a post without an answer has its reason in `failure`; further down
  // it would read as "HTTP status 0".
  if (result.status == 0) return {HallAnswer::Fate::Kept, "the hall cannot be reached (" + result.failure + ")" + waits};
  if (result.status >= 200 && result.status < 300) return {HallAnswer::Fate::Taken, TakenLine(result)};
  if (RefusedForGood(result.status)) return {HallAnswer::Fate::Refused, "the hall refused the game: " + ErrorOf(result)};
  // A 1xx or 3xx ends here too, beside the 5xx, 408 and 429, so an unexpected status never drops a
  // game.
  return {HallAnswer::Fate::Kept, "the hall cannot take the game now (" + ErrorOf(result) + ")" + waits};
}

std::string Ordinal(long number) {
  // The last two digits decide before the last one does: 111 leaves 11 and stays "111th", while
  // 121 leaves 21 and becomes "121st".
  const long last_two = number % 100;
  const char* suffix = "th";
  if (last_two < 11 || last_two > 13) {
    switch (number % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(number) + suffix;
}

}  // namespace platform::hall_client
