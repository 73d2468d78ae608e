// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/fast_path_check.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace platform {
namespace {

bool IsBiosHandler(InterruptHandler handler) {
  return handler == &BiosTimerInterrupt || handler == &BiosKeyboardInterrupt;
}

std::string ClocksText(std::optional<Clocks> t) { return t ? std::to_string(*t) : "never"; }

}  // namespace

Machine* Machine::current_ = nullptr;

Machine::Machine(const MachineConfig& config, Host& host)
    : config_(config),
      host_(host),
      keyboard_(scheduler_, [this] { pic_.Raise(1); }),
      video_(config.display_code),
      mouse_(config.mouse),
      files_(std::make_unique<DosFiles>(
          config_.file_directory, [this](std::string_view event) { Trace(event); },
          [this](std::string_view text) { Notice(text); })) {
  current_ = this;
  video_.Reset();
  bios_data_[bda::kEquipment] = 0xF8;  // COM1 at 3F8h, as the first word of the area says
  video_.RecordMode(bios_data_);
  bios_data_[bda::kKeyBufferHead] = bda::kKeyBuffer;
  bios_data_[bda::kKeyBufferTail] = bda::kKeyBuffer;
  bios_data_[bda::kKeyBufferStart] = bda::kKeyBuffer;
  bios_data_[bda::kKeyBufferLimit] = bda::kKeyBufferEnd;
  const uint32_t ticks = config.time_of_day_ticks % kBiosTicksPerDay;
  for (int i = 0; i < 4; ++i) bios_data_[bda::kTickCount + i] = static_cast<uint8_t>(ticks >> (8 * i));
  vectors_[8] = &BiosTimerInterrupt;
  vectors_[9] = &BiosKeyboardInterrupt;
  pit_.Reset(now_);
  scheduler_.SetTimerAction([this](Clocks when) { OnTimer0(when); });
  ScheduleTimer0();
}

Machine::~Machine() {
  if (current_ == this) current_ = nullptr;
}

void Host::Notice(std::string_view text) {
  std::fprintf(stderr, "krablo: %.*s\n", static_cast<int>(text.size()), text.data());
}

// Each word once a run, however often its cause comes back.
void Machine::Notice(std::string_view text) {
  if (notices_.emplace(text).second) host_.Notice(text);
}

void Machine::Trace(std::string_view event) {
  if (!trace_) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.3f ", MsFromClocks(now_));
  std::string line(stamp);
  line += event;
  trace_(line);
}

void Machine::TakeAudio(std::vector<int16_t>& out) {
  AdvanceSpeaker();
  speaker_.TakeSamples(out);
}

// The speaker's sound up to now, before port 61h or timer channel 2 change. A speaker the
// host leaves off has nothing to render, and is not asked at all: the sample player's count
// comes 22,000 times a second.
void Machine::AdvanceSpeaker() {
  if (speaker_.Enabled()) RenderSpeakerToNow();
}

void Machine::RenderSpeakerToNow() { speaker_.AdvanceTo(now_, pit_, (port_b_ & kPortBSpeakerData) != 0); }

// Nothing asks a speaker that is off to render, so it is brought to now at the switch: an
// enabled one renders what it heard up to now, a disabled one starts from now.
void Machine::SetSpeakerEnabled(bool on) {
  RenderSpeakerToNow();
  speaker_.SetEnabled(on);
}

void Machine::RequestClose() { close_requested_ = true; }

// --- time and interrupts ---

void Machine::Spend(Clocks cost) {
  if (scheduler_.DueBy(now_ + cost)) return SpendThroughEvents(cost);
  now_ += cost;  // the usual case: nothing falls due on the way
  DeliverInterrupts();
}

void Machine::SpendThroughEvents(Clocks cost) {
  Clocks left = cost;
  for (;;) {
    const std::optional<Clocks> next = scheduler_.NextTime();
    if (!next || *next > now_ + left) break;
    if (*next > now_) {
      left -= *next - now_;
      now_ = *next;
    }
    RunDueEvents();
    DeliverInterrupts();
  }
  now_ += left;  // nothing falls due on the way any more
  DeliverInterrupts();
}

void Machine::PayVideoWrites(size_t bytes) {
  video_.CountWrite();
  video_bytes_unpaid_ += bytes;
  const Clocks clocks = video_bytes_unpaid_ / cost::kVideoBytesPerClock;
  video_bytes_unpaid_ %= cost::kVideoBytesPerClock;
  if (clocks > 0) Spend(clocks);
}

void Machine::RunDueEvents() {
  while (scheduler_.DueBy(now_)) {
    if (!RunSettledTimer0Edge()) scheduler_.RunOneDue(now_);
  }
}

// Timer 0's edge falls due 22,000 times a second while a sample plays. When it is the first
// thing due and its count is settled, the next edge is one period on: IRQ 0 is raised and the
// slot moved on here, with no call through the scheduler's action and no search of the PIT.
bool Machine::RunSettledTimer0Edge() {
  if (!scheduler_.TimerIsNext()) return false;
  const uint32_t period = pit_.RisePeriod(0);
  if (period == 0) return false;
  pic_.Raise(0);
  const Clocks edge = *scheduler_.NextTime();  // the timer's own, as it is next
  scheduler_.MoveTimerOn(period);
  if constexpr (kCheckFastPaths) CheckSettledTimer0Edge(edge);
  return true;
}

// The edge after a settled one is where OnTimer0 would have found it.
void Machine::CheckSettledTimer0Edge(Clocks edge) const {
  const std::optional<Clocks> fast = scheduler_.TimerTime();
  const std::optional<Clocks> general = pit_.NextRisingEdge(0, edge);
  if (fast == general) return;
  FastPathDisagrees("timer 0's settled edge, Machine::RunSettledTimer0Edge",
                    "after the edge at " + std::to_string(edge) + " the next is at " + ClocksText(fast) +
                        ", the PIT's search finds it at " + ClocksText(general));
}

void Machine::Halt() {
  ServeHostRequests();
  if (DeliverInterrupts()) return;
  for (;;) {
    std::optional<Clocks> next = scheduler_.NextTime();
    host_.BeforeTimePasses(now_, next.value_or(now_));
    next = scheduler_.NextTime();
    if (!next) return;  // nothing can ever wake the processor
    if (*next > now_) now_ = *next;
    RunDueEvents();
    ServeHostRequests();
    // With interrupts disabled a real HLT would never return; coming back after the event
    // keeps a faulty wait from hanging the host.
    if (DeliverInterrupts() || !interrupt_flag_) return;
  }
}

void Machine::ServeCloseAndWaitActions() {
  ServeClose();
  if (handler_depth_ == 0 && !wait_actions_.empty()) RunWaitActions();
}

void Machine::RunWaitActions() {
  std::vector<std::function<void()>> actions;
  actions.swap(wait_actions_);
  for (const auto& action : actions) action();
}

// The user's close reaches the program where it waits, as every input from the host does,
// never in the middle of one of its operations; and only once the program has said how it
// is closed, so that a close during its start-up still ends it as leaving does.
void Machine::ServeClose() {
  if (!close_requested_ || handler_depth_ != 0 || exiting_ || close_handler_ == nullptr) return;
  close_requested_ = false;
  close_handler_();
  Exit(0);
}

// Asked once something may wait. After a handler, as after every operation, nothing else asks
// most often: the cheap look comes before the PIC's priorities and the mouse driver's queue.
bool Machine::ServeInterrupts() {
  if (!ServeOneInterrupt()) return false;
  while (InterruptMayWait() && ServeOneInterrupt()) {
  }
  return true;
}

bool Machine::ServeOneInterrupt() {
  const int irq = pic_.Take();
  if (irq == Pic::kNoIrq) return ServeMouseCall();
  ServeIrq(irq);
  return true;
}

void Machine::ServeIrq(int irq) {
  const InterruptHandler handler = vectors_[8 + irq];
  interrupt_flag_ = false;
  ++handler_depth_;
  if (handler != nullptr) handler();
  --handler_depth_;
  interrupt_flag_ = true;  // IRET brings back the flags of the interrupted code
}

bool Machine::ServeMouseCall() {
  // The mouse interrupt comes in through the cascade, below the timer and the keyboard.
  if (!mouse_.EventPending() || (pic_.in_service() & 0x07) != 0) return false;
  FarRoutine routine = nullptr;
  Registers regs;
  if (!mouse_.TakeEventCall(routine, regs)) return false;
  interrupt_flag_ = false;
  ++handler_depth_;
  routine(regs);
  --handler_depth_;
  interrupt_flag_ = true;
  return true;
}

void Machine::ScheduleTimer0() {
  const std::optional<Clocks> edge = pit_.NextRisingEdge(0, now_);
  if (edge) {
    scheduler_.SetTimer(*edge);
  } else {
    scheduler_.CancelTimer();
  }
}

// An edge while a new count waits for its boundary, or of a one-shot: a settled count's is
// run by RunSettledTimer0Edge.
void Machine::OnTimer0(Clocks when) {
  pic_.Raise(0);
  if (const std::optional<Clocks> edge = pit_.NextRisingEdge(0, when)) scheduler_.SetTimer(*edge);
}

void Machine::SetInterruptFlag(bool on) {
  interrupt_flag_ = on;
  Spend(cost::kInterruptFlag);
}

// --- ports ---

uint8_t Machine::In(uint16_t port) {
  uint8_t value = 0xFF;
  switch (port) {
    case ports::kPicMask: value = pic_.mask(); break;
    case ports::kPitCounter0:
    case ports::kPitCounter1:
    case ports::kPitCounter2: value = pit_.ReadCounter(port - ports::kPitCounter0, now_); break;
    case ports::kKeyboardData: value = keyboard_.ReadData(now_); break;
    case ports::kPortB:
      value = static_cast<uint8_t>(port_b_ | (pit_.Output(2, now_) ? kPortBTimer2Output : 0));
      break;
    default: break;
  }
  Spend(cost::kPortAccess);
  return value;
}

// The sample player's two writes of every sample, a count and the end of its interrupt, are
// looked for before the rest.
void Machine::Out(uint16_t port, uint8_t value) {
  if (port == ports::kPitCounter2) {
    WriteTimer2(value);
  } else if (port == ports::kPicCommand) {
    pic_.WriteCommand(value);
  } else {
    WriteOtherPort(port, value);
  }
  Spend(cost::kPortAccess);
}

void Machine::WriteOtherPort(uint16_t port, uint8_t value) {
  switch (port) {
    case ports::kPicMask: pic_.WriteMask(value); break;
    case ports::kPitCounter0: WriteTimer0(value); break;
    case ports::kPitControl: WriteTimerControl(value); break;
    case ports::kPortB: WritePortB(value); break;
    default: break;
  }
}

void Machine::WriteTimer0(uint8_t value) {
  pit_.WriteCounter(0, value, now_);
  if (pit_.CountLoaded(0)) {
    TraceDivisor("timer0 ", 0);
  } else if (pit_.Mode(0) != pit::kInterruptOnTerminalCount) {
    return;  // the wave runs on with its count until the count is whole
  }
  // The first byte of a mode 0 count stops the one-shot, and its interrupt with it.
  ScheduleTimer0();
}

// The sample player writes here at every sample: the usual one-shot count is traced by nobody.
void Machine::WriteTimer2(uint8_t value) {
  AdvanceSpeaker();
  pit_.WriteCounter(2, value, now_);
  if (pit_.Mode(2) == pit::kSquareWave && pit_.CountLoaded(2)) TraceDivisor("tone ", 2);
}

void Machine::WriteTimerControl(uint8_t value) {
  const int channel = value >> 6;
  if (channel == 2) AdvanceSpeaker();
  pit_.WriteControl(value, now_);
  if (channel == 0) ScheduleTimer0();
}

void Machine::TraceDivisor(const char* event, int channel) {
  if (tracing()) Trace(event + std::to_string(pit_.Divisor(channel)));
}

void Machine::TraceHex(const char* event, unsigned value) {
  if (!tracing()) return;
  char text[32];
  std::snprintf(text, sizeof text, "%s%X", event, value);
  Trace(text);
}

void Machine::WritePortB(uint8_t value) {
  const uint8_t old = port_b_;
  AdvanceSpeaker();
  port_b_ = static_cast<uint8_t>(value & 0x8F);
  const uint8_t changed = static_cast<uint8_t>(old ^ value);
  if (changed & kPortBTimer2Gate) pit_.SetGate(2, (value & kPortBTimer2Gate) != 0, now_);
  if (changed & kPortBSpeakerData) {
    Trace((value & kPortBSpeakerData) ? "speaker on" : "speaker off");
  }
  keyboard_.PortB(value, now_);
}

// --- vectors and software interrupts ---

void Machine::SetVector(uint8_t number, InterruptHandler handler) {
  vectors_[number] = handler;
  if ((number == 8 || number == 9) && tracing()) {
    Trace("vector " + std::to_string(number) + (IsBiosHandler(handler) ? " bios" : " program"));
  }
  Spend(cost::kDosCall);
}

void Machine::SoftwareInterrupt(uint8_t number, Registers& regs) {
  switch (number) {
    case 0x10: {
      const uint16_t function = regs.ax;
      video_.Service(regs);
      if ((function >> 8) == 0x00) {
        video_.RecordMode(bios_data_);
        TraceHex("mode ", video_.mode());
      } else if (function == 0x1012 && tracing()) {
        Trace("dac " + std::to_string(regs.bx) + " " + std::to_string(regs.cx));
      }
      break;
    }
    case 0x16: BiosKeyboardService(regs); break;
    case 0x2F: Multiplex(regs); break;
    case 0x33:
      TraceHex("mouse ", regs.ax);
      mouse_.Service(regs);
      break;
    default: break;
  }
  Spend(cost::kServiceCall);
}

void Machine::Multiplex(Registers& regs) const {
  // Windows 3.1 in enhanced mode answers its installation check with its version.
  if (regs.ax == 0x1600 && config_.windows) regs.ax = 0x0A03;
}

// --- heap and exit ---

void* Machine::Allocate(size_t bytes) {
  if (bytes == 0 || heap_used_ + bytes > config_.heap_bytes) return nullptr;
  // Zeroed, so that what the program finds in a new block is the same in every run.
  void* block = std::calloc(1, bytes);
  if (block != nullptr) heap_used_ += bytes;
  return block;
}

void Machine::Release(void* block, size_t bytes) {
  if (block == nullptr) return;
  std::free(block);
  heap_used_ -= bytes;
}

void Machine::Exit(int code) {
  exiting_ = true;
  while (exit_proc_ != nullptr) {
    const ExitRoutine routine = exit_proc_;
    exit_proc_ = nullptr;
    routine();
  }
  files_->CloseAll();
  if (tracing()) Trace("exit " + std::to_string(code));
  host_.ProgramEnded(code);
  std::abort();  // a host that came back has nowhere to return the program to
}

// --- what the game's code calls ---

uint8_t InPort(uint16_t port) { return Machine::Current().In(port); }
void OutPort(uint16_t port, uint8_t value) { Machine::Current().Out(port, value); }
void Cli() { Machine::Current().SetInterruptFlag(false); }
void Sti() { Machine::Current().SetInterruptFlag(true); }
bool InterruptsEnabled() { return Machine::Current().interrupt_flag(); }
void Halt() { Machine::Current().Halt(); }

InterruptHandler GetVector(uint8_t number) {
  Machine& machine = Machine::Current();
  machine.Spend(cost::kDosCall);
  return machine.Vector(number);
}

void SetVector(uint8_t number, InterruptHandler handler) {
  Machine::Current().SetVector(number, handler);
}

void Interrupt(uint8_t number, Registers& regs) {
  Machine::Current().SoftwareInterrupt(number, regs);
}

uint8_t* FrameBuffer() { return Machine::Current().video().frame_buffer(); }
uint8_t* TextPage() { return Machine::Current().video().text_page(); }
void PayVideoWrites(size_t bytes) { Machine::Current().PayVideoWrites(bytes); }

uint8_t ReadBiosByte(uint16_t offset) {
  Machine& machine = Machine::Current();
  const uint8_t value = machine.bios_data()[offset & 0xFF];
  machine.Spend(cost::kBiosDataAccess);
  return value;
}

void WriteBiosByte(uint16_t offset, uint8_t value) {
  Machine& machine = Machine::Current();
  machine.bios_data()[offset & 0xFF] = value;
  machine.Spend(cost::kBiosDataAccess);
}

uint16_t ReadBiosWord(uint16_t offset) {
  Machine& machine = Machine::Current();
  const auto& data = machine.bios_data();
  const uint16_t value = static_cast<uint16_t>(data[offset & 0xFF] | (data[(offset + 1) & 0xFF] << 8));
  machine.Spend(cost::kBiosDataAccess);
  return value;
}

void WriteBiosWord(uint16_t offset, uint16_t value) {
  Machine& machine = Machine::Current();
  machine.bios_data()[offset & 0xFF] = static_cast<uint8_t>(value);
  machine.bios_data()[(offset + 1) & 0xFF] = static_cast<uint8_t>(value >> 8);
  machine.Spend(cost::kBiosDataAccess);
}

}  // namespace platform
