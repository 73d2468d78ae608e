// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos.h"

#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace platform {
namespace {

constexpr size_t kCommandTailLength = 126;

std::string CommandTail(const std::vector<std::string>& words) {
  std::string tail;
  for (const std::string& word : words) tail += " " + word;
  if (tail.size() > kCommandTailLength) tail.resize(kCommandTailLength);
  return tail;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::vector<std::string> SplitAtBlanks(const std::string& tail) {
  std::vector<std::string> params;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && IsBlank(tail[i])) ++i;
    const size_t start = i;
    while (i < tail.size() && !IsBlank(tail[i])) ++i;
    if (i > start) params.push_back(tail.substr(start, i - start));
  }
  return params;
}

std::vector<std::string> Params() {
  return SplitAtBlanks(CommandTail(Machine::Current().config().command_line));
}

DosFiles& Files() {
  Machine& machine = Machine::Current();
  machine.Spend(cost::kDosCall);
  return machine.files();
}

}  // namespace

FileHandle OpenFile(std::string_view name) { return Files().Open(name, false); }
FileHandle CreateFile(std::string_view name) { return Files().Open(name, true); }
int64_t FileSize(FileHandle file) { return Files().Size(file); }
size_t ReadFile(FileHandle file, void* buffer, size_t bytes) { return Files().Read(file, buffer, bytes); }
size_t WriteFile(FileHandle file, const void* buffer, size_t bytes) {
  return Files().Write(file, buffer, bytes);
}
void SeekFile(FileHandle file, int64_t position) { Files().Seek(file, position); }
void CloseFile(FileHandle file) { Files().Close(file); }
bool CommitFile(FileHandle file) { return Files().Commit(file); }
bool RenameFile(std::string_view from, std::string_view to) { return Files().Rename(from, to); }
bool DeleteFile(std::string_view name) { return Files().Delete(name); }

FolderHold::FolderHold() { Machine::Current().files().Hold(); }
FolderHold::~FolderHold() { Machine::Current().files().Release(); }
bool FileChangedSinceHold(std::string_view name) { return Machine::Current().files().ChangedSinceHold(name); }
void Notice(std::string_view text) { Machine::Current().Notice(text); }

int ParamCount() { return static_cast<int>(Params().size()); }

std::string ParamStr(int index) {
  const std::vector<std::string> params = Params();
  if (index < 1 || index > static_cast<int>(params.size())) return {};
  return params[static_cast<size_t>(index - 1)];
}

void WriteConsole(std::string_view text) {
  Machine& machine = Machine::Current();
  machine.host().ConsoleOutput(text);
  for (char c : text) machine.video().Teletype(c);
  machine.Spend(cost::kDosCall);
}

void WriteConsoleLine(std::string_view text) {
  WriteConsole(text);
  Machine& machine = Machine::Current();
  machine.host().ConsoleOutput("\n");
  machine.video().Teletype('\r');
  machine.video().Teletype('\n');
}

void* GetMem(size_t bytes) { return Machine::Current().Allocate(bytes); }
void FreeMem(void* block, size_t bytes) { Machine::Current().Release(block, bytes); }

TimeOfDay GetTime() {
  // DOS reads the clock from the BIOS tick count, so it stands still when the ticks do.
  const uint32_t ticks = ReadBiosWord(bda::kTickCount) | (uint32_t{ReadBiosWord(bda::kTickCount + 2)} << 16);
  const uint64_t hundredths = uint64_t{ticks} * kBiosTickClocks * 100 / kPitHz;
  TimeOfDay time{};
  time.hundredths = static_cast<uint8_t>(hundredths % 100);
  time.second = static_cast<uint8_t>(hundredths / 100 % 60);
  time.minute = static_cast<uint8_t>(hundredths / 6000 % 60);
  time.hour = static_cast<uint8_t>(hundredths / 360000 % 24);
  return time;
}

ExitRoutine GetExitProc() { return Machine::Current().exit_proc(); }
void SetExitProc(ExitRoutine routine) { Machine::Current().exit_proc() = routine; }
void ExitProgram(int code) { Machine::Current().Exit(code); }
void SetCloseHandler(ExitRoutine handler) { Machine::Current().SetCloseHandler(handler); }

}  // namespace platform
