// SPDX-License-Identifier: GPL-3.0-or-later
// A run sent to the hall of fame: it is recorded, the score file's bytes at power-on are kept,
// and at each game over the recording as it stands goes, in the background. What the hall
// cannot take waits in the outbox, which goes at the next start.
#pragma once
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "platform/hall_client/hall_sender.h"

namespace platform::sdl {

// Where a run sent to a hall keeps its files: krablo/ in the XDG state home ($XDG_STATE_HOME,
// or ~/.local/state when it is unset or not absolute).
struct HallPlaces {
  std::string recording;  // the run's, when --record names none
  std::string outbox;
};
std::optional<HallPlaces> HallPlacesFor(const std::string& run_name, const char* xdg_state_home, const char* home);

// The run's name in the outbox and of its recording: when it began (UTC), and its process.
std::string RunName(std::time_t began, long process);

struct HallRunSetup {
  std::string sessions_url;  // see hall_client::SessionsUrl
  std::string recording;     // the file the run is recorded to
  std::optional<std::string> start_hst;
  bool daily = false;
  hall_client::Outbox outbox;
  std::string run_name;
  // Recorded to the state folder, for the hall alone (no --record): removed at the run's end.
  bool recording_is_ours = false;
};

// The run sent to `sessions_url`: recorded to `record`, or when that is empty to a file of the
// state folder, made if missing; the score file at `score_file` kept as it is now. Nullopt,
// with `error`, when there is no state folder or it cannot be made, or when `record` is no
// regular file (the recording is read back at each game over).
std::optional<HallRunSetup> PrepareHallRun(const std::string& sessions_url, const std::string& record, bool daily,
                                           const std::string& score_file, std::string& error);

class HallRun {
 public:
  // Sends the outbox's sessions of earlier runs at once. `post` is the network's (CurlPost, to
  // the setup's URL, unless a test gives another).
  HallRun(HallRunSetup setup, hall_client::HallSender::Post post);
  // The recording as it stands goes; never waits for the network.
  void GameOver();
  // A send under way is given a moment to finish; what is left waits in the outbox, and a
  // recording of the run's own is removed.
  void Finish();

 private:
  HallRunSetup setup_;
  hall_client::HallSender sender_;
};

// The network's post to `url`.
hall_client::HallSender::Post PostTo(std::string url);

}  // namespace platform::sdl
