#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform {
namespace {

constexpr FileHandle kFirstHandle = 5;  // 0..4 are the standard devices
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

bool IsPlainFile(const struct stat& info) { return S_ISREG(info.st_mode); }

// Nobody may write it: the host lets root write it all the same, DOS does not.
bool IsReadOnly(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & kAnyWrite) == 0;
}

// A rename is only kept once the directory that names the file is on the disk.
void CommitDirectory(const std::string& directory) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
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
    const std::string path = PathOf(name);
    if (IsReadOnly(path)) return kNoFile;
    const int flags = create ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (descriptor < 0) return kNoFile;
    // Only a plain file: a pipe or a device by that name would make the machine wait on the
    // outside world.
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !IsPlainFile(info)) {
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
  const ssize_t got = ::read(open->descriptor, buffer, bytes);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t DosFiles::Write(FileHandle file, const void* buffer, size_t bytes) {
  OpenFile* open = Find(file);
  if (open == nullptr) return 0;
  const ssize_t put = ::write(open->descriptor, buffer, bytes);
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
  const std::string old_path = PathOf(from), new_path = PathOf(to);
  struct stat source {}, target {};
  if (::stat(old_path.c_str(), &source) != 0 || !IsPlainFile(source)) return false;
  if (::stat(new_path.c_str(), &target) == 0) {
    if (!IsPlainFile(target) || (target.st_mode & kAnyWrite) == 0) return false;
    if (::chmod(old_path.c_str(), target.st_mode & 07777) != 0) return false;
  }
  if (::rename(old_path.c_str(), new_path.c_str()) != 0) return false;
  CommitDirectory(directory_);
  trace_("file rename " + std::string(from) + " " + std::string(to));
  return true;
}

bool DosFiles::Delete(std::string_view name) {
  if (!AcceptableName(name)) return false;
  const std::string path = PathOf(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !IsPlainFile(info) || IsReadOnly(path)) return false;
  if (::unlink(path.c_str()) != 0) return false;
  trace_("file delete " + std::string(name));
  return true;
}

}  // namespace platform
