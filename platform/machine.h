// SPDX-License-Identifier: GPL-3.0-or-later
// The PC the game runs on: one object holding every device, the clock that only moves on
// machine time, and interrupt delivery at the points where a real processor would take them.
// The game reaches it through cpu.h, memory.h and dos.h; hosts drive it through this header.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios_keyboard.h"  // the handlers vectors 8 and 9 hold at power-on
#include "platform/bios_timer.h"
#include "platform/clock.h"
#include "platform/cost_model.h"
#include "platform/cpu.h"
#include "platform/dos_types.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/scheduler.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace platform {

class DosFiles;
struct GameReport;

// What a host does for the machine.
class Host {
 public:
  virtual ~Host() = default;
  // Machine time is about to jump from `now` to `next` inside Halt(): a paced host waits for
  // the wall clock here and hands over input.
  virtual void BeforeTimePasses(Clocks /*now*/, Clocks /*next*/) {}
  virtual void ConsoleOutput(std::string_view text) = 0;
  // A word to the user about the host's files, outside the program's own output.
  virtual void Notice(std::string_view text);
  // The program has ended (its exit chain has run); never returns.
  [[noreturn]] virtual void ProgramEnded(int code) = 0;
  // The program has finished a game (game_report.h).
  virtual void GameEnded(const GameReport& /*report*/) {}
};

struct MachineConfig {
  uint32_t time_of_day_ticks = 0;  // BIOS ticks since midnight at power-on
  int display_code = 8;            // Video::kNoDisplayCombination: the call is unsupported
  bool windows = false;            // the enhanced-mode check answers as MS Windows would
  bool mouse = true;
  std::vector<std::string> command_line;
  size_t heap_bytes = 320 * 1024;
  // Where the program's DOS files are: its current directory. "." is the process's own.
  std::string file_directory = ".";
};

class Machine {
 public:
  Machine(const MachineConfig& config, Host& host);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the game's calls reach; there is one at a time.
  static Machine& Current() { return *current_; }

  Clocks now() const { return now_; }
  Scheduler& scheduler() { return scheduler_; }
  Video& video() { return video_; }
  const Video& video() const { return video_; }
  Keyboard& keyboard() { return keyboard_; }
  MouseDriver& mouse() { return mouse_; }
  Speaker& speaker() { return speaker_; }
  const Pit& pit() const { return pit_; }
  const Pic& pic() const { return pic_; }
  Host& host() { return host_; }
  const MachineConfig& config() const { return config_; }

  // Every trace line: machine time in ms with three decimals, an event word, details.
  void SetTrace(std::function<void(std::string_view)> sink) { trace_ = std::move(sink); }
  // A trace is open: an event's text is worth making. Most runs have none, and the title
  // screen alone calls the mouse driver each time it wakes.
  bool tracing() const { return static_cast<bool>(trace_); }
  void Trace(std::string_view event);
  // Tells the host `text`, the first time only.
  void Notice(std::string_view text);
  // When the program began its last game (game_report.h).
  void MarkGameStart() { game_started_ = now_; }
  Clocks game_started() const { return game_started_; }

  // Speaker PCM rendered up to now.
  void TakeAudio(std::vector<int16_t>& out);
  // Rendering the speaker costs time: a host nobody listens to leaves it off. Switched on, it
  // hears the input from now on.
  void SetSpeakerEnabled(bool on);
  // The user closes the window: served the next time the program waits (Halt) once it has
  // set its close handler.
  void RequestClose();
  // Host input that touches what the program's own code keeps (the BIOS keyboard buffer):
  // run the next time the program waits, never inside one of its operations or handlers.
  void AtNextWait(std::function<void()> action) { wait_actions_.push_back(std::move(action)); }

  // --- the processor and the buses, as cpu.h, memory.h and dos.h offer them ---
  // Time the program spends (cost_model.h): every event that falls within it happens at its
  // own time, and an interrupt served meanwhile adds its handler's time.
  void Spend(Clocks cost);
  // A drawing primitive wrote `bytes` of video memory. What falls short of a whole clock is
  // carried to the next primitive, so the time depends only on how many bytes were written.
  void PayVideoWrites(size_t bytes);
  void Halt();
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  void SetInterruptFlag(bool on);
  bool interrupt_flag() const { return interrupt_flag_; }
  InterruptHandler Vector(uint8_t number) const { return vectors_[number]; }
  void SetVector(uint8_t number, InterruptHandler handler);
  void SoftwareInterrupt(uint8_t number, Registers& regs);
  std::array<uint8_t, 256>& bios_data() { return bios_data_; }
  DosFiles& files() { return *files_; }
  void* Allocate(size_t bytes);
  void Release(void* block, size_t bytes);
  ExitRoutine& exit_proc() { return exit_proc_; }
  void SetCloseHandler(ExitRoutine handler) { close_handler_ = handler; }
  [[noreturn]] void Exit(int code);

 private:
  static Machine* current_;

  void ScheduleTimer0();
  void OnTimer0(Clocks when);
  bool RunSettledTimer0Edge();
  void CheckSettledTimer0Edge(Clocks edge) const;
  // Serves whatever may interrupt now; true when something was served. Asked after every
  // operation, when an interrupt is rarely waiting.
  bool DeliverInterrupts() { return InterruptMayWait() && ServeInterrupts(); }
  // Interrupts are enabled and something asks: an IRQ, perhaps held back by what is in
  // service, or the mouse driver's call.
  bool InterruptMayWait() const { return interrupt_flag_ && (pic_.Requested() || mouse_.EventPending()); }
  bool ServeInterrupts();
  bool ServeOneInterrupt();
  void ServeIrq(int irq);
  // Out of line, so that serving an IRQ does not carry the registers of a mouse call.
  [[gnu::noinline]] bool ServeMouseCall();
  // What the host left for the program's next wait, the user's close and then its input:
  // asked twice in every Halt, when there is rarely any.
  void ServeHostRequests() {
    if (close_requested_ || !wait_actions_.empty()) ServeCloseAndWaitActions();
  }
  void ServeCloseAndWaitActions();
  void ServeClose();
  void RunWaitActions();
  void RunDueEvents();
  void SpendThroughEvents(Clocks cost);
  // Out of line, so that the sample player's two writes do not carry the registers of the rest.
  [[gnu::noinline]] void WriteOtherPort(uint16_t port, uint8_t value);
  void WriteTimer0(uint8_t value);
  void WriteTimer2(uint8_t value);
  void WriteTimerControl(uint8_t value);
  void TraceDivisor(const char* event, int channel);
  void TraceHex(const char* event, unsigned value);
  void WritePortB(uint8_t value);
  void AdvanceSpeaker();
  void RenderSpeakerToNow();
  void Multiplex(Registers& regs) const;

  MachineConfig config_;
  Host& host_;
  Clocks now_ = 0;
  Clocks game_started_ = 0;
  Scheduler scheduler_;
  Pic pic_;
  Pit pit_;
  Speaker speaker_;
  Keyboard keyboard_;
  Video video_;
  MouseDriver mouse_;
  std::unique_ptr<DosFiles> files_;
  std::set<std::string, std::less<>> notices_;
  std::array<InterruptHandler, 256> vectors_{};
  std::array<uint8_t, 256> bios_data_{};
  uint8_t port_b_ = 0;
  bool interrupt_flag_ = true;
  int handler_depth_ = 0;
  size_t heap_used_ = 0;
  size_t video_bytes_unpaid_ = 0;
  ExitRoutine exit_proc_ = nullptr;
  ExitRoutine close_handler_ = nullptr;
  bool close_requested_ = false;
  std::vector<std::function<void()>> wait_actions_;
  bool exiting_ = false;
  std::function<void(std::string_view)> trace_;
};

}  // namespace platform
