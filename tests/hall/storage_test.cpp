// SPDX-License-Identifier: GPL-3.0-or-later
// The same storage cases on SQLite and on a real PostgreSQL.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "hall/schema.h"
#include "hall/storage.h"
#include "tests/hall/postgres_cluster.h"
#include "tests/support/scratch_directory.h"

namespace {

// A game of its own: each is given a digest no other has.
hall::Game GameOf(int64_t score, bool crush = false, std::string name = "Ann") {
  // Atomic because two threads make games at once in one of the tests below. Copying a Game keeps
  // its digest, which is how a test sends the same game twice; calling this again with the same
  // score makes a different game.
  static std::atomic<int> games_made = 0;
  hall::Game g;
  g.digest = "game " + std::to_string(++games_made);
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

hall::Game DailyGameOf(int64_t score, int64_t day) {
  hall::Game g = GameOf(score);
  g.day = day;
  return g;
}

constexpr int64_t kDay = 20820;  // 2027-01-02

// The first schema, as halls ran it before games had digests and days, with one session and
// its game in it.
std::string VersionOne(hall::Dialect dialect) {
  // The game row names session 1, which relies on the session just inserted being the first in a
  // new database.
  return hall::Migrations(dialect).at(0) +
         "INSERT INTO sessions (digest, recording, start_hst) VALUES ('old', 'wait 1s', NULL);"
         "INSERT INTO games (session, name, score, lines, level, crushed, keys, crush, start_level, start_height,"
         " started_ms, ended_ms) VALUES (1, 'Old', 70, 1, 1, 0, 9, 0, 1, 0, 1.5, 2.5);";
}

void WriteSqliteVersionOne(const std::string& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // SQLite keeps the schema version in the file's own user_version; without it the file would not
  // say that the first migration has already run.
  const std::string sql = VersionOne(hall::Dialect::Sqlite) + "PRAGMA user_version = 1;";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

void WritePostgresVersionOne(const std::string& url) {
  PGconn* connection = PQconnectdb(url.c_str());
  // PostgreSQL has no user_version, so a one-row table holds the number. PQexec runs the whole
  // string, stops at the first failing statement and returns that one's result, so the single
  // status check covers them all.
  const std::string sql = VersionOne(hall::Dialect::Postgres) +
                          "CREATE TABLE hall_schema (version BIGINT NOT NULL); INSERT INTO hall_schema VALUES (1);";
  PGresult* result = PQexec(connection, sql.c_str());
  EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
}

// GoogleTest builds a new fixture for each test and each parameter, so every case starts with an
// empty database.
class Storage : public ::testing::TestWithParam<std::string> {
 protected:
  // A skip or fatal failure in the macro returns from SetUp with `storage` still null; GoogleTest
  // then leaves out the test body, so the bodies can use it unchecked.
  void SetUp() override {
    if (GetParam() == "sqlite") {
      url_ = scratch_.File("hall.sqlite");
    } else {
      HALL_POSTGRES_OR_SKIP(cluster);
      url_ = cluster->NewDatabase();
    }
    storage = Open();
  }
  // Another empty database of the same kind, not opened.
  std::string OtherUrl() {
    // No null check is needed for PostgreSQL: SetUp has already obtained the shared cluster, or
    // the body would not be running.
    if (GetParam() == "sqlite") return scratch_.File("other.sqlite");
    std::string why;
    return hall_test::PostgresCluster::Shared(why)->NewDatabase();
  }
  // Another connection to the same database, as another server would have.
  std::unique_ptr<hall::Storage> Open() const {
    return GetParam() == "sqlite" ? hall::OpenSqliteStorage(url_) : hall::OpenPostgresStorage(url_);
  }
  // One session for each score, sent in order.
  void AddSessions(const std::vector<int64_t>& scores, bool crush = false) {
    for (const int64_t score : scores) {
      // The counter runs on over calls within a test, so digests are d0, d1, d2 and a second call
      // does not resend the first one's sessions.
      const std::string digest = "d" + std::to_string(next_++);
      storage->AddSession(digest, SessionOf(digest), {GameOf(score, crush)});
    }
  }

  // Members are destroyed in reverse order, so `storage` closes its database before the scratch
  // folder holding it goes.
  krablo_test::ScratchDirectory scratch_;
  std::string url_;
  int next_ = 0;
  std::unique_ptr<hall::Storage> storage;
};

TEST_P(Storage, StoresASessionOnceWithItsGamesRankedOnTheirBoards) {
  // Ranks are those after the whole session is in: the 100 is second on the crush board because of
  // the 300 that follows it in the same list, while the 50 is alone on the other board.
  const hall::StoredSession first =
      storage->AddSession("a", SessionOf("rec"), {GameOf(100, true), GameOf(50), GameOf(300, true)});
  EXPECT_TRUE(first.created);
  ASSERT_EQ(first.games.size(), 3u);
  EXPECT_EQ(first.games[0].rank, 2);
  EXPECT_EQ(first.games[1].rank, 1);
  EXPECT_EQ(first.games[2].rank, 1);
  EXPECT_EQ(first.games[0].session, first.id);

  // The session digest decides here, not the games: the 999 has a new digest of its own, yet it is
  // dropped and the stored games come back, leaving two on the crush board.
  const hall::StoredSession again = storage->AddSession("a", SessionOf("rec"), {GameOf(999, true)});
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.id, first.id);
  ASSERT_EQ(again.games.size(), 3u);
  EXPECT_EQ(again.games[2].score, 300);
  EXPECT_EQ(storage->Board(true, std::nullopt, 10, 0).size(), 2u);
  EXPECT_EQ(storage->FindSession("a")->id, first.id);
  EXPECT_FALSE(storage->FindSession("b"));
}

TEST_P(Storage, RanksTiesToTheEarlierGameAndPagesTheBoard) {
  AddSessions({5, 9, 5, -3, 7});
  // An 8 would rank second among the scores above if crush games shared their board, so it shows
  // that the two are kept apart.
  AddSessions({8}, true);
  const std::vector<hall::Game> board = storage->Board(false, std::nullopt, 10, 0);
  ASSERT_EQ(board.size(), 5u);
  const int64_t scores[] = {9, 7, 5, 5, -3};
  for (size_t i = 0; i < board.size(); ++i) {
    EXPECT_EQ(board[i].score, scores[i]) << i;
    EXPECT_EQ(board[i].rank, static_cast<int64_t>(i + 1));
    EXPECT_EQ(storage->FindGame(board[i].id)->rank, board[i].rank) << "a game's own rank is its place on the board";
  }
  EXPECT_LT(board[2].id, board[3].id) << "the earlier of two equal scores ranks first";
  // A limit of 2 after skipping 2 gives the third and fourth places, the two fives, and ranks
  // still count from the top of the board rather than of the page.
  const std::vector<hall::Game> page = storage->Board(false, std::nullopt, 2, 2);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].id, board[2].id);
  EXPECT_EQ(page[1].rank, 4);
  EXPECT_TRUE(storage->Board(false, std::nullopt, 10, 5).empty());
  EXPECT_EQ(storage->Board(true, std::nullopt, 10, 0).at(0).rank, 1);
  // After 9, 7, 5, 5 the new 5 takes fifth place and pushes the -3 down, while the older 5 stays
  // fourth.
  const hall::StoredSession tie = storage->AddSession("tie", SessionOf("tie"), {GameOf(5)});
  EXPECT_EQ(tie.games.at(0).rank, 5) << "a new game ranks after every game of its score";
  EXPECT_EQ(storage->FindGame(board[3].id)->rank, 4);
}

TEST_P(Storage, KeepsWhatItWasGivenByteForByte) {
  // Zero bytes throughout, plus 0xff and 0x80, which are not valid UTF-8, would expose storage
  // that treats the file as text or stops at the first zero.
  std::string score_file(476, '\0');
  score_file[1] = '\xff';
  score_file[475] = '\x80';
  const std::string recording = "# P\u0159\u00ed\u0161ern\u011b\nwait 1s\n";
  // The name mixes two-byte letters with quotes that would break SQL pasted together from strings.
  // Its plain e is written \x65 because a bare e would be read as another digit of the escape
  // before it.
  const hall::StoredSession stored =
      storage->AddSession("z", {recording, score_file}, {GameOf(1, false, "\xc4\x8c\x65\xc5\x99<b>'\"")});
  const std::optional<hall::Session> session = storage->FindSessionById(stored.id);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->recording, recording);
  ASSERT_TRUE(session->start_hst);
  EXPECT_EQ(*session->start_hst, score_file);
  const hall::Game game = *storage->FindGame(stored.games[0].id);
  EXPECT_EQ(game.name, "\xc4\x8c\x65\xc5\x99<b>'\"");
  // Exact comparison is meant: the times have to come back as the very same doubles, so rounding
  // them on the way in or out fails here.
  EXPECT_EQ(game.started_ms, 67262.103);
  EXPECT_EQ(game.ended_ms, 141945.784);
  EXPECT_EQ(game.keys, 40);

  const hall::StoredSession bare = storage->AddSession("y", SessionOf("x"), {GameOf(2)});
  EXPECT_FALSE(storage->FindSessionById(bare.id)->start_hst);
  EXPECT_FALSE(storage->FindSessionById(bare.id + 100));
  EXPECT_FALSE(storage->FindGame(bare.games[0].id + 100));
}

TEST_P(Storage, StoresNothingOfASessionWhoseGameIsRefused) {
  // The 65-character name is what gets refused. The valid game comes first in the list, so it may
  // already be written when the refusal happens, and it has to be undone with the session.
  EXPECT_THROW(storage->AddSession("bad", SessionOf("rec"), {GameOf(10), GameOf(20, false, std::string(65, 'x'))}),
               std::runtime_error);
  EXPECT_FALSE(storage->FindSession("bad"));
  EXPECT_TRUE(storage->Board(false, std::nullopt, 10, 0).empty());
  const hall::StoredSession again = storage->AddSession("bad", SessionOf("rec"), {GameOf(10)});
  EXPECT_TRUE(again.created) << "the digest is free again";
  EXPECT_EQ(again.games.at(0).rank, 1) << "the refused game is not counted on the board";
}

TEST_P(Storage, TwoConnectionsShareOneBoardAndOneSchema) {
  AddSessions({4});
  const std::unique_ptr<hall::Storage> other = Open();  // finds the schema made, and moves nothing
  other->AddSession("other", SessionOf("o"), {GameOf(6)});
  const std::vector<hall::Game> board = storage->Board(false, std::nullopt, 10, 0);
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0].score, 6);
  // d0 is the digest AddSessions gave the session with the 4, stored through the first connection,
  // so the second one must see it and drop the 99.
  EXPECT_FALSE(other->AddSession("d0", SessionOf("d0"), {GameOf(99)}).created) << "the same session from elsewhere";
}

TEST_P(Storage, TwoServersStoringGamesOfTheSameScoresAtOnceBothStoreThem) {
  const std::unique_ptr<hall::Storage> other = Open();
  constexpr int kSessions = 100;
  // Each stores the same scores in the opposite order of the other.
  const auto store = [](hall::Storage& server_storage, const std::string& server, std::vector<int64_t> scores) {
    for (int i = 0; i < kSessions; ++i) {
      const std::string digest = server + std::to_string(i);
      std::vector<hall::Game> games;
      for (const int64_t score : scores) games.push_back(GameOf(score));
      server_storage.AddSession(digest, SessionOf(digest), games);
    }
  };
  // An exception leaving a thread's function would end the whole test program, so it is caught and
  // reported inside. Each thread keeps to its own connection.
  std::thread one([&] { EXPECT_NO_THROW(store(*storage, "one", {1, 2, 3, 4})); });
  std::thread two([&] { EXPECT_NO_THROW(store(*other, "two", {4, 3, 2, 1})); });
  one.join();
  two.join();
  // Two servers with 100 sessions of 4 games make 800, so skipping 799 leaves just the last.
  // FindGame must also give it 800, which fails if a concurrent update lost a count.
  const std::vector<hall::Game> last = storage->Board(false, std::nullopt, 1, 8 * kSessions - 1);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(storage->FindGame(last[0].id)->rank, 8 * kSessions);
}

TEST_P(Storage, StoresAGameSentAgainInALongerSessionOnceAndAnswersItAsStored) {
  // Kept in variables so that later sessions carry the same digests; GameOf called again would
  // make new games.
  const hall::Game first = GameOf(100), second = GameOf(50);
  const hall::StoredSession one = storage->AddSession("one", SessionOf("r1"), {first});
  const hall::StoredSession two = storage->AddSession("two", SessionOf("r1 r2"), {first, second});
  EXPECT_TRUE(two.created);
  EXPECT_NE(two.id, one.id);
  ASSERT_EQ(two.games.size(), 2u);
  EXPECT_EQ(two.games[0].id, one.games[0].id);
  EXPECT_EQ(two.games[0].session, one.id) << "a game belongs to the session that stored it";
  EXPECT_EQ(two.games[1].session, two.id);
  EXPECT_EQ(storage->Board(false, std::nullopt, 10, 0).size(), 2u);
  EXPECT_EQ(storage->FindSession("two")->games.size(), 2u) << "a session lists the games found stored before too";

  // The recording and session digest are new but both games are known, so nothing is created and
  // the answer is session two, with the 50 still second behind the 100.
  const hall::StoredSession three = storage->AddSession("three", SessionOf("r1 r2 r3"), {first, second});
  EXPECT_FALSE(three.created);
  EXPECT_EQ(three.id, two.id) << "nothing new: the session that stored the last game";
  ASSERT_EQ(three.games.size(), 2u);
  EXPECT_EQ(three.games[1].id, two.games[1].id);
  EXPECT_EQ(three.games[1].rank, 2);
  EXPECT_FALSE(storage->FindSession("three")) << "a session that adds no game is not kept";
}

TEST_P(Storage, KeepsABoardForEachDayBesideTheAllTimeOne) {
  // All time the five scores run 100, 9, 7, 5, 3. The first day holds 9, 5 and 3, hence all-time
  // ranks 2, 4 and 5 beside daily ranks 1, 2 and 3.
  storage->AddSession("a", SessionOf("a"), {GameOf(100), DailyGameOf(5, kDay), DailyGameOf(9, kDay)});
  storage->AddSession("b", SessionOf("b"), {DailyGameOf(7, kDay + 1), DailyGameOf(3, kDay)});
  const std::vector<hall::Game> day = storage->Board(false, kDay, 10, 0);
  ASSERT_EQ(day.size(), 3u);
  const int64_t scores[] = {9, 5, 3}, ranks[] = {2, 4, 5};
  for (size_t i = 0; i < day.size(); ++i) {
    EXPECT_EQ(day[i].score, scores[i]);
    EXPECT_EQ(day[i].daily_rank, static_cast<int64_t>(i + 1));
    EXPECT_EQ(day[i].rank, ranks[i]) << "a game on a day's board keeps its all-time rank";
    EXPECT_EQ(day[i].day, kDay);
  }
  EXPECT_EQ(storage->Board(false, kDay, 1, 1).at(0).daily_rank, 2);
  EXPECT_TRUE(storage->Board(false, kDay + 2, 10, 0).empty());
  EXPECT_TRUE(storage->Board(true, kDay, 10, 0).empty()) << "each CrushMode has its own day's board";
  const std::vector<hall::Game> all = storage->Board(false, std::nullopt, 10, 0);
  ASSERT_EQ(all.size(), 5u);
  // The leading 100 was stored without a day, so it has neither a day nor a daily rank, though it
  // counts on the all-time board.
  EXPECT_FALSE(all[0].day);
  EXPECT_FALSE(all[0].daily_rank);
  EXPECT_EQ(all[2].score, 7);
  EXPECT_EQ(all[2].daily_rank, 1) << "ranked on its own day";
  EXPECT_EQ(storage->FindGame(day[1].id)->daily_rank, 2);
}

TEST_P(Storage, MovesAVersionOneDatabaseOnKeepingItsGames) {
  // The fixture's own database was already given the current schema when SetUp opened it, so the
  // old one has to be built elsewhere, before any storage opens it.
  const std::string url = OtherUrl();
  if (GetParam() == "sqlite") {
    WriteSqliteVersionOne(url);
  } else {
    WritePostgresVersionOne(url);
  }
  const std::unique_ptr<hall::Storage> old =
      GetParam() == "sqlite" ? hall::OpenSqliteStorage(url) : hall::OpenPostgresStorage(url);
  const std::optional<hall::StoredSession> before = old->FindSession("old");
  ASSERT_TRUE(before);
  ASSERT_EQ(before->games.size(), 1u);
  EXPECT_EQ(before->games[0].name, "Old");
  EXPECT_FALSE(before->games[0].day);
  EXPECT_FALSE(before->games[0].daily_rank);

  const hall::Game game = DailyGameOf(80, kDay);
  EXPECT_TRUE(old->AddSession("new", SessionOf("n"), {game}).created);
  // The same game under another session digest adds nothing, which shows that digests work on a
  // moved database as on a new one.
  EXPECT_FALSE(old->AddSession("newer", SessionOf("n n"), {game}).created) << "games are known by digest";
  const std::vector<hall::Game> board = old->Board(false, std::nullopt, 10, 0);
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[1].name, "Old");
  // Only the 80 has a day; the old game stays off the daily boards.
  EXPECT_EQ(old->Board(false, kDay, 10, 0).size(), 1u);
  // The board holds 80 and the old 70, so a new 70 comes third. Were the old game missing from the
  // counts after the move, this would be 2.
  EXPECT_EQ(old->AddSession("tie", SessionOf("t"), {GameOf(70)}).games.at(0).rank, 3)
      << "the games kept count on the board";
  EXPECT_EQ(old->FindGame(board[1].id)->rank, 2);
}

// The lambda puts the parameter itself into the test name in place of an index. Such names may
// hold only letters, digits and underscores, which a further database's value must keep to.
INSTANTIATE_TEST_SUITE_P(Databases, Storage, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
