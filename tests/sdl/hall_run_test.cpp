// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/hall_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "tests/support/scratch_directory.h"

namespace platform::sdl {
namespace {

TEST(HallRunTest, ItsFilesAreInTheXdgStateHomeOrUnderHome) {
  struct Case {
    const char* state;
    const char* home;
    std::optional<std::string> outbox;
  };
  // A relative or empty state folder is passed over for HOME, and an empty HOME counts as none.
  for (const Case& c : {
           Case{"/st", "/home/p", "/st/krablo/outbox"},
           Case{"relative", "/home/p", "/home/p/.local/state/krablo/outbox"},
           Case{nullptr, "/home/p", "/home/p/.local/state/krablo/outbox"},
           Case{"", "/home/p", "/home/p/.local/state/krablo/outbox"},
           Case{nullptr, "", std::nullopt},
           Case{nullptr, nullptr, std::nullopt},
       }) {
    const std::optional<HallPlaces> places = HallPlacesFor("run-1", c.state, c.home);
    // Once both are known to have a value or both to have none, skipping on an empty `places` also
    // protects the dereferences of c.outbox below.
    ASSERT_EQ(places.has_value(), c.outbox.has_value()) << (c.state ? c.state : "(unset)");
    if (!places) continue;
    EXPECT_EQ(places->outbox, *c.outbox);
    // The 6 is the length of "outbox": "/st/krablo/outbox" is cut to "/st/krablo/", and the
    // recording is expected beside the outbox in "recordings/run-1.krs".
    EXPECT_EQ(places->recording, c.outbox->substr(0, c.outbox->size() - 6) + "recordings/run-1.krs");
  }
}

TEST(HallRunTest, ARunIsNamedByItsStartInUtcAndItsProcess) {
  // The 3661 seconds added to midnight are one hour, one minute and one second, hence 010101.
  EXPECT_EQ(RunName(1798761600 + 3661, 42), "20270101-010101-42");  // 2027-01-01 01:01:01 UTC
}

TEST(HallRunTest, AGameOverSendsTheRecordingAsItStandsWithTheScoreFileOfPowerOn) {
  krablo_test::ScratchDirectory scratch;
  const std::string recording = scratch.File("run.krs");
  std::ofstream(recording) << "seed 5\nwords\nat 1ms\ndown Esc\n";
  // The mutex and the bodies are declared before `run` because the function it is given refers to
  // both, so they must outlive it.
  std::mutex mutex;
  std::vector<std::string> bodies;
  HallRun run(HallRunSetup{"http://unused", recording, std::string("\x01\x02\x03", 3), true,
                           hall_client::Outbox(scratch.File("outbox")), "run-1"},
              [&](const std::string& body, const std::atomic<bool>&) {
                const std::lock_guard lock(mutex);
                bodies.push_back(body);
                return hall_client::PostResult{201, R"({"games": []})", ""};
              });
  run.GameOver();
  // The recording grows between the two game overs, so the last body shows whether the file is
  // read anew at each one or only once.
  std::ofstream(recording, std::ios::app) << "at 9ms\n# game over\n";
  run.GameOver();
  run.Finish();  // waits for the sends, of which the second may have replaced the first
  const std::lock_guard lock(mutex);
  // How many bodies arrive is left open, so only the last is checked, and there must be one for
  // back() to be valid.
  ASSERT_FALSE(bodies.empty());
  const nlohmann::json last = nlohmann::json::parse(bodies.back());
  EXPECT_EQ(last["recording"], "seed 5\nwords\nat 1ms\ndown Esc\nat 9ms\n# game over\n");
  // The three bytes 1, 2 and 3 of the score file in base64.
  EXPECT_EQ(last["start_hst"], "AQID");
  EXPECT_EQ(last["daily"], true);
}

TEST(HallRunTest, ARecordingOfItsOwnIsRemovedAtTheEndAndOneItWasGivenIsKept) {
  krablo_test::ScratchDirectory scratch;
  for (const bool ours : {true, false}) {
    const std::string recording = scratch.File(ours ? "ours.krs" : "given.krs");
    std::ofstream(recording) << "seed 5\n";
    HallRunSetup setup{"http://unused", recording, std::nullopt, false, hall_client::Outbox(scratch.File("outbox")), "run-1"};
    // Set by name after the aggregate, whose list stops at the run's name.
    setup.recording_is_ours = ours;
    HallRun run(std::move(setup), [](const std::string&, const std::atomic<bool>&) {
      return hall_client::PostResult{201, R"({"games": []})", ""};
    });
    run.Finish();
    // Checked while `run` still exists, so it is Finish that must remove the file, not the
    // destructor. No game over came before it, so the removal does not hang on a send either.
    EXPECT_EQ(std::filesystem::exists(recording), !ours) << recording;
  }
}

}  // namespace
}  // namespace platform::sdl
