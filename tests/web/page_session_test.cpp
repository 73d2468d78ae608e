// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scratch_directory.h"

namespace platform::web {
namespace {

// Checks a session that, once started, holds the score file's bytes from that moment and writes
// its recording to disk as input arrives. Each test gets a fresh fixture with both paths in a
// scratch directory, and calls Start before it looks at the session. A failed Start leaves an
// error text and a session that is not intact.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Binary mode keeps the line ends as written; a file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PageSessionTest : public testing::Test {
 protected:
  PageSessionTest() {
    config_.time_of_day_ticks = 1234567;
    config_.command_line = {"/C"};
  }

  // Declared ahead of the two paths, because members are initialised in order and both paths are
  // made by calling it.
  krablo_test::ScratchDirectory scratch_;
  MachineConfig config_;
  std::string score_file_ = scratch_.File("KRABLO.HST");
  std::string recording_ = scratch_.File("session.script");
};

// The table the replay starts from is the one the run started from, whatever the run saved since.
TEST_F(PageSessionTest, KeepsTheScoreFileAsItWasAtPowerOn) {
  // The explicit length of 9 (3 + 1 + 5) keeps the zero byte and what follows it; without it the
  // string would end at "old".
  WriteFile(score_file_, std::string("old\0table", 9));
  PageSession session;
  std::string error;
  ASSERT_TRUE(session.Start(config_, score_file_, recording_, error)) << error;
  WriteFile(score_file_, "saved by the game");
  EXPECT_EQ(session.start_hst(), std::string("old\0table", 9));
}

TEST_F(PageSessionTest, AFreshPageStartsFromNoScoreFile) {
  PageSession session;
  std::string error;
  ASSERT_TRUE(session.Start(config_, score_file_, recording_, error)) << error;
  EXPECT_EQ(session.start_hst(), std::nullopt);
}

TEST_F(PageSessionTest, RecordsTheMachinesSeedAndWordsAndEveryInputAsItComes) {
  PageSession session;
  std::string error;
  ASSERT_TRUE(session.Start(config_, score_file_, recording_, error)) << error;
  session.recorder().Key(ClocksFromMs(250), 0x1C, true);
  EXPECT_TRUE(session.intact());
  EXPECT_EQ(session.path(), recording_);
  // Read while the session is still alive, so the input must already have reached the file.
  const std::string text = ReadFile(recording_);
  EXPECT_EQ(text.rfind("seed 1234567\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nwords /C\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ndown Enter\n"), std::string::npos) << text;
}

TEST_F(PageSessionTest, ARecordingThatCannotBeWrittenIsNotIntact) {
  PageSession session;
  std::string error;
  EXPECT_FALSE(session.Start(config_, score_file_, scratch_.File("no/such/folder"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(session.intact());
}

}  // namespace
}  // namespace platform::web
