// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hall_client/session_body.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "platform/hall_client/hall_address.h"

namespace platform::hall_client {
namespace {

using nlohmann::json;

// EVP_DecodeBlock writes three bytes for every four characters and counts the padding as zero
// bytes, so the bytes that "=" stands for are cut off afterwards. The 1234 bytes of the test below
// become 1648 characters ending in "==": they decode to 1236 bytes, and taking off 2 gives 1234
// again. The text must come in whole groups of four.
std::string FromBase64(const std::string& text) {
  std::string bytes(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  bytes.resize(static_cast<size_t>(length) - (text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0));
  return bytes;
}

TEST(SessionBody, CarriesTheRecordingTheScoreFileInBase64AndTheDay) {
  const std::string recording = "seed 123\nwords \"\"\nat 10ms\ndown \"Enter\"\n";
  std::string score_file(1234, '\0');
  // As 7 and 256 share no factor, each run of 256 bytes holds every byte value, zeros and bytes
  // above 0x7F included, which a JSON string could not carry as they are.
  for (size_t i = 0; i < score_file.size(); ++i) score_file[i] = static_cast<char>(i * 7);
  const json body = json::parse(SessionBody(recording, score_file, true));
  // Exactly three members, so a field added to the body has to be added here too.
  EXPECT_EQ(body.size(), 3u);
  EXPECT_EQ(body["recording"], recording);
  ASSERT_TRUE(body["start_hst"].is_string());
  EXPECT_EQ(FromBase64(body["start_hst"]), score_file);
  EXPECT_EQ(body["daily"], true);
}

TEST(SessionBody, SaysNullWithoutAScoreFileAndFalseForAnOrdinaryRun) {
  const json body = json::parse(SessionBody("seed 1\n", std::nullopt, false));
  EXPECT_TRUE(body["start_hst"].is_null());
  EXPECT_EQ(body["daily"], false);
}

TEST(SessionBody, SendsAByteThatIsNotUtf8AsAReplacementNotAFailure) {
  // 0x8E is a UTF-8 continuation byte with no lead byte before it. The JSON library throws on such
  // a byte by default when writing text; here it has to come out as U+FFFD, the bytes EF BF BD,
  // with the rest of the recording unchanged.
  const json body = json::parse(SessionBody("text \"\x8e\"\n", std::nullopt, false));
  EXPECT_EQ(body["recording"], "text \"\xef\xbf\xbd\"\n");
}

TEST(ReadAnswer, TellsTheRankOfTheLastGameOfTheSession) {
  // Two games, so the line must come from the second: rank 3, board off, 1234 points. Its
  // daily_rank is null, which counts as no rank on the day's board and adds nothing to the line.
  const PostResult taken{201,
                         R"({"session": 4, "games": [{"rank": 9, "crush": "on", "score": 5},
                             {"rank": 3, "crush": "off", "score": 1234, "daily_rank": null}]})",
                         ""};
  const HallAnswer answer = ReadAnswer(taken, "/o");
  EXPECT_EQ(answer.fate, HallAnswer::Fate::Taken);
  EXPECT_EQ(answer.line, "the hall ranks your game 3rd on the CrushMode off board (1234 points)");
  // Status 200 is taken just like 201, and a daily_rank that is a number adds the day's board to
  // the line.
  const PostResult daily{200, R"({"games": [{"rank": 12, "crush": "on", "score": 70, "daily_rank": 2}]})", ""};
  EXPECT_EQ(ReadAnswer(daily, "/o").line,
            "the hall ranks your game 12th on the CrushMode on board and 2nd on the day's board (70 points)");
}

// No answer at all, 408, 429 and the 5xx statuses here keep the game for another try; 400, 413 and
// 422 drop it, since the same body would be refused again. A 2xx status counts as taken even when
// its body is not JSON. The hall's own words are used when "error" is a string; otherwise, as with
// the number 5, the status takes their place.
TEST(ReadAnswer, KeepsWhatMayBeTakenLaterAndDropsWhatNeverWill) {
  struct Case {
    PostResult result;
    HallAnswer::Fate fate;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{0, "", "Connection refused"}, HallAnswer::Fate::Kept,
       "the hall cannot be reached (Connection refused); the game waits in /o"},
      {{503, R"({"error": "every verifier is busy"})", ""}, HallAnswer::Fate::Kept,
       "the hall cannot take the game now (every verifier is busy); the game waits in /o"},
      {{500, "<html>", ""}, HallAnswer::Fate::Kept, "the hall cannot take the game now (HTTP status 500); the game waits in /o"},
      {{429, R"({"error": "too many"})", ""}, HallAnswer::Fate::Kept, "the hall cannot take the game now (too many); the game waits in /o"},
      {{408, "", ""}, HallAnswer::Fate::Kept, "the hall cannot take the game now (HTTP status 408); the game waits in /o"},
      {{422, R"({"error": "the replay did not end"})", ""}, HallAnswer::Fate::Refused,
       "the hall refused the game: the replay did not end"},
      {{400, R"({"error": 5})", ""}, HallAnswer::Fate::Refused, "the hall refused the game: HTTP status 400"},
      {{413, "", ""}, HallAnswer::Fate::Refused, "the hall refused the game: HTTP status 413"},
      {{200, "not json", ""}, HallAnswer::Fate::Taken, "the hall took the session, with no game finished"},
      {{201, R"({"games": []})", ""}, HallAnswer::Fate::Taken, "the hall took the session, with no game finished"},
  };
  for (const Case& c : cases) {
    const HallAnswer answer = ReadAnswer(c.result, "/o");
    // The status and body are printed on a failure, as all the cases share this one loop.
    EXPECT_EQ(answer.fate, c.fate) << c.result.status << " " << c.result.body;
    EXPECT_EQ(answer.line, c.line) << c.result.status << " " << c.result.body;
  }
}

TEST(Ordinal, TakesTheSuffixOfItsLastDigitExceptInTheTeens) {
  // 11, 12, 13 and 111 take "th" despite their last digit, so the last two digits decide: 111 ends
  // in 11, while 21 and 102 end in 21 and 02 and follow the last digit.
  const std::vector<std::pair<long, std::string>> cases = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},   {4, "4th"},
                                                           {11, "11th"},   {12, "12th"},   {13, "13th"}, {21, "21st"},
                                                           {102, "102nd"}, {111, "111th"}, {0, "0th"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(Ordinal(number), text);
}

TEST(SessionsUrl, TakesHttpAndHttpsHallsAndRefusesTheRest) {
  std::string why;
  EXPECT_EQ(SessionsUrl("http://127.0.0.1:8080", why).value_or(""), "http://127.0.0.1:8080/api/sessions");
  // A path is kept in front of /api/sessions, and a slash at its end is not doubled.
  EXPECT_EQ(SessionsUrl("https://hall.example/krablo/", why).value_or(""), "https://hall.example/krablo/api/sessions");
  // The refused addresses cover other schemes, a missing scheme, a missing "//", a query, a
  // fragment and a missing host. A query or fragment would leave no place to append the path.
  for (const char* bad : {"ftp://hall.example/", "hall.example", "http:hall.example", "", "file:///etc/passwd",
                          "http://hall.example/?x=1", "http://hall.example/#top", "http://"}) {
    EXPECT_FALSE(SessionsUrl(bad, why)) << bad;
    // The reason has to quote the address, so that the player can see what was read.
    EXPECT_NE(why.find(bad), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace platform::hall_client
