// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr FileHandle kFirstHandle = 5;  // 0..4 are the standard devices
constexpr mode_t kAnyRead = S_IRUSR | S_IRGRP | S_IROTH;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

enum class Entry { kMissing, kOurs, kNotOurs };

// What a name in the directory is to the machine. A symbolic link is never followed: the
// names are the directory's own entries, not ways out of it, and a save replaces the entry,
// which would leave the file read through the link behind. Only a plain file that may be
// both read and written is the machine's to open, replace or delete; the host lets root read
// and write any file, DOS refuses a read-only one whoever runs it, and a file nobody may read
// is refused as well, so that nothing is replaced unread.
Entry Inspect(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Entry::kMissing : Entry::kNotOurs;
  if (!S_ISREG(info.st_mode) || (info.st_mode & kAnyRead) == 0 || (info.st_mode & kAnyWrite) == 0) {
    return Entry::kNotOurs;
  }
  return ::access(path.c_str(), R_OK | W_OK) == 0 ? Entry::kOurs : Entry::kNotOurs;
}

// A directory nobody may write is a write-protected disk: no name is added, changed or taken
// away in it, root or not. Its files may still be written where they lie.
bool TakesNewNames(const std::string& directory) {
  struct stat info {};
  return ::stat(directory.c_str(), &info) == 0 && (info.st_mode & kAnyWrite) != 0;
}

// Whether the file at `path` has no other name, which a hard link elsewhere would give it.
bool OnlyName(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && info.st_nlink == 1;
}

// A rename is only kept once the directory that names the file is on the disk.
void CommitDirectory(const std::string& directory) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// What an entry holds, as one number: nothing, a thing that is no plain file, or a plain
// file's size and bytes (the first 64 KiB; the score file has 476).
uint64_t StateOf(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](const void* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) hash = (hash ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
  };
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  mix(&info.st_mode, sizeof info.st_mode);
  mix(&info.st_size, sizeof info.st_size);
  const int descriptor =
      S_ISREG(info.st_mode) ? ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
  if (descriptor < 0) {
    mix(&info.st_ino, sizeof info.st_ino);
    mix(&info.st_mtim, sizeof info.st_mtim);
    return hash;
  }
  std::array<uint8_t, 65536> bytes;
  const ssize_t got = ::read(descriptor, bytes.data(), bytes.size());
  ::close(descriptor);
  if (got > 0) mix(bytes.data(), static_cast<size_t>(got));
  return hash;
}

}  // namespace

void DosFiles::Hold() {
  if (holds_++ > 0) return;
  lock_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_ < 0) return;  // no directory, no files to guard
  while (::flock(lock_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

void DosFiles::Release() {
  if (holds_ == 0 || --holds_ > 0) return;
  for (const std::string& name : names_) at_hold_end_[name] = StateOf(PathOf(name));
  if (lock_ >= 0) ReleaseLock();
}

void DosFiles::ReleaseLock() {
  ::close(lock_);  // which lets go of the lock
  lock_ = -1;
}

bool DosFiles::ChangedSinceHold(std::string_view name) const {
  const auto known = at_hold_end_.find(std::string(name));
  return known == at_hold_end_.end() || known->second != StateOf(PathOf(name));
}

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
  names_.emplace(name);
  for (size_t i = 0; i < open_.size(); ++i) {
    if (open_[i].descriptor >= 0) continue;
    const std::string path = PathOf(name);
    Entry entry = Inspect(path);
    if (entry == Entry::kNotOurs || (create && entry == Entry::kMissing && !TakesNewNames(directory_))) {
      return kNoFile;
    }
    // A file created is a new one: what stood by its name goes first, for it may be a hard
    // link to a file outside the directory, which cutting and writing would change. Where no
    // name can be taken away, an old file is cut where it lies, if it is nowhere else.
    if (create && entry == Entry::kOurs && TakesNewNames(directory_)) {
      if (::unlink(path.c_str()) != 0) return kNoFile;
      entry = Entry::kMissing;
    } else if (create && entry == Entry::kOurs && !OnlyName(path)) {
      return kNoFile;
    }
    const int made = entry == Entry::kMissing ? O_CREAT | O_EXCL : O_TRUNC;
    // O_NOFOLLOW: a link put in place since the look above is refused, not followed.
    const int flags = (create ? O_RDWR | made : O_RDWR) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    const int descriptor = ::open(path.c_str(), flags, 0644);
    if (descriptor < 0) return kNoFile;
    // Only a plain file: a pipe or a device by that name would make the machine wait on the
    // outside world.
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || (create && info.st_nlink != 1)) {
      ::close(descriptor);
      return kNoFile;
    }
    open_[i] = {descriptor, std::string(name)};
    trace_(std::string("file ") + (create ? "create " : "open ") + open_[i].name);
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
  if (next_read_limit_) bytes = std::min(bytes, *std::exchange(next_read_limit_, std::nullopt));
  const ssize_t got = ::read(open->descriptor, buffer, bytes);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t DosFiles::Write(FileHandle file, const void* buffer, size_t bytes) {
  OpenFile* open = Find(file);
  if (open == nullptr) return 0;
  // A file that has other names too, as a hard link from outside the directory, is written
  // nowhere: what the program writes where it lies would change that other file.
  struct stat info {};
  const bool elsewhere = ::fstat(open->descriptor, &info) != 0 || info.st_nlink != 1;
  const ssize_t put = elsewhere ? 0 : ::write(open->descriptor, buffer, bytes);
  const size_t written = put > 0 ? static_cast<size_t>(put) : 0;
  trace_("file write " + open->name + " " + std::to_string(written));
  return written;
}

void DosFiles::Seek(FileHandle file, int64_t position) {
  if (OpenFile* open = Find(file)) ::lseek(open->descriptor, position, SEEK_SET);
}

void DosFiles::Close(FileHandle file) {
  OpenFile* open = Find(file);
  if (open == nullptr) return;
  ::close(open->descriptor);
  trace_("file close " + open->name);
  *open = OpenFile{};
}

void DosFiles::CloseAll() {
  for (size_t i = 0; i < open_.size(); ++i) Close(static_cast<FileHandle>(i) + kFirstHandle);
}


bool DosFiles::Commit(FileHandle file) {
  OpenFile* open = Find(file);
  if (open == nullptr || ::fsync(open->descriptor) != 0) return false;
  trace_("file commit " + open->name);
  return true;
}

bool DosFiles::Rename(std::string_view from, std::string_view to) {
  if (!AcceptableName(from) || !AcceptableName(to)) return false;
  names_.emplace(from);
  names_.emplace(to);
  if (!TakesNewNames(directory_)) return false;
  const std::string old_path = PathOf(from), new_path = PathOf(to);
  struct stat source {}, target {};
  if (::lstat(old_path.c_str(), &source) != 0 || !S_ISREG(source.st_mode)) return false;
  const Entry replaced = Inspect(new_path);
  if (replaced == Entry::kNotOurs) return false;
  if (replaced == Entry::kOurs) {
    if (::lstat(new_path.c_str(), &target) != 0) return false;
    KeepOwner(old_path, target.st_uid, target.st_gid, to);
    if (::chmod(old_path.c_str(), target.st_mode & 07777) != 0) return false;
  }
  if (::rename(old_path.c_str(), new_path.c_str()) != 0) return false;
  CommitDirectory(directory_);
  trace_("file rename " + std::string(from) + " " + std::string(to));
  return true;
}

// The file that replaces another belongs to the old one's owner and group, so that they can
// still read it; the user is told what could not be kept.
void DosFiles::KeepOwner(const std::string& path, uint32_t user, uint32_t group, std::string_view name) {
  struct stat made {};
  if (::lstat(path.c_str(), &made) != 0 || (made.st_uid == user && made.st_gid == group)) return;
  if (::lchown(path.c_str(), user, group) == 0) return;
  const bool group_kept = ::lchown(path.c_str(), static_cast<uid_t>(-1), group) == 0;
  std::string lost = made.st_uid != user ? "user " + std::to_string(user) : "";
  if (!group_kept && made.st_gid != group) lost += (lost.empty() ? "group " : " and group ") + std::to_string(group);
  if (!lost.empty()) Notice(std::string(name) + " is saved, but no longer belongs to " + lost + " as it did");
}

bool DosFiles::Delete(std::string_view name) {
  if (!AcceptableName(name)) return false;
  names_.emplace(name);
  if (!TakesNewNames(directory_)) return false;
  const std::string path = PathOf(name);
  if (Inspect(path) != Entry::kOurs || ::unlink(path.c_str()) != 0) return false;
  trace_("file delete " + std::string(name));
  return true;
}

}  // namespace platform
