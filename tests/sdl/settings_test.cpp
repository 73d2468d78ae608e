// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_directory.h"

namespace platform::sdl {
namespace {

// Two physical keys, by names as SDL spells them.
std::optional<int> UsageOf(std::string_view name) {
  // Tests later look keys up by these numbers, as in KeyAt(4) for A. A name not listed gives
  // nothing, which is how a setting for key.Z comes to be refused.
  if (name == "A") return 4;
  if (name == "Left Shift") return 225;
  return std::nullopt;
}

// The grey mark sets the arrow key apart from the numeric keypad's key, which shares the scan code
// 0x4B.
constexpr Key kLeft = GreyKey(0x4B), kEsc = 0x01, kSpace = 0x39;

// A key can be set by its full name, key.A, or by its bare name under a [keys] heading; both end
// up in the same map. Pad controls work likewise under [pads], and a control not named keeps its
// key, as A keeps Up.
TEST(DesktopSettingsTest, EachSettingTakesItsValues) {
  DesktopSettings settings;
  const SettingsReading reading = ReadDesktopSettings(
      "# the window\n"
      "scale = 3\n"
      "fullscreen = on\n"
      "\n"
      "volume = 0\n"
      "sound = off\n"
      "data-dir = /srv/scores\n"
      "hall = https://hall.example/krablo\n"
      "key.A = Left\n"
      "[keys]\n"
      "Left Shift = Esc\n"
      "[pads]\n"
      "B = Esc\n",
      UsageOf, settings);
  EXPECT_TRUE(reading.warnings.empty());
  EXPECT_FALSE(reading.error);
  EXPECT_EQ(settings.scale, 3);
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(settings.volume, 0);
  EXPECT_FALSE(settings.sound);
  EXPECT_EQ(settings.data_dir, "/srv/scores");
  EXPECT_EQ(settings.hall, "https://hall.example/krablo");
  EXPECT_EQ(settings.keys.KeyAt(4), kLeft);
  EXPECT_EQ(settings.keys.KeyAt(225), kEsc);
  EXPECT_EQ(settings.pads.KeyFor(PadControl::B), kEsc);
  EXPECT_EQ(settings.pads.KeyFor(PadControl::A), GreyKey(0x48));
}

TEST(DesktopSettingsTest, ABadLineIsNamedByItsNumberAndValue) {
  const struct {
    const char* text;
    int line;
    const char* message_has;
  } cases[] = {
      {"scale = 9\n", 1, "scale = 9: wants a whole number from 0 to 8"},
      {"\nscale = two\n", 2, "from 0 to 8"},
      {"volume = 101\n", 1, "volume = 101: wants a whole number from 0 to 100"},
      {"volume = -1\n", 1, "0 to 100"},
      {"volume = 50%\n", 1, "0 to 100"},
      {"fullscreen = maybe\n", 1, "fullscreen = maybe: wants on or off"},
      {"sound =\n", 1, "wants on or off"},
      {"key.Z = Left\n", 1, "no key of this keyboard is named 'Z'"},
      {"[keys]\nA = Sideways\n", 2, "'Sideways' is no PC key's name"},
      {"[pads]\nTrigger = Space\n", 2, "no control of a pad is named 'Trigger'"},
      {"scale = 2\nvolume\n", 2, "name = value"},
      {"hall = ftp://hall.example/\n", 1, "hall = ftp://hall.example/: wants an http:// or https:// URL"},
      {"hall = hall.example\n", 1, "wants an http:// or https:// URL"},
  };
  for (const auto& c : cases) {
    DesktopSettings settings;
    const SettingsReading reading = ReadDesktopSettings(c.text, UsageOf, settings);
    // Stops the test when there is no error, since the next lines read through it.
    ASSERT_TRUE(reading.error) << c.text;
    EXPECT_EQ(reading.error->line, c.line) << c.text;
    EXPECT_NE(reading.error->message.find(c.message_has), std::string::npos) << reading.error->message;
  }
}

// A heading the reader does not know still goes in front of the names below it, so the warning
// speaks of extra.thing. Warnings do not stop the reading: scale, which comes after the first
// unknown name, is taken.
TEST(DesktopSettingsTest, AnUnknownNameIsAWarningAndTheRestIsTaken) {
  DesktopSettings settings;
  const SettingsReading reading = ReadDesktopSettings("colour = red\nscale = 2\n[extra]\nthing = 1\n", UsageOf, settings);
  EXPECT_FALSE(reading.error);
  EXPECT_EQ(reading.warnings, (std::vector<std::string>{"line 1: unknown setting 'colour', left alone",
                                                        "line 4: unknown setting 'extra.thing', left alone"}));
  EXPECT_EQ(settings.scale, 2);
}

// The overlay works both ways. What the command line gives replaces the file's value in the
// settings, and what it leaves open is filled into the options from the file. So volume goes from
// 40 to 70 while options.scale becomes the file's 3.
TEST(DesktopSettingsTest, TheCommandLineOverridesTheFileAndTakesWhatItLeftOpen) {
  DesktopSettings settings;
  ReadDesktopSettings("scale = 3\nvolume = 40\ndata-dir = /file\nhall = http://file\nkey.A = Left\n", UsageOf, settings);
  DesktopOptions options;
  options.settings = {"volume=70", "key.A=Space", "sound=off"};
  options.data_dir = "here";
  EXPECT_EQ(OverlayCommandLine(options, UsageOf, settings), "");
  EXPECT_EQ(settings.volume, 70);
  EXPECT_FALSE(settings.sound);
  EXPECT_EQ(settings.keys.KeyAt(4), kSpace);
  EXPECT_EQ(options.scale, 3);  // the file's, where the command line said nothing
  EXPECT_EQ(options.data_dir, "here");
  EXPECT_FALSE(options.fullscreen);
  EXPECT_EQ(settings.hall, "http://file");

  // The second overlay runs on the same two objects, so options.scale already holds the 3 filled
  // in above until 5 replaces it here.
  options.hall = "https://line";
  options.scale = 5;
  options.fullscreen = true;
  EXPECT_EQ(OverlayCommandLine(options, UsageOf, settings), "");
  EXPECT_EQ(settings.scale, 5);
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(settings.hall, "https://line");
}

TEST(DesktopSettingsTest, ABadSetOnTheCommandLineIsRefused) {
  // The words fail for different reasons: a value out of range, an unknown setting, an unknown key
  // and a missing name. An unknown setting is only a warning in the file but is refused here.
  for (const char* word : {"volume=200", "colour=red", "key.Q=Left", "=3"}) {
    DesktopSettings settings;
    DesktopOptions options;
    options.settings = {word};
    EXPECT_NE(OverlayCommandLine(options, UsageOf, settings), "") << word;
  }
}

// A path given by --config is used as it stands, even a relative one. Otherwise an absolute XDG
// folder wins over .config under the home, and with neither there is no path at all.
TEST(DesktopSettingsTest, TheConfigOptionOrTheXdgConfigHomeHoldsTheFile) {
  const struct {
    std::string config;
    const char* xdg_config_home;
    const char* home;
    std::optional<std::string> path;
  } cases[] = {
      {"my.conf", "/x/config", "/home/p", "my.conf"},
      {"", "/x/config", "/home/p", "/x/config/krablo/krablo.conf"},
      {"", nullptr, "/home/p", "/home/p/.config/krablo/krablo.conf"},
      {"", "config", "/home/p", "/home/p/.config/krablo/krablo.conf"},  // not absolute: ignored
      {"", nullptr, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    DesktopOptions options;
    options.config = c.config;
    EXPECT_EQ(SettingsPath(options, c.xdg_config_home, c.home), c.path) << c.config;
  }
}

// Copies the file whole, with its blanks and line ends kept. A file that cannot be opened gives an
// empty string.
std::string Contents(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream whole;
  whole << file.rdbuf();
  return whole.str();
}

// What --write-config writes reads back as the defaults, without a word of warning.
TEST(DesktopSettingsTest, TheDefaultFileIsWrittenOnceAndReadsAsTheDefaults) {
  krablo_test::ScratchDirectory scratch;
  const std::string path = scratch.File("deep/krablo/krablo.conf");
  std::string reason;
  ASSERT_EQ(WriteDefaultSettings(path, reason), WriteOutcome::Written) << reason;
  const std::string written = Contents(path);
  EXPECT_EQ(written, DefaultSettingsText());

  DesktopSettings settings;
  const SettingsReading reading = ReadDesktopSettings(written, UsageOf, settings);
  EXPECT_FALSE(reading.error);
  EXPECT_TRUE(reading.warnings.empty());
  const DesktopSettings defaults;
  EXPECT_EQ(settings.scale, defaults.scale);
  EXPECT_EQ(settings.volume, defaults.volume);
  EXPECT_EQ(settings.sound, defaults.sound);
  EXPECT_EQ(settings.keys.InForce(), defaults.keys.InForce());

  // The unnamed stream closes at the end of this statement, so the new text is on disk before the
  // next call looks at the file.
  std::ofstream(path) << "scale = 2\n";
  EXPECT_EQ(WriteDefaultSettings(path, reason), WriteOutcome::AlreadyThere);
  EXPECT_EQ(Contents(path), "scale = 2\n");
  // The path runs through krablo.conf, which is a file and not a folder, so the write has to fail
  // and give its reason.
  EXPECT_EQ(WriteDefaultSettings(scratch.File("deep/krablo/krablo.conf/under"), reason), WriteOutcome::Failed);
  EXPECT_FALSE(reason.empty());
}

}  // namespace
}  // namespace platform::sdl
