// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_host.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_report.h"
#include "platform/host/frame_diff.h"
#include "platform/host/picture_cache.h"
#include "platform/web/page.h"
#include "platform/web/page_keys.h"
#include "scores/score_file.h"
#include "shell/main_line.h"

namespace platform::web {
namespace {

// A silent game loop that never halts still reaches the host this often in machine time.
constexpr Clocks kPaceInterval = ClocksFromMs(5);
// Browsers draw at the display's rate, which is 60 Hz nearly everywhere.
constexpr int64_t kFramePeriodMicros = 1000000 / 60;

// Room for every key moved, and their comments.
constexpr int kMaxStoredKeys = 16384;

}  // namespace

// The page can always make sound; until the player's first key or click it is only not heard.
PageHost::PageHost(const MachineConfig& config)
    : machine_(config, *this), loop_(machine_, *this), input_(machine_), sound_(machine_) {
  machine_.SetSpeakerEnabled(true);
}

void PageHost::Run(const std::string& recording) {
  std::vector<char> stored(kMaxStoredKeys);
  const int length = krablo_page_stored_keys(stored.data(), kMaxStoredKeys);
  std::vector<std::string> warnings;
  input_.UseKeys(StoredKeyMap(std::string_view(stored.data(), length), warnings));
  for (const std::string& warning : warnings) krablo_page_warn(("krablo: " + warning).c_str());
  // A watch plays another player's run: nothing of it is recorded or offered to the hall.
  if (!watch_) StartSession(recording);
  krablo_page_start();
  if (watch_) watch_->Start();
  loop_.Start(kFramePeriodMicros);
  KrabloMain();
}

void PageHost::Watch(script::ScriptReader& script, WatchedGame game) {
  watch_.emplace(machine_, loop_, input_, script, game, [this] { ShowWhole(); });
}

void PageHost::BeforeTimePasses(Clocks now, Clocks /*next*/) {
  if (watch_) watch_->BeforeTimePasses(now);
  loop_.BeforeTimePasses(now);
}

void PageHost::PlaySound() {
  if (Audible()) sound_.Feed();
}

// While there is sound to play the page wakes every pace tick to render it in time, waits
// included, as often as the sound is fed; a silent wait between two timer ticks is one turn
// of the browser.
Clocks PageHost::PaceInterval() { return PacesWaits() ? PageSound::kFeedInterval : kPaceInterval; }

// The page's events wait for the hand-over, one clock on, as the window's do: a recording
// notes each at the time the machine took it, and its replay gives it back at the same point
// of the program only from there.
bool PageHost::InputWaiting(int64_t /*wall_micros*/) { return krablo_page_events_waiting() != 0; }

void PageHost::HandOver() { input_.TakeEvents(); }

// The page's wait ends at an event whether or not the program waits for one: the browser
// needs its turn either way.
void PageHost::Wait(int milliseconds, bool /*program_waits*/) {
  if (watch_) {
    watch_->Wait(milliseconds);
  } else {
    krablo_page_wait(milliseconds);
  }
}

// Only the rows that changed since the last frame are copied to the canvas, all in one update:
// each update of a desynchronized canvas is a picture of its own for the compositor.
void PageHost::Present(const RgbImage& frame, const std::vector<uint8_t>& fresh_rows) {
  if (watch_ && !watch_->presenting()) {
    whole_frame_due_ = true;
    return;
  }
  std::vector<int32_t> rects;
  for (const Rect& band : ChangedBands(shown_, frame, whole_frame_due_ ? std::vector<uint8_t>{} : fresh_rows)) {
    rects.insert(rects.end(), {band.x, band.y, band.width, band.height});
  }
  whole_frame_due_ = false;
  const int count = static_cast<int>(rects.size() / 4);
  if (count > 0) krablo_page_show(frame.rgb.data(), frame.width, frame.height, rects.data(), count);
  shown_ = frame;
  if (watch_) watch_->Shown();
}

void PageHost::ShowWhole() {
  PictureCache picture;
  picture.Update(machine_.video(), machine_.mouse());
  whole_frame_due_ = true;
  Present(picture.frame(), picture.fresh_rows());
}

// A game can be sent only with the whole run that led to it; a page that cannot record plays on.
void PageHost::StartSession(const std::string& recording) {
  const MachineConfig& config = machine_.config();
  std::string error;
  if (!session_.Start(config, config.file_directory + "/" + kScoreFileName, recording, error)) {
    krablo_page_warn(("krablo: no game of this run can be sent: " + error).c_str());
  }
  session_.recorder().OnFailure([](const std::string& reason) {
    krablo_page_warn(("krablo: the recording stops here: " + reason).c_str());
  });
  input_.RecordTo(&session_.recorder());
}

// The page is told of the game with the run's recording as it stands now, which ends with the
// game: what the player does next goes only with a later game.
void PageHost::GameEnded(const GameReport& report) {
  if (watch_) return watch_->GameEnded(report.ended);
  if (!session_.intact()) return;
  const std::optional<std::string>& start = session_.start_hst();
  const auto* bytes = start ? reinterpret_cast<const uint8_t*>(start->data()) : nullptr;
  krablo_page_game_over(report.score, session_.path().c_str(), bytes, start ? static_cast<int>(start->size()) : -1);
}

void PageHost::ConsoleOutput(std::string_view text) {
  krablo_page_console(text.data(), static_cast<int>(text.size()));
}

void PageHost::ProgramEnded(int code) {
  krablo_page_ended(code);
  std::exit(code);
}

}  // namespace platform::web
