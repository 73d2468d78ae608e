// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"
#include "platform/web/page.h"
#include "tests/support/test_machine.h"

// The page's audio as the feed sees it: a queue that plays nothing back, and the rests.
namespace {
int page_queued = 0;  // -1: the page has no sound
std::vector<int> played;  // the count of each piece queued
int rests = 0;
}  // namespace

extern "C" {
int krablo_page_audio_queued() { return page_queued; }
void krablo_page_play(const int16_t* /*samples*/, int count, int /*cushion*/) { played.push_back(count); }
void krablo_page_audio_rest() { ++rests; }
}

namespace platform::web {
namespace {

constexpr Clocks kStep = PageSound::kFeedInterval;

class PageSoundTest : public krablo_test::MachineTest {
 protected:
  PageSoundTest() {
    page_queued = 0;
    played.clear();
    rests = 0;
    machine.SetSpeakerEnabled(true);
  }

  void Tone(bool on) {
    constexpr uint8_t kBits = kPortBTimer2Gate | kPortBSpeakerData;
    if (on) {
      machine.Out(ports::kPitControl, pit::ControlWord(2, pit::kSquareWave));
      machine.Out(ports::kPitCounter2, 0xA9);  // 440 Hz
      machine.Out(ports::kPitCounter2, 0x0A);
    }
    machine.Out(ports::kPortB, on ? kBits : 0);
  }

  // Machine time in pace ticks, the sound fed after each as the host does.
  void FeedFor(Clocks span) {
    for (const Clocks end = machine.now() + span; machine.now() < end;) {
      RunFor(kStep);
      sound.Feed();
    }
  }

  int PlayedSamples() const {
    int total = 0;
    for (int count : played) total += count;
    return total;
  }

  PageSound sound{machine};
};

TEST_F(PageSoundTest, ASilentSpeakerNeverWakesThePage) {
  FeedFor(ClocksFromMs(2000));
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(rests, 0);
  EXPECT_FALSE(sound.Live());
}

TEST_F(PageSoundTest, AToneIsLiveFromItsStartAndRestsAQuarterSecondAfterItEnds) {
  FeedFor(ClocksFromMs(500));
  Tone(true);
  // Before a sample of it is rendered: a wait now must not take the tone's time in one step.
  EXPECT_TRUE(sound.Live());
  FeedFor(ClocksFromMs(100));
  // 100 ms, stretched by a sample in a hundred while the queue stays short of its mark.
  EXPECT_NEAR(PlayedSamples(), 4800, 100);
  Tone(false);
  FeedFor(ClocksFromMs(200));
  EXPECT_EQ(rests, 0) << "a rest inside the tone's tail or its first silence";
  EXPECT_TRUE(sound.Live());
  FeedFor(ClocksFromMs(200));
  EXPECT_EQ(rests, 1);
  EXPECT_FALSE(sound.Live());
  const size_t pieces = played.size();
  FeedFor(ClocksFromMs(1000));
  EXPECT_EQ(played.size(), pieces) << "silence fed to a resting page";
  EXPECT_EQ(rests, 1);

  Tone(true);
  FeedFor(ClocksFromMs(50));
  EXPECT_GT(played.size(), pieces) << "the next sound wakes the page";
}

TEST_F(PageSoundTest, APageWithoutSoundIsGivenNothing) {
  page_queued = -1;
  Tone(true);
  FeedFor(ClocksFromMs(300));
  Tone(false);
  FeedFor(ClocksFromMs(1000));
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(rests, 0);
  EXPECT_FALSE(sound.Live());
}

// A full queue takes nothing more: the audio clock runs slower than the machine's.
TEST_F(PageSoundTest, AFullQueueIsNotOverfilled) {
  page_queued = 3 * 1680;
  Tone(true);
  FeedFor(ClocksFromMs(100));
  EXPECT_TRUE(played.empty());
  page_queued = 3 * 1680 - 100;
  FeedFor(kStep);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], 100);
}

}  // namespace
}  // namespace platform::web
