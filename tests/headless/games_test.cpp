// SPDX-License-Identifier: GPL-3.0-or-later
// krablo-headless --games: the games a run finished, as the score file of the same run has them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_on_test_machine.h"
#include "tests/support/headless_run.h"

namespace krablo_test {
namespace {

using nlohmann::json;

// Reads one JSON object per line, in the order of the file. A line that is not valid JSON makes
// json::parse throw, which fails the calling test.
std::vector<json> GameLines(const HeadlessResult& run) {
  std::istringstream lines(ReadWholeFile(run.directory + "/games.jsonl"));
  std::vector<json> games;
  for (std::string line; std::getline(lines, line);) games.push_back(json::parse(line));
  return games;
}

// Gives the first named entry with this score, or null; entries with an empty name are passed
// over. Two entries with equal scores could not be told apart, so the games looked up need
// different ones. The pointer leads into `table` and is good only as long as that is.
const ScoreEntry* EntryScoring(const ScoreTable& table, int32_t score) {
  for (const ScoreEntry& entry : table)
    if (entry.Score == score && entry.Name.length != 0) return &entry;
  return nullptr;
}

class GamesFile : public GameOnTestMachine {};

TEST_F(GamesFile, HoldsEachFinishedGameAsTheScoreFileOfTheSameRunHasIt) {
  const std::string recording = ReadWholeFile(std::string(KRABLO_SOURCE_DIR) + "/tests/corpus/crush_on.krs");
  const HeadlessResult run = RunHeadless(recording, {"--games", "games.jsonl"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<json> games = GameLines(run);
  ASSERT_EQ(games.size(), 2u);
  // Kept in a variable for the whole loop, because `entry` points into it.
  const ScoreTable table = TableLeftBy(run);
  // Starting from 0, this checks that the first game began after time zero and that each later one
  // began after the one before it had ended, so the lines stand in the order of play.
  double last_end = 0;
  for (const json& game : games) {
    // The score serves as the key between the two files; the remaining fields are then compared
    // one by one.
    const ScoreEntry* entry = EntryScoring(table, game["score"].get<int32_t>());
    ASSERT_NE(entry, nullptr) << game.dump();
    EXPECT_EQ(game["name"], std::string(entry->Name.Text()));
    EXPECT_EQ(game["lines"], entry->Lines);
    EXPECT_EQ(game["level"], entry->Level);
    EXPECT_EQ(game["crushed"], entry->CrushedCount);
    EXPECT_EQ(game["keys"], entry->KeyPresses);
    EXPECT_EQ(game["crush"], "on");
    EXPECT_EQ(game["start_level"], 2);
    EXPECT_EQ(game["start_height"], 5);
    EXPECT_GT(game["started_ms"].get<double>(), last_end);
    EXPECT_GT(game["ended_ms"].get<double>(), game["started_ms"].get<double>());
    last_end = game["ended_ms"].get<double>();
  }
}

// The Kamenický ř typed on the R key, then a quote, which JSON must escape.
TEST_F(GamesFile, GivesTheNameInUtf8WithItsQuotesEscaped) {
  const HeadlessResult run = RunHeadless("wait 2s\ntype Dvo\nkeystroke 13A9\ntype \"k\npress Tab\npress Enter\n"
                                         "wait 3s\n" + std::string(kQuitGameAndLeave),
                                         {"--games", "games.jsonl"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<json> games = GameLines(run);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0]["name"].get<std::string>(), "Dvo\u0159\"k");
  EXPECT_EQ(games[0]["crush"], "on");
  EXPECT_EQ(games[0]["start_level"], 0);
}

TEST_F(GamesFile, LeavesOutAGameTheRunDidNotFinish) {
  // The script starts a game and ends about 7 seconds in without leaving it, so the limit of 10
  // seconds stops the run with the game still open. Status 124 tells that end from a normal one.
  const HeadlessResult run = RunHeadless("wait 2s\npress Enter\nwait 5s\n", {"--until", "10s", "--games", "games.jsonl"});
  EXPECT_EQ(run.status, 124) << run.errors;
  EXPECT_TRUE(GameLines(run).empty());
  EXPECT_TRUE(ReadWholeFile(run.directory + "/games.jsonl").empty()) << "the file is made all the same";
}

}  // namespace
}  // namespace krablo_test
