// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/hall_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/host_files.h"
#include "platform/hall_client/curl_post.h"
#include "platform/hall_client/session_body.h"

namespace platform::sdl {
namespace {

// Long enough for a hall on a usual line to answer, short enough that closing feels prompt.
constexpr auto kGraceAtExit = std::chrono::seconds(2);

void Say(const std::string& line) { std::fprintf(stderr, "krablo: %s\n", line.c_str()); }

}  // namespace

std::optional<HallPlaces> HallPlacesFor(const std::string& run_name, const char* xdg_state_home, const char* home) {
  std::string state;
  // A relative state home is to be ignored, as the XDG base directories say.
  if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
    state = std::string(xdg_state_home) + "/krablo";
  } else if (home != nullptr && home[0] != '\0') {
    state = std::string(home) + "/.local/state/krablo";
  } else {
    return std::nullopt;
  }
  return HallPlaces{state + "/recordings/" + run_name + ".krs", state + "/outbox"};
}

std::string RunName(std::time_t began, long process) {
  std::tm utc{};
  gmtime_r(&began, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%ld", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, process);
  return text;
}

std::optional<HallRunSetup> PrepareHallRun(const std::string& sessions_url, const std::string& record, bool daily,
                                           const std::string& score_file, std::string& error) {
  const std::string run_name = RunName(std::time(nullptr), static_cast<long>(getpid()));
  const std::optional<HallPlaces> places = HallPlacesFor(run_name, std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (!places) {
    error = "no folder for the hall's outbox: neither XDG_STATE_HOME nor HOME is set";
    return std::nullopt;
  }
  HallRunSetup setup{sessions_url, record, files::RegularFileBytes(score_file), daily, hall_client::Outbox(places->outbox),
                     run_name};
  std::error_code failure;
  if (!record.empty() && std::filesystem::exists(record, failure) && !std::filesystem::is_regular_file(record, failure)) {
    error = "the run sent to a hall is recorded to a plain file, not to " + record;
    return std::nullopt;
  }
  if (setup.recording.empty()) {
    setup.recording = places->recording;
    setup.recording_is_ours = true;
    std::filesystem::create_directories(std::filesystem::path(setup.recording).parent_path(), failure);
    if (failure) {
      error = "cannot make the folder of " + setup.recording + ": " + failure.message();
      return std::nullopt;
    }
  }
  return setup;
}

HallRun::HallRun(HallRunSetup setup, hall_client::HallSender::Post post)
    : setup_(std::move(setup)), sender_(setup_.outbox, setup_.run_name, std::move(post), Say) {
  sender_.SendOutbox();
}

void HallRun::GameOver() {
  // Read and made on the sender's thread, as it goes: the machine's thread does not wait for
  // the file either. The recorder writes each line whole and at once, so the file holds the
  // run up to a moment at or after the game over.
  sender_.Send([path = setup_.recording, start_hst = setup_.start_hst, daily = setup_.daily]() -> std::optional<std::string> {
    const std::optional<std::string> recording = files::RegularFileBytes(path);
    if (!recording) {
      Say("cannot read the recording " + path + ": the game is not sent");
      return std::nullopt;
    }
    return hall_client::SessionBody(*recording, start_hst, daily);
  });
}

void HallRun::Finish() {
  sender_.Finish(kGraceAtExit);
  // Every send that did not go waits in the outbox, whole: the recording is of no more use,
  // and a folder that kept one for each run would only grow.
  std::error_code ignored;
  if (setup_.recording_is_ours) std::filesystem::remove(setup_.recording, ignored);
}

hall_client::HallSender::Post PostTo(std::string url) {
  return [url = std::move(url)](const std::string& body, const std::atomic<bool>& give_up) {
    return hall_client::CurlPost(url, body, give_up);
  };
}

}  // namespace platform::sdl
