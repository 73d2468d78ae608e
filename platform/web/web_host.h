// SPDX-License-Identifier: GPL-3.0-or-later
// The browser host: the program on a machine paced by the page, its picture on a canvas, its
// sound through Web Audio, the page's keyboard and mouse as the PC's.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host/paced_loop.h"
#include "platform/machine.h"
#include "platform/script/script.h"
#include "platform/web/page_session.h"
#include "platform/web/page_sound.h"
#include "platform/web/page_watch.h"
#include "platform/web/web_input.h"

namespace platform::web {

class PageHost : public Host, public HostAdapter {
 public:
  explicit PageHost(const MachineConfig& config);

  // Plays `script` in place of the player's input, and holds still on `game`'s table.
  void Watch(script::ScriptReader& script, WatchedGame game);
  // Records the run into the page's memory at `recording`, away from the score file's folder,
  // unless it is a watch.
  [[noreturn]] void Run(const std::string& recording);

  void BeforeTimePasses(Clocks now, Clocks next) override;
  void GameEnded(const GameReport& report) override;
  void ConsoleOutput(std::string_view text) override;
  [[noreturn]] void ProgramEnded(int code) override;

  Clocks PaceInterval() override;
  bool PacesWaits() override { return Audible() && sound_.Live(); }
  void PlaySound() override;
  bool RepaintPending() override { return false; }
  void Present(const RgbImage& frame, const std::vector<uint8_t>& fresh_rows) override;
  bool InputWaiting(int64_t wall_micros) override;
  void HandOver() override;
  void Wait(int milliseconds, bool program_waits) override;

 private:
  void StartSession(const std::string& recording);
  bool Audible() const { return !watch_ || (watch_->audible() && watch_->presenting()); }
  // The picture as the machine shows it now, every row of it compared with the canvas.
  void ShowWhole();

  Machine machine_;
  PacedLoop loop_;
  PageInput input_;
  PageSound sound_;
  PageSession session_;
  RgbImage shown_;
  bool whole_frame_due_ = false;  // frames went unshown: the next is compared row by row
  std::optional<PageWatch> watch_;
};

}  // namespace platform::web
