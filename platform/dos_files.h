// The DOS file handles of the machine: plain files in the directory its configuration names.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos_types.h"

namespace platform {

class DosFiles {
 public:
  // Each file event goes to `trace` as the trace line's event word and details.
  using TraceSink = std::function<void(std::string_view)>;

  DosFiles(std::string directory, TraceSink trace)
      : directory_(std::move(directory)), trace_(std::move(trace)) {}
  ~DosFiles() { CloseAll(); }
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  FileHandle Open(std::string_view name, bool create);
  int64_t Size(FileHandle file);
  size_t Read(FileHandle file, void* buffer, size_t bytes);
  size_t Write(FileHandle file, const void* buffer, size_t bytes);
  void Seek(FileHandle file, int64_t position);
  void Close(FileHandle file);
  void CloseAll();
  bool Commit(FileHandle file);
  bool Rename(std::string_view from, std::string_view to);
  bool Delete(std::string_view name);

  // For tests: the next read delivers at most `bytes`, as from a file cut short meanwhile.
  void ShortenNextRead(size_t bytes) { next_read_limit_ = bytes; }

  // A DOS file name in the program's directory: no path, no device, nothing to escape with.
  static bool AcceptableName(std::string_view name);

 private:
  struct OpenFile {
    int descriptor = -1;
    std::string name;
  };
  OpenFile* Find(FileHandle file);
  std::string PathOf(std::string_view name) const { return directory_ + "/" + std::string(name); }

  std::string directory_;
  TraceSink trace_;
  std::array<OpenFile, 15> open_{};
  std::optional<size_t> next_read_limit_;
};

}  // namespace platform
