// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS file handles of the machine: plain files in the directory its configuration names.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos_types.h"

namespace platform {

class DosFiles {
 public:
  // Each file event goes to `trace` as the trace line's event word and details.
  using TraceSink = std::function<void(std::string_view)>;
  // What the user is told about the host's files, which a DOS program never had to say.
  using NoticeSink = std::function<void(std::string_view)>;

  DosFiles(std::string directory, TraceSink trace, NoticeSink notice = {})
      : directory_(std::move(directory)), trace_(std::move(trace)), notice_(std::move(notice)) {}
  ~DosFiles() {
    CloseAll();
    if (lock_ >= 0) ReleaseLock();
  }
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

  // Holds nest; the outermost one locks the directory against every other machine's hold.
  void Hold();
  void Release();
  // Whether the entry `name` differs from what it was when the last hold ended (true when no
  // hold has ended yet): another program wrote, replaced or removed it meanwhile.
  bool ChangedSinceHold(std::string_view name) const;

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
  void KeepOwner(const std::string& path, uint32_t user, uint32_t group, std::string_view name);
  void ReleaseLock();
  void Notice(const std::string& text) const {
    if (notice_) notice_(text);
  }
  std::string PathOf(std::string_view name) const { return directory_ + "/" + std::string(name); }

  std::string directory_;
  TraceSink trace_;
  NoticeSink notice_;
  int holds_ = 0;
  int lock_ = -1;                           // the directory, locked while held
  std::set<std::string> names_;             // every name the program has used
  std::map<std::string, uint64_t> at_hold_end_;  // their states when the last hold ended
  std::array<OpenFile, 15> open_{};
  std::optional<size_t> next_read_limit_;
};

}  // namespace platform
