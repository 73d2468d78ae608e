// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fuzz/memory_disk.h"

#include <algorithm>
#include <array>

#include "platform/dos.h"

namespace {

struct OpenEntry {
  std::string name;
  size_t position = 0;
  bool open = false;
};
std::array<OpenEntry, 15> open_files;
constexpr platform::FileHandle kFirstHandle = 5;

OpenEntry* Find(platform::FileHandle file) {
  const int index = file - kFirstHandle;
  if (index < 0 || index >= static_cast<int>(open_files.size()) || !open_files[index].open) return nullptr;
  return &open_files[index];
}

platform::FileHandle Open(std::string_view name) {
  for (size_t i = 0; i < open_files.size(); ++i) {
    if (open_files[i].open) continue;
    open_files[i] = {std::string(name), 0, true};
    return static_cast<platform::FileHandle>(i) + kFirstHandle;
  }
  return platform::kNoFile;
}

}  // namespace

std::map<std::string, std::vector<uint8_t>>& MemoryDisk() {
  static std::map<std::string, std::vector<uint8_t>> disk;
  return disk;
}

size_t OpenFileCount() {
  return static_cast<size_t>(
      std::count_if(open_files.begin(), open_files.end(), [](const OpenEntry& entry) { return entry.open; }));
}

namespace platform {

FileHandle OpenFile(std::string_view name) {
  return MemoryDisk().count(std::string(name)) != 0 ? Open(name) : kNoFile;
}

FileHandle CreateFile(std::string_view name) {
  MemoryDisk()[std::string(name)].clear();
  return Open(name);
}

int64_t FileSize(FileHandle file) {
  const OpenEntry* entry = Find(file);
  return entry != nullptr ? static_cast<int64_t>(MemoryDisk()[entry->name].size()) : -1;
}

size_t ReadFile(FileHandle file, void* buffer, size_t bytes) {
  OpenEntry* entry = Find(file);
  if (entry == nullptr) return 0;
  const std::vector<uint8_t>& data = MemoryDisk()[entry->name];
  const size_t got = std::min(bytes, data.size() - std::min(entry->position, data.size()));
  std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(entry->position), got, static_cast<uint8_t*>(buffer));
  entry->position += got;
  return got;
}

size_t WriteFile(FileHandle file, const void* buffer, size_t bytes) {
  OpenEntry* entry = Find(file);
  if (entry == nullptr) return 0;
  std::vector<uint8_t>& data = MemoryDisk()[entry->name];
  if (data.size() < entry->position + bytes) data.resize(entry->position + bytes);
  std::copy_n(static_cast<const uint8_t*>(buffer), bytes, data.begin() + static_cast<std::ptrdiff_t>(entry->position));
  entry->position += bytes;
  return bytes;
}

void CloseFile(FileHandle file) {
  if (OpenEntry* entry = Find(file)) entry->open = false;
}

bool CommitFile(FileHandle file) { return Find(file) != nullptr; }

bool RenameFile(std::string_view from, std::string_view to) {
  auto& disk = MemoryDisk();
  const auto source = disk.find(std::string(from));
  if (source == disk.end()) return false;
  std::vector<uint8_t> data = std::move(source->second);
  disk.erase(source);
  disk[std::string(to)] = std::move(data);
  return true;
}

bool DeleteFile(std::string_view name) { return MemoryDisk().erase(std::string(name)) != 0; }

// No other program uses the memory disk: a hold guards nothing and nothing changes behind one.
FolderHold::FolderHold() = default;
FolderHold::~FolderHold() = default;
bool FileChangedSinceHold(std::string_view) { return false; }
void Notice(std::string_view) {}

}  // namespace platform
