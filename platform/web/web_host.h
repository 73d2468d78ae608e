// SPDX-License-Identifier: GPL-3.0-or-later
// The browser host: the program on a machine paced by the page, its picture on a canvas, its
// sound through Web Audio, the page's keyboard and mouse as the PC's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host/paced_loop.h"
#include "platform/machine.h"
#include "platform/web/page_session.h"
#include "platform/web/page_sound.h"
#include "platform/web/web_input.h"

namespace platform::web {

class PageHost : public Host, public HostAdapter {
 public:
  explicit PageHost(const MachineConfig& config);

  // Records the run into the page's memory at `recording`, away from the score file's folder.
  [[noreturn]] void Run(const std::string& recording);

  void BeforeTimePasses(Clocks now, Clocks /*next*/) override { loop_.BeforeTimePasses(now); }
  void ConsoleOutput(std::string_view text) override;
  [[noreturn]] void ProgramEnded(int code) override;
  void GameEnded(const GameReport& report) override;

  Clocks PaceInterval() override;
  bool PacesWaits() override { return sound_.Live(); }
  void PlaySound() override { sound_.Feed(); }
  bool RepaintPending() override { return false; }
  void Present(const RgbImage& frame, const std::vector<uint8_t>& fresh_rows) override;
  bool InputWaiting(int64_t wall_micros) override;
  void HandOver() override;
  void Wait(int milliseconds, bool program_waits) override;

 private:
  void StartSession(const std::string& recording);

  Machine machine_;
  PacedLoop loop_;
  PageInput input_;
  PageSound sound_;
  PageSession session_;
  RgbImage shown_;
};

}  // namespace platform::web
