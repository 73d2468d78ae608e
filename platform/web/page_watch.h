// SPDX-License-Identifier: GPL-3.0-or-later
// A game of the hall watched on the page: its session's recording played in place of the
// player's input, at the speed the watch's bar asks, paused or run unseen to the game's
// start, and held still on the game's high-score table once the program shows it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/host/paced_loop.h"
#include "platform/host/recording_replay.h"
#include "platform/machine.h"
#include "platform/script/script.h"
#include "platform/web/table_watch.h"
#include "platform/web/web_input.h"

namespace platform::web {

// The watched game's times in its session, as the hall gives them.
struct WatchedGame {
  Clocks started = 0;
  Clocks ended = 0;
};

class PageWatch {
 public:
  // `show_whole` puts the machine's picture on the canvas now, every row of it.
  PageWatch(Machine& machine, PacedLoop& loop, PageInput& input, script::ScriptReader& script, WatchedGame game,
            std::function<void()> show_whole);

  void Start();
  // Where the program waits: the end of a skip, a pause, and the hold on the table.
  void BeforeTimePasses(Clocks now);
  void GameEnded(Clocks at) { table_.GameEnded(at, machine_.video()); }
  // The host's wait: while paused it lasts until the watch goes on.
  void Wait(int milliseconds);
  // Frames are shown, and sound played, only while the game is seen at its own pace.
  bool presenting() const { return !skipping_; }
  bool audible() const { return replay_.speed() == 1; }
  // A frame went to the canvas.
  void Shown();

 private:
  void Control(int command, int value);
  void Pause();
  void SetSpeed(int speed);
  void Skip();
  // Serves the page's bar while the machine stands still, until it goes on.
  void WaitWhilePaused();
  [[noreturn]] void Hold();
  [[noreturn]] void Fail(const script::ScriptError& error);
  [[noreturn]] void StopForGood();
  void Report() const;

  Machine& machine_;
  PageInput& input_;
  RecordingReplay replay_;
  TableWatch table_;
  WatchedGame game_;
  std::function<void()> show_whole_;
  bool paused_ = false;
  bool skipping_ = false;
  int speed_ = 1;             // the speed asked for, which a skip leaves for its end
  int64_t next_turn_ = 0;      // a skip gives the browser its turn at this wall time
};

}  // namespace platform::web
