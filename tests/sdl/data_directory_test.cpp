// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/data_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/headless_run.h"

namespace platform::sdl {
namespace {

TEST(DataDirectoryTest, TheTerminalTheOptionAndTheDesktopEachHaveTheirFolder) {
  const struct {
    std::string data_dir;
    bool desktop;
    const char* xdg_data_home;
    const char* home;
    std::optional<std::string> folder;
  } cases[] = {
      {"", false, "/x/data", "/home/p", "."},
      {"scores", false, "/x/data", "/home/p", "scores"},
      {"scores", true, "/x/data", "/home/p", "scores"},
      {"", true, "/x/data", "/home/p", "/x/data/krablo"},
      {"", true, nullptr, "/home/p", "/home/p/.local/share/krablo"},
      {"", true, "", "/home/p", "/home/p/.local/share/krablo"},
      {"", true, "data", "/home/p", "/home/p/.local/share/krablo"},  // not absolute: ignored
      {"", true, nullptr, nullptr, std::nullopt},
      {"", true, nullptr, "", std::nullopt},
  };
  for (const auto& c : cases) {
    DesktopOptions options;
    options.data_dir = c.data_dir;
    options.desktop = c.desktop;
    EXPECT_EQ(DataDirectory(options, c.xdg_data_home, c.home), c.folder)
        << c.data_dir << " " << c.desktop << " " << (c.xdg_data_home ? c.xdg_data_home : "(unset)");
  }
}

#ifdef KRABLO_BINARY
// The window on SDL's dummy display, ended by SIGTERM after a second, in a scratch folder;
// `environment` is env's words: -u options first, then assignments.
krablo_test::HeadlessResult RunWindow(const std::string& environment, const std::vector<std::string>& words) {
  return krablo_test::RunProgram(
      KRABLO_BINARY, words,
      "env -u XDG_DATA_HOME " + environment +
          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
          "LSAN_OPTIONS=suppressions=" KRABLO_SOURCE_DIR "/tests/smoke/system_leaks.supp "
          "timeout --preserve-status -s TERM 1");
}

TEST(DataDirectoryTest, TheWindowMakesItsFolderWhereMissing) {
  const struct {
    std::string environment;
    std::vector<std::string> words;
    std::string folder;  // in the scratch folder
  } cases[] = {
      {"XDG_DATA_HOME=\"$PWD/xdg\"", {"--desktop"}, "xdg/krablo"},
      {"HOME=\"$PWD/home\"", {"--desktop"}, "home/.local/share/krablo"},
      {"", {"--data-dir", "a/b"}, "a/b"},
  };
  for (const auto& c : cases) {
    const krablo_test::HeadlessResult result = RunWindow(c.environment, c.words);
    EXPECT_EQ(result.status, 0) << c.folder << ": " << result.errors;
    EXPECT_TRUE(std::filesystem::is_directory(result.directory + "/" + c.folder)) << c.folder;
  }
}

TEST(DataDirectoryTest, WithoutAFolderTheWindowSaysWhyAndEnds) {
  const krablo_test::HeadlessResult homeless = RunWindow("-u HOME", {"--desktop"});
  EXPECT_EQ(homeless.status, 1);
  EXPECT_EQ(homeless.errors, "krablo: no folder for the score file: neither XDG_DATA_HOME nor HOME is set\n");
  const krablo_test::HeadlessResult blocked = RunWindow("", {"--data-dir", "/dev/null/krablo"});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.errors.rfind("krablo: cannot make the folder /dev/null/krablo: ", 0), 0u) << blocked.errors;
}

TEST(DataDirectoryTest, WithAHallTheRunIsRecordedInTheStateFolderUntilItEndsOrWhereItSays) {
  const krablo_test::HeadlessResult sent = RunWindow("-u HOME XDG_STATE_HOME=\"$PWD/state\"", {"--hall", "http://127.0.0.1:9"});
  EXPECT_EQ(sent.status, 0) << sent.errors;
  const std::filesystem::path recordings = sent.directory + "/state/krablo/recordings";
  ASSERT_TRUE(std::filesystem::is_directory(recordings));
  // The run was recorded there for the hall alone, and nothing of it is left at its end.
  EXPECT_EQ(std::filesystem::directory_iterator(recordings), std::filesystem::directory_iterator());

  const krablo_test::HeadlessResult stateless = RunWindow("-u HOME -u XDG_STATE_HOME", {"--hall", "http://127.0.0.1:9"});
  EXPECT_EQ(stateless.status, 1);
  EXPECT_EQ(stateless.errors, "krablo: no folder for the hall's outbox: neither XDG_STATE_HOME nor HOME is set\n");
  // It is read back at each game over: a terminal or a device would never end.
  const krablo_test::HeadlessResult device =
      RunWindow("XDG_STATE_HOME=\"$PWD/state\"", {"--hall", "http://127.0.0.1:9", "--record", "/dev/null"});
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.errors, "krablo: the run sent to a hall is recorded to a plain file, not to /dev/null\n");
}
#endif

}  // namespace
}  // namespace platform::sdl
