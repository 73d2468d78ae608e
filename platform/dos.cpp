#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace platform {
namespace {

constexpr FileHandle kFirstHandle = 5;  // 0..4 are the standard devices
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

}  // namespace

bool DosFiles::AcceptableName(std::string_view name) {
  if (name.empty() || name.size() > 12 || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    std::strchr("._-~!#$%&'()@^{}", c) != nullptr;
    if (!ok || c == '\0') return false;
  }
  return true;
}

FileHandle DosFiles::Open(std::string_view name, bool create) {
  if (!AcceptableName(name)) return kNoFile;
  for (size_t i = 0; i < open_.size(); ++i) {
    if (open_[i].descriptor >= 0) continue;
    const std::string path(name);
    const int flags = create ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (descriptor < 0) return kNoFile;
    // Only a plain file: a pipe or a device by that name would make the machine wait on the
    // outside world.
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(descriptor);
      return kNoFile;
    }
    open_[i] = {descriptor, path};
    machine_.Trace(std::string("file ") + (create ? "create " : "open ") + path);
    return static_cast<FileHandle>(i) + kFirstHandle;
  }
  return kNoFile;
}

DosFiles::OpenFile* DosFiles::Find(FileHandle file) {
  const int index = file - kFirstHandle;
  if (index < 0 || index >= static_cast<int>(open_.size()) || open_[index].descriptor < 0) {
    return nullptr;
  }
  return &open_[index];
}

int64_t DosFiles::Size(FileHandle file) {
  OpenFile* open = Find(file);
  if (open == nullptr) return -1;
  struct stat info {};
  if (::fstat(open->descriptor, &info) != 0) return -1;
  return info.st_size;
}

size_t DosFiles::Read(FileHandle file, void* buffer, size_t bytes) {
  OpenFile* open = Find(file);
  if (open == nullptr) return 0;
  const ssize_t got = ::read(open->descriptor, buffer, bytes);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t DosFiles::Write(FileHandle file, const void* buffer, size_t bytes) {
  OpenFile* open = Find(file);
  if (open == nullptr) return 0;
  const ssize_t put = ::write(open->descriptor, buffer, bytes);
  const size_t written = put > 0 ? static_cast<size_t>(put) : 0;
  machine_.Trace("file write " + open->name + " " + std::to_string(written));
  return written;
}

void DosFiles::Seek(FileHandle file, int64_t position) {
  if (OpenFile* open = Find(file)) ::lseek(open->descriptor, position, SEEK_SET);
}

void DosFiles::Close(FileHandle file) {
  OpenFile* open = Find(file);
  if (open == nullptr) return;
  ::close(open->descriptor);
  machine_.Trace("file close " + open->name);
  *open = OpenFile{};
}

void DosFiles::CloseAll() {
  for (size_t i = 0; i < open_.size(); ++i) Close(static_cast<FileHandle>(i) + kFirstHandle);
}

// --- what the game's code calls ---

namespace {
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
