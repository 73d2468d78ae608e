// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/picture_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace platform {
namespace {

TEST(PictureLayoutTest, DefaultScaleIsTheLargestWholeMultipleUpToFour) {
  const struct {
    int width, height, scale;
  } cases[] = {
      {1280, 1024, 4}, {1920, 1080, 4}, {3840, 2160, 4}, {1279, 1024, 3},
      {1280, 959, 3},  {800, 600, 2},   {640, 480, 2},   {300, 200, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
  }
}

TEST(PictureLayoutTest, AScaleTooLargeForTheDesktopComesDownToTheLargestThatFits) {
  const struct {
    int asked, width, height, scale;
  } cases[] = {
      {8, 1920, 1080, 4}, {8, 2560, 1920, 8}, {8, 2559, 1920, 7}, {5, 1600, 1199, 4},
      {2, 3840, 2160, 2}, {3, 300, 200, 1},   {1, 300, 200, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleThatFits(c.asked, c.width, c.height), c.scale) << c.asked << " on " << c.width << "x" << c.height;
  }
}

TEST(PictureLayoutTest, ThePictureIsAWholeMultipleCentredWhereOneFits) {
  const struct {
    int width, height;
    Rect picture;
  } cases[] = {
      {1280, 960, {0, 0, 1280, 960}},   {1920, 1080, {320, 60, 1280, 960}},
      {1000, 1000, {20, 140, 960, 720}}, {641, 479, {160, 119, 320, 240}} /* one whole unit */,
      {320, 240, {0, 0, 320, 240}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureRect(c.width, c.height), c.picture) << c.width << "x" << c.height;
  }
}

TEST(PictureLayoutTest, AWindowSmallerThanOneUnitGetsTheLargest4To3) {
  EXPECT_EQ(PictureRect(300, 300), (Rect{0, 37, 300, 225}));
  EXPECT_EQ(PictureRect(400, 200), (Rect{67, 0, 266, 200}));
  EXPECT_EQ(PictureRect(0, 0), (Rect{0, 0, 0, 0}));
}

// Each axis maps every window pixel to one screen pixel, in order, with no pixel dropped.
TEST(PictureLayoutTest, NearestSourcesCoverTheSourceEvenly) {
  const struct {
    int source, dest, fewest, most;
  } cases[] = {
      {320, 1280, 4, 4}, {200, 960, 4, 5}, {200, 240, 1, 2}, {720, 1280, 1, 2}, {400, 960, 2, 3},
  };
  for (const auto& c : cases) {
    const std::vector<int> sources = NearestSources(c.source, c.dest);
    ASSERT_EQ(static_cast<int>(sources.size()), c.dest);
    std::vector<int> count(c.source, 0);
    for (size_t d = 0; d < sources.size(); ++d) {
      ASSERT_GE(sources[d], 0);
      ASSERT_LT(sources[d], c.source);
      if (d > 0) {
        ASSERT_LE(sources[d] - sources[d - 1], 1) << c.source << "->" << c.dest;
      }
      ++count[sources[d]];
    }
    for (int n : count) {
      EXPECT_GE(n, c.fewest) << c.source << "->" << c.dest;
      EXPECT_LE(n, c.most) << c.source << "->" << c.dest;
    }
  }
}

// The 80 x 25 text page (720 x 400) fills the same 4:3 picture as the 320 x 200 graphics, so a
// switch of mode neither moves the picture nor changes its bars; from three units up, every
// pixel of either is shown, each as often as its neighbours or once more.
TEST(PictureLayoutTest, TheTextPageFillsTheSamePictureAsTheGraphics) {
  const struct {
    int width, height;
  } windows[] = {{1280, 960}, {1920, 1080}, {1000, 1000}, {1600, 1200}, {640, 480}};
  for (const auto& w : windows) {
    const Rect picture = PictureRect(w.width, w.height);
    for (const auto& [source_width, source_height] : {std::pair{320, 200}, std::pair{720, 400}}) {
      const std::vector<int> first_column = FirstDestinations(NearestSources(source_width, picture.width), source_width);
      const std::vector<int> first_row = FirstDestinations(NearestSources(source_height, picture.height), source_height);
      const std::string what = std::to_string(w.width) + "x" + std::to_string(w.height) + ", page " +
                               std::to_string(source_width);
      EXPECT_EQ(first_column.front(), 0) << what;
      EXPECT_EQ(first_column.back(), picture.width) << what;
      EXPECT_EQ(first_row.front(), 0) << what;
      EXPECT_EQ(first_row.back(), picture.height) << what;
      if (picture.width < source_width) continue;  // two units are narrower than the text page
      int fewest = picture.width, most = 0;
      for (int x = 0; x < source_width; ++x) {
        fewest = std::min(fewest, first_column[x + 1] - first_column[x]);
        most = std::max(most, first_column[x + 1] - first_column[x]);
      }
      EXPECT_GE(fewest, 1) << what;
      EXPECT_LE(most - fewest, 1) << what;
    }
  }
}

TEST(PictureLayoutTest, FirstDestinationsInvertTheMapping) {
  const std::vector<int> sources = NearestSources(200, 960);
  const std::vector<int> first = FirstDestinations(sources, 200);
  ASSERT_EQ(first.size(), 201u);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[200], 960);
  for (int s = 0; s < 200; ++s) {
    EXPECT_EQ(sources[first[s]], s);
    EXPECT_LT(sources[first[s + 1] - 1], s + 1);
  }
  // Shrinking leaves some source pixels without a destination of their own.
  const std::vector<int> shrunk = NearestSources(320, 100);
  const std::vector<int> shrunk_first = FirstDestinations(shrunk, 320);
  for (int s = 0; s < 320; ++s) EXPECT_LE(shrunk_first[s], shrunk_first[s + 1]);
  EXPECT_EQ(shrunk_first[320], 100);
}

TEST(PictureLayoutTest, WindowPositionsBecomeScreenPixelsHeldToThePicture) {
  const Rect picture{320, 60, 1280, 960};
  const struct {
    int x, y;
    Point pixel;
  } cases[] = {
      {320, 60, {0, 0}},     {1599, 1019, {319, 199}}, {959, 539, {159, 99}},
      {960, 540, {160, 100}}, {0, 0, {0, 0}},           {1919, 1079, {319, 199}},
      {324, 64, {1, 0}},     {323, 65, {0, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenPixelAt(picture, c.x, c.y), c.pixel) << c.x << "," << c.y;
}

}  // namespace
}  // namespace platform
