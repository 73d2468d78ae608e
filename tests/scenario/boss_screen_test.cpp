// SPDX-License-Identifier: GPL-3.0-or-later
// Tab during a game played whole on the headless machine: the text page on the monitor, and
// the game screen back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "platform/display.h"
#include "platform/files/png_writer.h"
#include "platform/video.h"
#include "tests/support/headless_run.h"

namespace {

using krablo_test::HeadlessResult;
using krablo_test::ReadWholeFile;
using krablo_test::RunHeadless;
using krablo_test::TraceLines;

constexpr size_t kPixels = 64000;

// The text screen as the monitor shows it with nothing else on the page.
std::string BossScreenShot(const std::string& directory) {
  platform::Video video(platform::Video::kNoDisplayCombination);
  video.Reset();
  std::copy(std::begin(BossTextScreen), std::end(BossTextScreen), video.text_page());
  platform::RgbImage image;
  platform::RenderDisplay(video, image);
  const std::string path = directory + "/expected.png";
  EXPECT_TRUE(platform::files::WritePng(path, image));
  return ReadWholeFile(path);
}

// The piece falls through the play area, x 115..204, y 0..191.
std::string PlayArea(const std::string& dump) {
  std::string pixels;
  for (int y = 0; y < 192; ++y) pixels += dump.substr(y * 320 + 115, 90);
  return pixels;
}

// Tab comes 2.5 s into the game and Esc three seconds later, each away from a step of the
// game tick, so that the panel icon has not moved on between the dumps on either side.
TEST(BossScreen, TabShowsTheTextPageAndEscBringsTheGameBackAsItWas) {
  const HeadlessResult run = RunHeadless(
      "wait 2s\npress Enter\nat 4.52s\ndump before\npress Tab\nwait 1s\nshot boss.png\n"
      "at 7.54s\npress Esc 1ms\ndump after\nwait 1s\ndump later\n" + std::string(krablo_test::kQuitGameAndLeave),
      {"--seed", "4242"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Thank You for playing KRABLO... Dorvu\n");

  EXPECT_EQ(ReadWholeFile(run.directory + "/boss.png"), BossScreenShot(run.directory))
      << "the 80 x 25 text page, 720 x 400";
  const std::string before = ReadWholeFile(run.directory + "/before");
  const std::string after = ReadWholeFile(run.directory + "/after");
  const std::string later = ReadWholeFile(run.directory + "/later");
  ASSERT_EQ(before.size(), kPixels + 768);
  ASSERT_EQ(after.size(), kPixels + 768);
  ASSERT_EQ(later.size(), kPixels + 768);
  EXPECT_TRUE(before.compare(0, kPixels, after, 0, kPixels) == 0) << "the frame buffer, pixel for pixel";
  const auto& bios = platform::Video::DefaultPalette();
  EXPECT_EQ(after.substr(kPixels), std::string(bios.begin(), bios.end())) << "the BIOS palette until the next fade";
  EXPECT_NE(before.substr(kPixels), after.substr(kPixels));
  EXPECT_NE(PlayArea(after), PlayArea(later)) << "the piece falls on";

  // Esc on the text page only resumes; the Esc after it ends the game.
  EXPECT_EQ(TraceLines(run, "mode"), (std::vector<std::string>{"mode 13", "mode 3", "mode 13", "mode 3"}));
  EXPECT_EQ(TraceLines(run, "vector 9"),
            (std::vector<std::string>{"vector 9 program", "vector 9 bios", "vector 9 program", "vector 9 bios"}));
}

}  // namespace
