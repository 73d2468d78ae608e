// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hall_client/outbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform::hall_client {
namespace {

// Keeps each body as a file of its own in one folder, so that it outlasts the process. Put writes
// to a hidden temporary file and renames it into place, so that an entry's name stands for the old
// body or the whole new one, never a part. Names lists the entries without those temporary files,
// and Read and Remove take such a name. Put, Names and Read pass over or refuse links and other
// things that are not regular files.
constexpr std::string_view kSuffix = ".json";

// write may take fewer bytes than asked, or be interrupted by a signal before it takes any, so the
// loop goes on from what is done.
bool WriteAll(int file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(file, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// lstat looks at a link itself, so a link to a folder does not count as one.
bool IsFolder(const std::string& path) {
  struct stat seen {};
  return lstat(path.c_str(), &seen) == 0 && S_ISDIR(seen.st_mode);
}

// The folder, made for its owner alone if missing; false, with `error`, if it cannot be or is a link.
bool ReadyFolder(const std::string& directory, std::string& error) {
  std::error_code failure;
  const std::filesystem::path folder(directory);
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), failure);
  // An existing path is no failure yet: IsFolder below tells whether it is a folder.
  if (!failure && mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) failure.assign(errno, std::generic_category());
  if (failure) {
    error = failure.message();
    return false;
  }
  if (!IsFolder(directory)) {
    error = directory + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace

bool Outbox::Put(const std::string& name, const std::string& body, std::string& error) const {
  if (!ReadyFolder(directory_, error)) return false;
  const std::string path = PathOf(name);
  struct stat seen {};
  if (lstat(path.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
    error = path + " is not a plain file: it is left alone";
    return false;
  }
  // The leading dot and the ending keep this out of Names, and the process id keeps two processes
  // apart: "a.json" in process 12 gives ".a.json.part-12".
  const std::string temporary = PathOf("." + name + ".part-" + std::to_string(getpid()));
  const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The bytes are synced before the rename, or a crash could leave the entry's name on a file
  // without them.
  const bool whole = fchmod(file, 0600) == 0 && WriteAll(file, body) && fsync(file) == 0;
  // Kept because close may change errno.
  const int write_error = errno;
  if (close(file) != 0 || !whole || rename(temporary.c_str(), path.c_str()) != 0) {
    error = std::strerror(whole ? errno : write_error);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::vector<std::string> Outbox::Names() const {
  std::vector<std::string> names;
  if (!IsFolder(directory_)) return names;
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(directory_, failure)) {
    const std::string name = entry.path().filename().string();
    // is_regular_file follows links, so they are ruled out first.
    if (!entry.is_symlink() && entry.is_regular_file() && name.size() > kSuffix.size() && name.ends_with(kSuffix) &&
        name.front() != '.') {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> Outbox::Read(const std::string& name, std::string& error) const {
  // O_NONBLOCK keeps the open from waiting on a pipe with no writer; fstat then judges the file
  // actually opened, whatever the path has come to name since.
  const int file = open(PathOf(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) {
    error = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return std::nullopt;
  }
  struct stat seen {};
  std::optional<std::string> bytes;
  if (fstat(file, &seen) != 0 || !S_ISREG(seen.st_mode)) {
    error = "it is not a plain file";
  } else if (static_cast<size_t>(seen.st_size) > kLargestSession) {
    error = "it is larger than a session can be";
  } else {
    bytes.emplace(static_cast<size_t>(seen.st_size), '\0');
    const ssize_t got = read(file, bytes->data(), bytes->size());
    // A file cut shorter since fstat gives fewer bytes than its size promised.
    if (got != static_cast<ssize_t>(bytes->size())) {
      error = got < 0 ? std::strerror(errno) : "it changed while it was read";
      bytes.reset();
    }
  }
  close(file);
  return bytes;
}

// The result of unlink is ignored, so removing an entry that is not there does nothing.
void Outbox::Remove(const std::string& name) const { unlink(PathOf(name).c_str()); }

}  // namespace platform::hall_client
