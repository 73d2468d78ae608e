// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_directory.h"

namespace platform::sdl {
namespace {

// A picture whose every pixel tells where it is: red its column, green its row.
RgbImage Numbered(int width, int height) {
  RgbImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    // Red keeps only the low eight bits of the column, so column 319 reads as 63 and columns 256
    // apart look alike. The constant blue shows up any mix of the three bytes.
    for (int x = 0; x < width; ++x) image.rgb.insert(image.rgb.end(), {uint8_t(x), uint8_t(y), 7});
  }
  return image;
}

// Pixels are three bytes each, row after row with no padding. The point must lie inside the
// picture, as nothing checks it here, and the pointer lasts only as long as the image's bytes stay
// put.
const uint8_t* PixelAt(const RgbImage& image, int x, int y) { return &image.rgb[(y * image.width + x) * 3]; }

// 320 x 200 at twice 320 x 240: columns doubled, rows 2.4 times each, as the window draws them.
TEST(ScreenshotTest, ThePictureIsScaledAsTheWindowShowsIt) {
  const RgbImage shot = ScaledPicture(Numbered(320, 200), 640, 480);
  ASSERT_EQ(shot.rgb.size(), 640u * 480 * 3);
  // The expected rows fit sampling at pixel centres. Row 2 of the shot has its centre at 2.5, and
  // 2.5 / 2.4 = 1.04 gives source row 1, where its top edge, 2 / 2.4 = 0.83, would give row 0.
  const struct {
    int x, y, column, row;
  } cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 1, 1}, {3, 1, 1, 0}, {639, 479, 319 % 256, 199}, {100, 240, 50, 100}, {5, 3, 2, 1}};
  for (const auto& c : cases) {
    const uint8_t* pixel = PixelAt(shot, c.x, c.y);
    EXPECT_EQ(pixel[0], c.column) << c.x << "," << c.y;
    EXPECT_EQ(pixel[1], c.row) << c.x << "," << c.y;
    EXPECT_EQ(pixel[2], 7);
  }
}

// An absolute path in the variable wins, then an absolute folder listed in user-dirs with $HOME
// filled in, then Pictures under the home. An empty variable counts as unset, and without a home
// there is no folder, even when the list names one by $HOME.
TEST(ScreenshotTest, ThePicturesFolderComesFromTheEnvironmentOrUserDirs) {
  const std::string listed = "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const struct {
    const char* variable;
    std::string user_dirs;
    const char* home;
    std::optional<std::string> folder;
  } cases[] = {
      {"/shots", listed, "/home/p", "/shots"},
      {nullptr, listed, "/home/p", "/home/p/Bilder"},
      {"", listed, "/home/p", "/home/p/Bilder"},
      {"shots", listed, "/home/p", "/home/p/Bilder"},  // not absolute: ignored
      {nullptr, "XDG_PICTURES_DIR=\"/data/pics\"\n", "/home/p", "/data/pics"},
      {nullptr, "XDG_PICTURES_DIR=\"pics\"\n", "/home/p", "/home/p/Pictures"},
      {nullptr, "", "/home/p", "/home/p/Pictures"},
      {nullptr, "", nullptr, std::nullopt},
      {nullptr, listed, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PicturesDirectory(c.variable, c.user_dirs, c.home), c.folder) << (c.variable ? c.variable : "(unset)");
  }
}

// A fixed time, 2027-01-02 06:15:30, so that file names can be compared whole. Years count from
// 1900 and months from 0.
std::tm Moment() {
  std::tm moment{};
  moment.tm_year = 2027 - 1900;
  moment.tm_mon = 0;
  moment.tm_mday = 2;
  moment.tm_hour = 6;
  moment.tm_min = 15;
  moment.tm_sec = 30;
  return moment;
}

TEST(ScreenshotTest, TwoShotsInOneSecondGetTwoNames) {
  krablo_test::ScratchDirectory scratch;
  const std::string folder = scratch.File("Pictures");
  const Rect picture{10, 0, 320, 240};
  const std::string first = SaveScreenshot(Numbered(320, 200), picture, folder, Moment());
  // The same moment gives the same name, so the second shot takes "-2" rather than overwrite the
  // first.
  const std::string second = SaveScreenshot(Numbered(320, 200), picture, folder, Moment());
  EXPECT_EQ(first, "screenshot saved as " + folder + "/krablo-2027-01-02-061530.png");
  EXPECT_EQ(second, "screenshot saved as " + folder + "/krablo-2027-01-02-061530-2.png");
  EXPECT_TRUE(std::filesystem::exists(folder + "/krablo-2027-01-02-061530-2.png"));
}

TEST(ScreenshotTest, AShotThatCannotBeSavedSaysWhy) {
  krablo_test::ScratchDirectory scratch;
  std::ofstream(scratch.File("file")) << "not a folder";
  const RgbImage shown = Numbered(320, 200);
  // A plain file stands where the parent folder would be, so the folder cannot be made. Searching
  // backwards from position 0 matches only at the start, which leaves the rest of the message
  // open.
  EXPECT_EQ(SaveScreenshot(shown, {0, 0, 320, 240}, scratch.File("file/Pictures"), Moment()).rfind("no screenshot: cannot make the folder ", 0), 0u);
  EXPECT_EQ(SaveScreenshot(RgbImage{}, {0, 0, 320, 240}, scratch.path(), Moment()), "no screenshot: nothing is shown yet");
}

}  // namespace
}  // namespace platform::sdl
