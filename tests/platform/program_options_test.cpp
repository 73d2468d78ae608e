// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace platform {
namespace {

using Outcome = CommandLineReading::Outcome;

// A program of two options and the words it passes on, or of one operand.
struct Toy {
  bool loud = false;
  std::string level;
  std::vector<std::string> passed_on;
  std::string dir;

  ProgramInterface Interface(bool takes_dir) {
    ProgramInterface interface;
    interface.program = "toy";
    interface.synopsis = takes_dir ? "[OPTION...] DIR" : "[OPTION...] [-- WORD...]";
    interface.summary = "Plays with words.";
    interface.notes = "Exit status: 0.";
    interface.options = {
        {"--loud", "", "say it loudly", "", [this](const std::string&) { return loud = true; }},
        {"--level", "N", "the level, 1 to 3\n(default 2)", "a level from 1 to 3",
         [this](const std::string& value) {
           level = value;
           return value == "1" || value == "2" || value == "3";
         }},
    };
    if (takes_dir) {
      interface.operand = &dir;
      interface.operand_name = "DIR";
    } else {
      interface.passed_on = &passed_on;
    }
    return interface;
  }
};

CommandLineReading Read(Toy& toy, bool takes_dir, std::vector<const char*> words) {
  words.insert(words.begin(), "toy");
  return ReadCommandLine(toy.Interface(takes_dir), static_cast<int>(words.size()), words.data());
}

TEST(ProgramOptions, OptionsTakeTheirValuesAndTheWordsAfterTheDoubleDashArePassedOn) {
  Toy toy;
  const CommandLineReading reading = Read(toy, false, {"--level", "3", "--loud", "--", "--help", "x", "--"});
  EXPECT_EQ(reading.outcome, Outcome::Run);
  EXPECT_TRUE(toy.loud);
  EXPECT_EQ(toy.level, "3");
  EXPECT_EQ(toy.passed_on, (std::vector<std::string>{"--help", "x", "--"}));
}

TEST(ProgramOptions, TheOperandIsTheOneWordThatIsNoOption) {
  for (const std::vector<const char*>& words : {std::vector<const char*>{"out", "--loud"},
                                                std::vector<const char*>{"--loud", "--", "out"}}) {
    Toy toy;
    EXPECT_EQ(Read(toy, true, words).outcome, Outcome::Run);
    EXPECT_EQ(toy.dir, "out");
  }
  Toy toy;
  EXPECT_EQ(Read(toy, true, {"--", "-"}).outcome, Outcome::Run);
  EXPECT_EQ(toy.dir, "-");
}

TEST(ProgramOptions, HelpAndVersionAnswerWhereverTheyStand) {
  struct Case {
    std::vector<const char*> words;
    Outcome outcome;
  };
  for (const Case& c : {Case{{"--help"}, Outcome::Help}, Case{{"--loud", "--version", "--bad"}, Outcome::Version},
                        Case{{"--level", "1", "--help"}, Outcome::Help}, Case{{"-h"}, Outcome::Help},
                        Case{{"--level=2", "-V", "--bad"}, Outcome::Version}}) {
    Toy toy;
    EXPECT_EQ(Read(toy, true, c.words).outcome, c.outcome) << c.words.back();
  }
}

TEST(ProgramOptions, ARefusalNamesTheWordAndWhatWasWanted) {
  struct Case {
    bool takes_dir;
    std::vector<const char*> words;
    const char* error;
  };
  for (const Case& c : {
           Case{false, {"--quiet"}, "unknown option '--quiet'"},
           Case{false, {"-l"}, "unknown option '-l'"},
           Case{false, {"--level"}, "--level needs a value: --level N"},
           Case{false, {"--level", "4"}, "--level takes a level from 1 to 3, not '4'"},
           Case{false, {"word"}, "unexpected word 'word': the program's own words go after --"},
           Case{true, {"--loud"}, "no DIR given"},
           Case{true, {""}, "an empty DIR"},
           Case{true, {"a", "b"}, "unexpected word 'b'"},
           Case{false, {"--loud=yes"}, "--loud takes no value, not '--loud=yes'"},
           Case{false, {"--loud="}, "--loud takes no value, not '--loud='"},
           Case{false, {"--help=1"}, "--help takes no value, not '--help=1'"},
           Case{false, {"--version="}, "--version takes no value, not '--version='"},
           Case{false, {"--quiet=1"}, "unknown option '--quiet'"},
           Case{false, {"-h=1"}, "unknown option '-h=1'"},
           Case{false, {"--level="}, "--level takes a level from 1 to 3, not ''"},
           Case{false, {"--level=4"}, "--level takes a level from 1 to 3, not '4'"},
       }) {
    Toy toy;
    const CommandLineReading reading = Read(toy, c.takes_dir, c.words);
    EXPECT_EQ(reading.outcome, Outcome::Refused) << c.error;
    EXPECT_EQ(reading.error, c.error);
  }
}

TEST(ProgramOptions, AValueMayFollowAnEqualsSignInTheSameWord) {
  struct Case {
    std::vector<const char*> words;
    const char* level;
  };
  for (const Case& c : {Case{{"--level=3"}, "3"}, Case{{"--level=1", "--level", "2"}, "2"},
                        Case{{"--level", "--level=3"}, "--level=3"}}) {
    Toy toy;
    const CommandLineReading reading = Read(toy, false, c.words);
    EXPECT_EQ(toy.level, c.level) << c.words.front();
    EXPECT_EQ(reading.outcome, std::string(c.level).size() == 1 ? Outcome::Run : Outcome::Refused);
  }
  Toy toy;
  EXPECT_EQ(Read(toy, false, {"--", "--level=3"}).outcome, Outcome::Run);
  EXPECT_EQ(toy.passed_on, (std::vector<std::string>{"--level=3"}));
  EXPECT_EQ(toy.level, "");
}

TEST(ProgramOptions, OptionsThatDoNotGoTogetherAreRefusedOnceAllAreRead) {
  const auto read = [](std::vector<const char*> words) {
    Toy toy;
    ProgramInterface interface = toy.Interface(false);
    interface.check_together = [&toy] { return toy.loud && toy.level.empty() ? "--loud needs --level" : ""; };
    words.insert(words.begin(), "toy");
    return ReadCommandLine(interface, static_cast<int>(words.size()), words.data());
  };
  EXPECT_EQ(read({"--loud", "--level", "1"}).outcome, Outcome::Run);
  const CommandLineReading refused = read({"--loud"});
  EXPECT_EQ(refused.outcome, Outcome::Refused);
  EXPECT_EQ(refused.error, "--loud needs --level");
  EXPECT_EQ(read({"--loud", "--version"}).outcome, Outcome::Version);
}

TEST(ProgramOptions, TheHelpListsEveryOptionInOneColumn) {
  Toy toy;
  EXPECT_EQ(UsageText(toy.Interface(false)),
            "usage: toy [OPTION...] [-- WORD...]\n"
            "Plays with words.\n"
            "\n"
            "Options:\n"
            "  --loud         say it loudly\n"
            "  --level N      the level, 1 to 3\n"
            "                 (default 2)\n"
            "  -h, --help     show this help and exit\n"
            "  -V, --version  show the version and exit\n"
            "\n"
            "Exit status: 0.\n");
  EXPECT_EQ(VersionLine(toy.Interface(false)), "toy " KRABLO_VERSION "\n");
}

// Each program, run as a user runs it.
struct Program {
  const char* name;
  const char* binary;
};

const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {
      {"krablo-headless", KRABLO_HEADLESS_BINARY},
#ifdef KRABLO_ASSETS_BINARY
      {"krablo-assets", KRABLO_ASSETS_BINARY},
#endif
#ifdef KRABLO_BINARY
      {"krablo", KRABLO_BINARY},
#endif
  };
  return programs;
}

// Nothing but the program's own output files.
bool OnlyOutputIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names == std::vector<std::string>{"stderr", "stdout"};
}

TEST(ProgramCommandLines, HelpWritesTheUsageAndDoesNothingElse) {
  for (const Program& program : Programs()) {
    for (const char* word : {"--help", "-h"}) {
      const krablo_test::HeadlessResult result = krablo_test::RunProgram(program.binary, {word});
      EXPECT_EQ(result.status, 0) << program.name << " " << word;
      EXPECT_EQ(result.output.rfind(std::string("usage: ") + program.name + " [OPTION...]", 0), 0u) << result.output;
      EXPECT_NE(result.output.find("--version"), std::string::npos) << program.name;
      EXPECT_EQ(result.errors, "") << program.name;
      EXPECT_TRUE(OnlyOutputIn(result.directory)) << program.name;
    }
  }
}

TEST(ProgramCommandLines, VersionIsOneLineOfNameAndVersion) {
  for (const Program& program : Programs()) {
    for (const char* word : {"--version", "-V"}) {
      const krablo_test::HeadlessResult result = krablo_test::RunProgram(program.binary, {word});
      EXPECT_EQ(result.status, 0) << program.name << " " << word;
      EXPECT_EQ(result.output, std::string(program.name) + " " KRABLO_VERSION "\n");
      EXPECT_EQ(result.errors, "") << program.name;
    }
  }
}

TEST(ProgramCommandLines, AnUnknownOptionIsNamedAndEndsWithStatusTwo) {
  for (const Program& program : Programs()) {
    const krablo_test::HeadlessResult result = krablo_test::RunProgram(program.binary, {"--colour", "out"});
    EXPECT_EQ(result.status, 2) << program.name;
    EXPECT_EQ(result.output, "") << program.name;
    EXPECT_EQ(result.errors, std::string(program.name) + ": unknown option '--colour' (see " + program.name +
                                 " --help)\n");
    EXPECT_TRUE(OnlyOutputIn(result.directory)) << program.name;
  }
}

TEST(ProgramCommandLines, WithoutAScriptTheRunnerSaysWhatItRanBesideTheProgramsOutput) {
  const krablo_test::HeadlessResult silent = krablo_test::RunProgram(KRABLO_HEADLESS_BINARY, {"--until=2.5s"});
  EXPECT_EQ(silent.status, 124);
  EXPECT_EQ(silent.errors, "krablo-headless: no script: the machine ran until 2.5s with no input\n");
  EXPECT_EQ(silent.output, "");
  const krablo_test::HeadlessResult scripted = krablo_test::RunHeadless("wait 1s\n", {"--until", "2s"});
  EXPECT_EQ(scripted.status, 124);
  EXPECT_EQ(scripted.errors, "");
}

#ifdef KRABLO_ASSETS_BINARY
TEST(ProgramCommandLines, TheAssetWriterSaysWhyItCannotWrite) {
  // A file where the folder would be made, and a folder where one sound would be written.
  const krablo_test::HeadlessResult blocked =
      krablo_test::RunProgram(KRABLO_ASSETS_BINARY, {"out/x"}, "touch out &&");
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.errors, "krablo-assets: cannot make the folder out/x: Not a directory\n");
  const krablo_test::HeadlessResult one_lost =
      krablo_test::RunProgram(KRABLO_ASSETS_BINARY, {"dir"}, "mkdir -p dir/ClickSample.wav &&");
  EXPECT_EQ(one_lost.status, 1);
  EXPECT_EQ(one_lost.errors, "krablo-assets: cannot write dir/ClickSample.wav: Is a directory\n");
}
#endif

#ifdef KRABLO_BINARY
TEST(ProgramCommandLines, TheWindowRefusesASpeedWithoutAReplay) {
  const krablo_test::HeadlessResult result = krablo_test::RunProgram(KRABLO_BINARY, {"--speed=4"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.errors,
            "krablo: --speed sets how fast a replay runs: it needs --replay FILE (see krablo --help)\n");
  EXPECT_TRUE(OnlyOutputIn(result.directory));
}

TEST(ProgramCommandLines, WithoutADisplayTheWindowSaysSoInOneLine) {
  // The libraries that look for a display, and the sanitizer's look at them at the end.
  const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "
                                  "LSAN_OPTIONS=suppressions=" KRABLO_SOURCE_DIR "/tests/smoke/system_leaks.supp "
                                  "timeout 20";
  const krablo_test::HeadlessResult result = krablo_test::RunProgram(KRABLO_BINARY, {}, environment);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "krablo: cannot start the display: no display found (is DISPLAY set?)\n");
  EXPECT_EQ(result.output, "");
}
#endif

}  // namespace
}  // namespace platform
