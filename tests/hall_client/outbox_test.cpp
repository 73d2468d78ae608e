// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hall_client/outbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_directory.h"

namespace platform::hall_client {
namespace {

class OutboxTest : public ::testing::Test {
 protected:
  // Lists the folder itself, unlike Names(), so a temporary file left behind shows up. The order
  // of a directory listing is unspecified, so compare the result only where one entry is expected.
  std::string Entries() const {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(outbox.directory())) {
      names += entry.path().filename().string() + " ";
    }
    return names;
  }

  krablo_test::ScratchDirectory scratch;
  // None of the folders on this path exist at first, so the first Put has to make the parents too.
  Outbox outbox{scratch.File("state/krablo/outbox")};
  std::string error;
};

TEST_F(OutboxTest, WritesWholeFilesForItsOwnerAloneInAFolderItMakes) {
  ASSERT_TRUE(outbox.Put("run-1.json", "{\"recording\": 1}", error)) << error;
  EXPECT_EQ(Entries(), "run-1.json ");  // no temporary file left beside it
  EXPECT_EQ(outbox.Read("run-1.json", error).value_or(""), "{\"recording\": 1}");
  struct stat seen {};
  ASSERT_EQ(stat(outbox.directory().c_str(), &seen), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: all for the owner,
  // nothing for group or others.
  EXPECT_EQ(seen.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((outbox.directory() + "/run-1.json").c_str(), &seen), 0);
  EXPECT_EQ(seen.st_mode & 0777, 0600u);
}

TEST_F(OutboxTest, TheLatestSendOfARunReplacesItsEarlierOne) {
  ASSERT_TRUE(outbox.Put("run-1.json", "first game", error));
  ASSERT_TRUE(outbox.Put("run-2.json", "other run", error));
  ASSERT_TRUE(outbox.Put("run-1.json", "first and second game", error));
  // The names are compared in order: run-1.json comes first although it was the last to be
  // written.
  EXPECT_EQ(outbox.Names(), (std::vector<std::string>{"run-1.json", "run-2.json"}));
  EXPECT_EQ(outbox.Read("run-1.json", error).value_or(""), "first and second game");
  outbox.Remove("run-1.json");
  EXPECT_EQ(outbox.Names(), std::vector<std::string>{"run-2.json"});
}

TEST_F(OutboxTest, NeitherFollowsNorReplacesASymbolicLink) {
  ASSERT_TRUE(outbox.Put("run-1.json", "mine", error));
  const std::string target = scratch.File("elsewhere");
  std::ofstream(target) << "not a session";
  // The link ends in .json and points to a readable file, so it is turned away for being a link
  // and not for its name or a missing target.
  ASSERT_EQ(symlink(target.c_str(), (outbox.directory() + "/link.json").c_str()), 0);
  EXPECT_EQ(outbox.Names(), std::vector<std::string>{"run-1.json"});
  EXPECT_FALSE(outbox.Read("link.json", error));
  EXPECT_EQ(error, "it is a symbolic link");
  EXPECT_FALSE(outbox.Put("link.json", "over it", error));
  // Read through the target's own path, to show that the failed Put did not write through the
  // link.
  std::ifstream kept(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a session");
}

TEST_F(OutboxTest, AFolderThatIsALinkIsNoOutbox) {
  const Outbox elsewhere(scratch.File("elsewhere"));
  // The link's target is a working outbox with an entry in it, so the empty list below can come
  // only from the refusal to follow the link.
  ASSERT_TRUE(elsewhere.Put("run-1.json", "not mine to send", error));
  // Makes the parent alone, because the outbox's own path must be free for the link.
  std::filesystem::create_directories(scratch.File("state/krablo"));
  ASSERT_EQ(symlink(elsewhere.directory().c_str(), outbox.directory().c_str()), 0);
  EXPECT_TRUE(outbox.Names().empty());
  EXPECT_FALSE(outbox.Put("run-2.json", "mine", error));
  EXPECT_EQ(error, outbox.directory() + " is not a folder");
}

TEST_F(OutboxTest, ListsOnlyItsOwnFinishedEntries) {
  ASSERT_TRUE(outbox.Put("run-1.json", "mine", error));
  // Three things to pass over: a hidden name that does not end in .json, a visible one with
  // another ending, and a folder whose name would fit, which shows that the kind of entry counts
  // as well as its name.
  std::ofstream(outbox.directory() + "/.run-2.json.part-99") << "half written";
  std::ofstream(outbox.directory() + "/notes.txt") << "the player's";
  std::filesystem::create_directory(outbox.directory() + "/folder.json");
  EXPECT_EQ(outbox.Names(), std::vector<std::string>{"run-1.json"});
  EXPECT_FALSE(outbox.Read("folder.json", error));
}

TEST_F(OutboxTest, SaysWhyWhenItsFolderCannotBeMade) {
  // A plain file stands where the path needs its first folder, so no folder can be made below it.
  // Put reports that, while Names() just finds nothing.
  std::ofstream(scratch.File("state")) << "a file in the way";
  EXPECT_FALSE(outbox.Put("run-1.json", "mine", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(outbox.Names().empty());
}

}  // namespace
}  // namespace platform::hall_client
