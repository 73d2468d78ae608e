// SPDX-License-Identifier: GPL-3.0-or-later
// The same storage cases on SQLite and on a real PostgreSQL.
#include <gtest/gtest.h>

#include <stdexcept>

#include "hall/storage.h"
#include "tests/hall/postgres_cluster.h"
#include "tests/support/scratch_directory.h"

namespace {

hall::Game GameOf(int64_t score, bool crush = false, std::string name = "Ann") {
  hall::Game g;
  g.name = std::move(name);
  g.score = score;
  g.lines = 3;
  g.level = 1;
  g.crushed = 2;
  g.keys = 40;
  g.crush = crush;
  g.started_ms = 67262.103;
  g.ended_ms = 141945.784;
  return g;
}

hall::Session SessionOf(const std::string& recording) { return {recording, std::nullopt}; }

class Storage : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      url_ = scratch_.File("hall.sqlite");
    } else {
      HALL_POSTGRES_OR_SKIP(cluster);
      url_ = cluster->NewDatabase();
    }
    storage = Open();
  }
  // Another connection to the same database, as another server would have.
  std::unique_ptr<hall::Storage> Open() const {
    return GetParam() == "sqlite" ? hall::OpenSqliteStorage(url_) : hall::OpenPostgresStorage(url_);
  }
  // One session for each score, sent in order.
  void AddSessions(const std::vector<int64_t>& scores, bool crush = false) {
    for (const int64_t score : scores) {
      const std::string digest = "d" + std::to_string(next_++);
      storage->AddSession(digest, SessionOf(digest), {GameOf(score, crush)});
    }
  }

  krablo_test::ScratchDirectory scratch_;
  std::string url_;
  int next_ = 0;
  std::unique_ptr<hall::Storage> storage;
};

TEST_P(Storage, StoresASessionOnceWithItsGamesRankedOnTheirBoards) {
  const hall::StoredSession first =
      storage->AddSession("a", SessionOf("rec"), {GameOf(100, true), GameOf(50), GameOf(300, true)});
  EXPECT_TRUE(first.created);
  ASSERT_EQ(first.games.size(), 3u);
  EXPECT_EQ(first.games[0].rank, 2);
  EXPECT_EQ(first.games[1].rank, 1);
  EXPECT_EQ(first.games[2].rank, 1);
  EXPECT_EQ(first.games[0].session, first.id);

  const hall::StoredSession again = storage->AddSession("a", SessionOf("rec"), {GameOf(999, true)});
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.id, first.id);
  ASSERT_EQ(again.games.size(), 3u);
  EXPECT_EQ(again.games[2].score, 300);
  EXPECT_EQ(storage->Board(true, 10, 0).size(), 2u);
  EXPECT_EQ(storage->FindSession("a")->id, first.id);
  EXPECT_FALSE(storage->FindSession("b"));
}

TEST_P(Storage, RanksTiesToTheEarlierGameAndPagesTheBoard) {
  AddSessions({5, 9, 5, -3, 7});
  AddSessions({8}, true);
  const std::vector<hall::Game> board = storage->Board(false, 10, 0);
  ASSERT_EQ(board.size(), 5u);
  const int64_t scores[] = {9, 7, 5, 5, -3};
  for (size_t i = 0; i < board.size(); ++i) {
    EXPECT_EQ(board[i].score, scores[i]) << i;
    EXPECT_EQ(board[i].rank, static_cast<int64_t>(i + 1));
    EXPECT_EQ(storage->FindGame(board[i].id)->rank, board[i].rank) << "a game's own rank is its place on the board";
  }
  EXPECT_LT(board[2].id, board[3].id) << "the earlier of two equal scores ranks first";
  const std::vector<hall::Game> page = storage->Board(false, 2, 2);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].id, board[2].id);
  EXPECT_EQ(page[1].rank, 4);
  EXPECT_TRUE(storage->Board(false, 10, 5).empty());
  EXPECT_EQ(storage->Board(true, 10, 0).at(0).rank, 1);
}

TEST_P(Storage, KeepsWhatItWasGivenByteForByte) {
  std::string score_file(476, '\0');
  score_file[1] = '\xff';
  score_file[475] = '\x80';
  const std::string recording = "# P\u0159\u00ed\u0161ern\u011b\nwait 1s\n";
  const hall::StoredSession stored =
      storage->AddSession("z", {recording, score_file}, {GameOf(1, false, "\xc4\x8c\x65\xc5\x99<b>'\"")});
  const std::optional<hall::Session> session = storage->FindSessionById(stored.id);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->recording, recording);
  ASSERT_TRUE(session->start_hst);
  EXPECT_EQ(*session->start_hst, score_file);
  const hall::Game game = *storage->FindGame(stored.games[0].id);
  EXPECT_EQ(game.name, "\xc4\x8c\x65\xc5\x99<b>'\"");
  EXPECT_EQ(game.started_ms, 67262.103);
  EXPECT_EQ(game.ended_ms, 141945.784);
  EXPECT_EQ(game.keys, 40);

  const hall::StoredSession bare = storage->AddSession("y", SessionOf("x"), {GameOf(2)});
  EXPECT_FALSE(storage->FindSessionById(bare.id)->start_hst);
  EXPECT_FALSE(storage->FindSessionById(bare.id + 100));
  EXPECT_FALSE(storage->FindGame(bare.games[0].id + 100));
}

TEST_P(Storage, StoresNothingOfASessionWhoseGameIsRefused) {
  EXPECT_THROW(storage->AddSession("bad", SessionOf("rec"), {GameOf(10), GameOf(20, false, std::string(65, 'x'))}),
               std::runtime_error);
  EXPECT_FALSE(storage->FindSession("bad"));
  EXPECT_TRUE(storage->Board(false, 10, 0).empty());
  EXPECT_TRUE(storage->AddSession("bad", SessionOf("rec"), {GameOf(10)}).created) << "the digest is free again";
}

TEST_P(Storage, TwoConnectionsShareOneBoardAndOneSchema) {
  AddSessions({4});
  const std::unique_ptr<hall::Storage> other = Open();  // finds the schema made, and moves nothing
  other->AddSession("other", SessionOf("o"), {GameOf(6)});
  const std::vector<hall::Game> board = storage->Board(false, 10, 0);
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0].score, 6);
  EXPECT_FALSE(other->AddSession("d0", SessionOf("d0"), {GameOf(99)}).created) << "the same session from elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Databases, Storage, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
