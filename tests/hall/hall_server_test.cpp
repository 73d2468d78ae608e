// SPDX-License-Identifier: GPL-3.0-or-later
// The hall through its real server on a loopback port, sent what an attacker would send.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "hall/server.h"
#include "platform/daily_game.h"
#include "scores/score_file.h"
#include "tests/hall/postgres_cluster.h"
#include "tests/support/headless_run.h"
#include "tests/support/scratch_directory.h"

namespace {

using nlohmann::json;

// The recordings are read from the source tree, so the tests do not depend on the directory they
// are run from.
std::string Corpus(const std::string& name) {
  return krablo_test::ReadWholeFile(std::string(KRABLO_SOURCE_DIR) + "/tests/corpus/" + name + ".krs");
}

// A short game by `name`, ended with Esc, and the program left.
std::string QuickGame(const std::string& name) {
  // Three seconds of play without a key pressed. The name is the only thing that varies, so two
  // such games end with equal scores.
  return "wait 2s\ntype " + name + "\npress Enter\nwait 3s\n" + krablo_test::kQuitGameAndLeave;
}

// The recording as a client sends it at a game over at `ms`: every line up to that machine
// time, and no end, since the program is still on.
std::string RecordingUntil(const std::string& recording, double ms) {
  std::istringstream lines(recording);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    // `rfind` from position 0 tests whether the line starts with "at ". A line at exactly `ms` is
    // kept, so the input of the game's last moment is not lost. Reading stops at the first later
    // line, which relies on the recording being in time order.
    if (line.rfind("at ", 0) == 0 && std::stod(line.substr(3)) > ms) break;
    kept += line + "\n";
  }
  return kept;
}

// The end of crush_on's first game (game over with the board full), and the game's score.
constexpr double kCrushOnFirstEnd = 75144.658;
constexpr int kCrushOnFirstScore = 125991;
constexpr double kCrushOnSecondEnd = 135934.614;

// A null `start_hst` means that no score file goes with the recording. A test that needs one sends
// it in Base64 instead.
std::string Body(const std::string& recording) { return json{{"recording", recording}, {"start_hst", nullptr}}.dump(); }
std::string DailyBody(const std::string& recording, bool daily = true) {
  return json{{"recording", recording}, {"start_hst", nullptr}, {"daily", daily}}.dump();
}

constexpr int64_t kSecondsPerDay = 86400;
// A count of days that, times kSecondsPerDay, gives that day's midnight on the hall's clock.
const int64_t kDay = *platform::DayFromText("2027-01-02");

// A score file as the game writes it, scrambled with the game's own keys, holding `name` as
// the player's name and an empty table.
std::string ScoreFileNamed(const std::string& name) {
  // Bytes that are not set stay 0 before scrambling, which gives the empty table and clears the
  // rest of the name field.
  std::string bytes(kScoreFileBytes, '\0');
  auto* image = reinterpret_cast<uint8_t*>(bytes.data());
  // The name is stored with its length in front. The length is not cut to the field as the copied
  // characters are, so `name` must be no longer than kLongestName.
  image[3] = static_cast<uint8_t>(name.size());
  name.copy(bytes.data() + 4, kLongestName);
  // Name and table are scrambled apart, each with its own key: the name from its length byte on,
  // the table from the byte after the name field.
  Scramble(image + 3, NameKey.data(), NameKey.size());
  Scramble(image + 4 + kLongestName, TableKey.data(), TableKey.size());
  return bytes;
}

// Three bytes make a 24-bit group and four digits of 6 bits. A short last group is filled with
// zero bits and its unused digits become '=': the single byte "A" (0x41) gives "QQ==".
std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) group = group << 8 | (i + k < bytes.size() ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    // n bytes left need n + 1 digits, with n at most 3.
    const size_t digits = std::min<size_t>(bytes.size() - i, 3) + 1;
    for (size_t k = 0; k < 4; ++k) text += k < digits ? kDigits[group >> (18 - 6 * k) & 63] : '=';
  }
  return text;
}

// A test calls Start and then talks HTTP to a server running in a thread of its own, which hands
// recordings to the real headless runner. To start again within a test, StopServing must come
// first: Start replaces the storage the server uses, and assigning over a thread that is still
// joinable ends the program.
class HallServer : public ::testing::Test {
 protected:
  // The short form keeps the games in a SQLite file inside the scratch directory.
  void Start(hall::ServerLimits limits = {}) { Start(limits, hall::OpenSqliteStorage(scratch.path() + "/hall.sqlite")); }
  void Start(hall::ServerLimits limits, std::unique_ptr<hall::Storage> given) {
    hall::ServerConfig config;
    config.limits = limits;
    config.verifier.runner = KRABLO_HEADLESS_BINARY;
    config.verifier.scratch_parent = scratch.path();
    // Copied when the server starts, so a test must set `verify_until` before it calls Start.
    config.verifier.until = verify_until;
    // Read anew at each call, so a test can move the hall's time while the server runs.
    config.clock = [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now_unix.load())); };
    config.verifier.memory_mib = 0;  // a sanitizer build's shadow memory lives under no such limit
    storage = std::move(given);
    server = std::make_unique<hall::HallServer>(config, *storage);
    // Port 0 lets the system pick a free one, so tests running side by side do not collide.
    port = server->Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    // Serve blocks until Stop is called, hence the thread. The loop after it waits until the
    // server answers a request, so no test sends one too early.
    serving = std::thread([this] { server->Serve(); });
    while (!httplib::Client("127.0.0.1", port).Get("/api/board?crush=on")) std::this_thread::yield();
  }
  void TearDown() override { StopServing(); }
  // The order matters: Stop makes Serve return, join waits for it, and only then may the server be
  // destroyed. A second call finds nothing to do, so a test may stop the server itself before
  // TearDown does.
  void StopServing() {
    if (server) server->Stop();
    if (serving.joinable()) serving.join();
    server.reset();
  }

  // A replay by a sanitizer build of the runner takes longer than a client's usual wait.
  httplib::Result Post(const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(120));
    return client.Post("/api/sessions", body, "application/json");
  }
  json Get(const std::string& path, int expect = 200) {
    const httplib::Result res = httplib::Client("127.0.0.1", port).Get(path);
    EXPECT_TRUE(res);
    // Without an answer there is no response to look at. The EXPECT above has recorded the failure
    // already.
    if (!res) return {};
    EXPECT_EQ(res->status, expect) << path << ": " << res->body;
    // With exceptions turned off, a body that is not JSON gives a discarded value and does not
    // throw.
    return json::parse(res->body, nullptr, false);
  }
  json Board(const std::string& crush) { return Get("/api/board?crush=" + crush)["games"]; }

  // Members are destroyed in reverse order, so the directory is removed last, after the server and
  // then the storage with its open file are gone.
  krablo_test::ScratchDirectory scratch;
  // An hour of machine time, counted in machine clocks.
  platform::Clocks verify_until = 3600 * platform::kPitHz;
  // Atomic, because the server's threads read it while the test changes it.
  std::atomic<int64_t> now_unix{kDay * kSecondsPerDay + 12 * 3600};  // the hall's clock
  std::unique_ptr<hall::Storage> storage;
  std::unique_ptr<hall::HallServer> server;
  std::thread serving;
  int port = 0;
};

TEST_F(HallServer, RanksTheGamesOfRealRecordingsAndStoresASessionOnce) {
  Start();
  const httplib::Result on = Post(Body(Corpus("crush_on")));
  ASSERT_TRUE(on);
  ASSERT_EQ(on->status, 201) << on->body;
  const json answer = json::parse(on->body);
  ASSERT_EQ(answer["games"].size(), 2u);
  EXPECT_EQ(answer["games"][0]["score"], 125991);
  EXPECT_EQ(answer["games"][0]["crush"], "on");
  EXPECT_EQ(answer["games"][1]["rank"], 2);
  const httplib::Result again = Post(Body(Corpus("crush_on")));
  // 201 means that something was stored, 200 that the hall had it all already. The second answer
  // names the first session.
  EXPECT_EQ(again->status, 200);
  EXPECT_EQ(json::parse(again->body)["session"], answer["session"]);
  EXPECT_EQ(Board("on").size(), 2u) << "sent twice, stored once";

  const httplib::Result off = Post(Body(Corpus("crush_off")));
  ASSERT_EQ(off->status, 201) << off->body;
  const json board = Board("off");
  ASSERT_FALSE(board.empty());
  for (size_t i = 0; i < board.size(); ++i) {
    EXPECT_EQ(board[i]["crush"], "off");
    // Ranks count from 1 without gaps, while scores fall or stay equal.
    EXPECT_EQ(board[i]["rank"], i + 1);
    if (i > 0) {
      EXPECT_GE(board[i - 1]["score"], board[i]["score"]);
    }
  }
  EXPECT_EQ(Get("/api/games/" + std::to_string(board[0]["id"].get<int>()))["score"], board[0]["score"]);
  const httplib::Result recording = httplib::Client("127.0.0.1", port)
                                        .Get("/api/sessions/" + std::to_string(answer["session"].get<int>()) +
                                             "/recording");
  // The recording comes back byte for byte as it was sent.
  EXPECT_EQ(recording->body, Corpus("crush_on"));
  // `after=1` skips the first rank and `limit=1` takes one game, which leaves the run's second,
  // with 58295 points.
  EXPECT_EQ(Get("/api/board?crush=on&limit=1&after=1")["games"][0]["score"], 58295);
}

TEST_F(HallServer, TakesASessionAsItStandsAtAGameOverAndRunsItAGraceOn) {
  // crush_on's first game ends at about 75 s. A limit of 90 s therefore still covers that game,
  // while a limit of 100 s cuts into the full recording, whose second game ends at about 136 s.
  const struct {
    const char* what;
    std::string recording;
    int verify_until_s;
    int status;
    std::vector<int> scores;
  } cases[] = {
      {"sent at game over", RecordingUntil(Corpus("crush_on"), kCrushOnFirstEnd), 3600, 201, {kCrushOnFirstScore}},
      {"the limit shortens the grace", RecordingUntil(Corpus("crush_on"), kCrushOnFirstEnd), 90, 201,
       {kCrushOnFirstScore}},
      // The game tops out by itself about 90 s after its last key: inside the grace, but not
      // inside a limit of 60 s.
      {"left alone", "wait 2s\ntype A\npress Enter\n", 3600, 201, {149}},
      {"left alone past the limit", "wait 2s\ntype A\npress Enter\n", 60, 422, {}},
      {"input past the limit", Corpus("crush_on"), 100, 422, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    verify_until = static_cast<platform::Clocks>(c.verify_until_s) * platform::kPitHz;
    // Each case gets a new database. The first two send the same recording, and in a shared one
    // the second would be answered 200 as already stored.
    Start({}, hall::OpenSqliteStorage(scratch.File(std::string(c.what) + ".sqlite")));
    const httplib::Result res = Post(Body(c.recording));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << res->body;
    std::vector<int> scores;
    // A refusal has no "games", so the default gives an empty list. `value` returns a copy, which
    // the loop keeps alive even though the parsed document is a temporary.
    for (const json& game : json::parse(res->body).value("games", json::array())) scores.push_back(game["score"]);
    EXPECT_EQ(scores, c.scores);
    StopServing();
  }
}

// The same run is sent as it stood after its first game, after its second, and whole. A game keeps
// the id and session of the send that first brought it.
TEST_F(HallServer, StoresEachGameOnceWhicheverSendOfItsRunItCameIn) {
  Start();
  const std::string whole = Corpus("crush_on");
  const std::string at_first_end = RecordingUntil(whole, kCrushOnFirstEnd);
  const httplib::Result sent_first = Post(Body(at_first_end));
  ASSERT_EQ(sent_first->status, 201) << sent_first->body;
  const json first = json::parse(sent_first->body);
  ASSERT_EQ(first["games"].size(), 1u);
  const json game = first["games"][0];
  EXPECT_EQ(game["session"], first["session"]);
  EXPECT_EQ(game["started_ms"], 3011.118);
  EXPECT_EQ(game["ended_ms"], kCrushOnFirstEnd);
  EXPECT_TRUE(game["daily"].is_null());
  EXPECT_TRUE(game["daily_rank"].is_null());
  // The game asked for by its id must equal the one in the answer, field for field.
  EXPECT_EQ(Get("/api/games/" + std::to_string(game["id"].get<int>())), game);

  const httplib::Result sent_second = Post(Body(RecordingUntil(whole, kCrushOnSecondEnd)));
  ASSERT_EQ(sent_second->status, 201) << sent_second->body;
  const json second = json::parse(sent_second->body);
  // The answer lists the run's games, the known one included, but only the second belongs to the
  // new session.
  ASSERT_EQ(second["games"].size(), 2u);
  EXPECT_NE(second["session"], first["session"]);
  EXPECT_EQ(second["games"][0], game) << "the game stored before, as it was stored";
  EXPECT_EQ(second["games"][1]["session"], second["session"]);
  EXPECT_EQ(Board("on").size(), 2u);

  // The run's end, and input after a game's end, make no other game; a send that adds none
  // stores nothing.
  const httplib::Result left = Post(Body(whole));
  ASSERT_EQ(left->status, 200) << left->body;
  EXPECT_EQ(json::parse(left->body)["games"], second["games"]);
  // The added input makes a different recording with the same game in it, so the hall must
  // recognise the game and not just the text.
  const httplib::Result padded = Post(Body(at_first_end + "wait 5s\npress Space\n"));
  ASSERT_EQ(padded->status, 200) << padded->body;
  EXPECT_EQ(json::parse(padded->body)["games"][0]["id"], game["id"]);
  EXPECT_EQ(Board("on").size(), 2u);
}

TEST_F(HallServer, CountsADaysGameOnlyWithTheSeedOfTheDayItArrivesOn) {
  Start();
  const auto seed_line = [](int64_t day) { return "seed " + std::to_string(platform::DailyTimeOfDay(day)) + "\n"; };
  // Noon is well inside the day. The cases around the next midnight test how long the day's seed
  // still counts.
  const int64_t noon = kDay * kSecondsPerDay + 12 * 3600, next_midnight = (kDay + 1) * kSecondsPerDay;
  // A seed counts on its own day and for less than an hour after: half past midnight is accepted,
  // and exactly 3600 s after midnight is refused. Refusal applies only to games sent as daily; the
  // last case has the day's seed but is stored as an ordinary game.
  const struct {
    const char* what;
    std::string recording;
    bool daily;
    int64_t received;
    int status;
    json day;
  } cases[] = {
      {"today's seed", seed_line(kDay) + QuickGame("Ann"), true, noon, 201, "2027-01-02"},
      {"yesterday's seed in the first hour", seed_line(kDay) + QuickGame("Bo"), true, next_midnight + 1800, 201,
       "2027-01-02"},
      {"yesterday's seed after the first hour", seed_line(kDay) + QuickGame("Cy"), true, next_midnight + 3600, 422,
       nullptr},
      {"tomorrow's seed", seed_line(kDay + 1) + QuickGame("Di"), true, noon, 422, nullptr},
      {"a seed of no day", "seed 4242\n" + QuickGame("Ed"), true, noon, 422, nullptr},
      {"no seed", QuickGame("Flo"), true, noon, 422, nullptr},
      {"not sent for the day", seed_line(kDay) + QuickGame("Gus"), false, noon, 201, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The hall goes by its own clock on arrival, so it is set before the send.
    now_unix = c.received;
    const httplib::Result res = Post(DailyBody(c.recording, c.daily));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << res->body;
    if (res->status == 201) {
      EXPECT_EQ(json::parse(res->body)["games"][0]["daily"], c.day);
    }
  }
  // The games of Ann, Bo and Gus.
  EXPECT_EQ(Board("off").size(), 3u) << "nothing of a refused game is stored";
  const json day = Get("/api/board?crush=off&day=2027-01-02")["games"];
  // Ann and Bo only, since Gus's game was not sent for the day.
  ASSERT_EQ(day.size(), 2u);
  EXPECT_EQ(day[0]["name"], "Ann");
  EXPECT_EQ(day[1]["daily_rank"], 2);
  EXPECT_TRUE(Get("/api/board?crush=off&day=2027-01-03")["games"].empty());
  EXPECT_TRUE(Get("/api/board?crush=on&day=2027-01-02")["games"].empty());
  // A day that does not exist, a month with one digit, a word and an empty text: each is an error
  // and not an empty board.
  for (const std::string bad : {"2027-02-30", "2027-1-02", "today", ""}) {
    EXPECT_TRUE(Get("/api/board?crush=off&day=" + bad, 400).contains("error")) << bad;
  }

  // The page's "Today" follows the hall's clock, so the test sets it here and does not rely on
  // what the last case left.
  now_unix = noon;
  const httplib::Result page = httplib::Client("127.0.0.1", port).Get("/hall");
  ASSERT_TRUE(page);
  const size_t today = page->body.find("Today, 2027-01-02, CrushMode Off");
  ASSERT_NE(today, std::string::npos) << page->body;
  // The search starts at the day's heading, so a link to the same game higher up on the page does
  // not count.
  EXPECT_NE(page->body.find("<a href=\"/?watch=" + std::to_string(day[0]["id"].get<int>()) + "\">Ann</a>", today),
            std::string::npos)
      << page->body;
}

TEST_F(HallServer, SaysItIsAHallAndWhichDayItIsThere) {
  Start();
  // The first second of a day and the last second of the day before, on either side of midnight.
  const struct {
    int64_t now;
    const char* today;
  } cases[] = {{kDay * kSecondsPerDay, "2027-01-02"}, {kDay * kSecondsPerDay - 1, "2027-01-01"}};
  for (const auto& c : cases) {
    now_unix = c.now;
    EXPECT_EQ(Get("/api/"), (json{{"hall", "krablo-hall"}, {"today", c.today}}));
  }
}

TEST_F(HallServer, GivesATieToTheEarlierSubmission) {
  Start();
  // The two games differ only in the name, so their scores are equal and only the order of arrival
  // can decide.
  ASSERT_EQ(Post(Body(QuickGame("Ann")))->status, 201);
  ASSERT_EQ(Post(Body(QuickGame("Bob")))->status, 201);
  const json board = Board("off");
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0]["score"], board[1]["score"]);
  EXPECT_EQ(board[0]["name"], "Ann");
  // A tie does not share a rank: the later game is second.
  EXPECT_EQ(board[1]["rank"], 2);
}

TEST_F(HallServer, RefusesWhatIsNoSessionAndStoresNothingOfIt) {
  hall::ServerLimits limits;
  // Small enough for the body of 5000 spaces to exceed it, while the other cases stay below it.
  limits.largest_body = 4096;
  Start(limits);
  // 400 is for a body that is no proper submission, 422 for one whose recording does not give a
  // game the hall takes, 413 for one that is too long. The binary case passes its length, as its
  // first byte is a NUL that would otherwise end the text.
  const struct {
    std::string body;
    int status;
  } cases[] = {
      {"{\"recording\": \"wait 1s", 400},                                    // truncated
      {std::string("\x00\xff\xfe{", 4), 400},                                // binary
      {"[1, 2]", 400},                                                       // no object
      {"{\"recording\": 5}", 400},                                           // no text
      {json{{"recording", "wait 1s\n"}, {"start_hst", "AAAA"}}.dump(), 400},  // no score file
      {json{{"recording", "wait 1s\n"}, {"daily", "yes"}}.dump(), 400},      // no flag
      {Body("bogus line\n"), 422},                                           // the runner's own refusal
      {Body("wait 1s\nshot /tmp/hall-test.png\nclose\n"), 422},              // a file outside the folder
      {Body("wait 2s\nclose\n"), 422},                                       // no game finished
      {Body("words PLAIN\n" + QuickGame("Di")), 422},                        // the game's own words
      {Body("wait 2s\npress Enter\nwait 3600s\npress Esc\n"), 422},          // input past the machine time
      {Body(std::string(5000, ' ')), 413},
  };
  for (const auto& c : cases) {
    const httplib::Result res = Post(c.body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << c.body.substr(0, 60) << ": " << res->body;
    // Each refusal carries its reason as JSON, whatever the body was.
    EXPECT_TRUE(json::parse(res->body, nullptr, false).contains("error")) << res->body;
  }
  // The runner's own message reaches the client, so a player can see which command was wrong.
  EXPECT_NE(Post(Body("bogus line\n"))->body.find("unknown command"), std::string::npos);
  EXPECT_TRUE(Board("on").empty());
  EXPECT_TRUE(Board("off").empty());
}

TEST_F(HallServer, JudgesAnEditedRecordingByWhatItReallyGives) {
  Start();
  std::string edited = Corpus("crush_on");
  // Another seed gives the same keys other pieces to act on.
  edited.replace(edited.find("seed 4242"), 9, "seed 4243");
  const httplib::Result res = Post(Body(edited));
  ASSERT_TRUE(res);
  // Either outcome is right: the keys may still finish some game, or none. The one thing that must
  // not happen is a game with the score of the unedited recording.
  if (res->status == 201) {
    // Kept in a variable because indexing gives a reference into the document, which must live as
    // long as the loop.
    const json answer = json::parse(res->body);
    for (const json& game : answer["games"]) EXPECT_NE(game["score"], 125991);
  } else {
    EXPECT_EQ(res->status, 422) << res->body;
  }
}

TEST_F(HallServer, LimitsSubmissionsPerAddressAndTheVerifierQueue) {
  hall::ServerLimits limits;
  // Sends that are turned away count as well: the first one and the 503 use up the two, so the
  // last gets 429.
  limits.submissions_per_window = 2;
  limits.verifiers = 1;
  // No one may wait, so a send that finds the one verifier busy is turned away at once.
  limits.queue = 0;
  Start(limits);
  // The first holds the one verifier for a while; the second finds no place.
  std::thread slow([this] { Post(Body(Corpus("crush_off"))); });
  // Gives the first send time to reach the verifier. The test relies on its replay lasting longer
  // than this pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Post(Body(QuickGame("Cy")))->status, 503);
  // The verifier is idle again after this, so the next refusal can only come from the limit per
  // address.
  slow.join();
  EXPECT_EQ(Post(Body(QuickGame("Cy")))->status, 429);
}

TEST_F(HallServer, EscapesNamesOnItsPageAndSetsAPolicy) {
  Start();
  // Both kinds of quotes are typed, and then a keystroke that must arrive as the letter U+0159.
  ASSERT_EQ(Post(Body("wait 2s\ntype ab\"'\nkeystroke 13A9\npress Enter\nwait 3s\n" +
                      std::string(krablo_test::kQuitGameAndLeave)))->status, 201);
  const httplib::Result page = httplib::Client("127.0.0.1", port).Get("/hall");
  ASSERT_TRUE(page);
  // The quotes are replaced by entities, while the letter stands on the page as it is.
  EXPECT_NE(page->body.find("ab&quot;&#39;\u0159"), std::string::npos) << page->body;
  EXPECT_EQ(page->body.find("ab\""), std::string::npos);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  // JSON gets the plain name, since the HTML escapes belong to the page alone.
  EXPECT_EQ(Board("off")[0]["name"], "ab\"'\u0159");
}

TEST_F(HallServer, EscapesANameWithMarkupThatCameInTheStartingScoreFile) {
  Start();
  // This name does not go through the keyboard. It reaches the hall inside the score file, so the
  // page must escape a name wherever it came from.
  const std::string name = "<img src=x onerror=alert(1)>&";
  // At the title the player takes the name the score file holds, and plays.
  const json body{{"recording", "wait 2s\npress Enter\nwait 3s\n" + std::string(krablo_test::kQuitGameAndLeave)},
                  {"start_hst", Base64(ScoreFileNamed(name))}};
  const httplib::Result sent = Post(body.dump());
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->status, 201) << sent->body;
  EXPECT_EQ(json::parse(sent->body)["games"][0]["name"], name) << "JSON keeps the name as typed, escaped as JSON";
  // Parsing gives the name back whole, yet the raw bytes hold no "<img": the bracket is written as
  // a JSON escape.
  EXPECT_EQ(sent->body.find("<img"), std::string::npos) << "no markup survives in the answer's bytes";
  const httplib::Result page = httplib::Client("127.0.0.1", port).Get("/hall");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("&lt;img src=x onerror=alert(1)&gt;&amp;"), std::string::npos) << page->body;
  EXPECT_EQ(page->body.find("<img"), std::string::npos);
}

TEST_F(HallServer, TwoServersOnOnePostgresServeOneBoard) {
  HALL_POSTGRES_OR_SKIP(cluster);
  const std::string url = cluster->NewDatabase();
  // Both servers open the same database, each through a storage object of its own, so they can
  // share games only by way of the database.
  Start({}, hall::OpenPostgresStorage(url));
  ASSERT_EQ(Post(Body(QuickGame("Eve")))->status, 201);
  const std::unique_ptr<hall::Storage> other_storage = hall::OpenPostgresStorage(url);
  // The defaults are enough, as the second server is only asked for its board and never verifies a
  // recording.
  hall::ServerConfig config;
  hall::HallServer other(config, *other_storage);
  const int other_port = other.Bind("127.0.0.1", 0);
  std::thread other_serving([&other] { other.Serve(); });
  httplib::Result board = httplib::Client("127.0.0.1", other_port).Get("/api/board?crush=off");
  // The server's thread may not be listening yet, so the request is repeated until it gets an
  // answer.
  while (!board) {
    std::this_thread::yield();
    board = httplib::Client("127.0.0.1", other_port).Get("/api/board?crush=off");
  }
  // Stopped and joined before the checks: an ASSERT that fails returns from the test, and
  // destroying a thread that is still joinable ends the program.
  other.Stop();
  other_serving.join();
  ASSERT_EQ(board->status, 200);
  const json games = json::parse(board->body)["games"];
  ASSERT_EQ(games.size(), 1u) << board->body;
  EXPECT_EQ(games[0]["name"], "Eve");
}

TEST_F(HallServer, ServesNoFileOutsideItsSite) {
  Start();
  // Paths that climb out of the site, with plain dots and with percent-encoded ones, then a game
  // that is not stored and an id that is no number.
  for (const std::string path : {"/../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/api/games/99", "/api/games/x"}) {
    const httplib::Result res = httplib::Client("127.0.0.1", port).Get(path);
    ASSERT_TRUE(res);
    EXPECT_GE(res->status, 400) << path;
    // "root:" is what a password file would show, so the body is checked as well as the status.
    EXPECT_EQ(res->body.find("root:"), std::string::npos) << path;
  }
}

}  // namespace
