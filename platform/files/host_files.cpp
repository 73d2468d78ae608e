// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::files {
namespace {

// Why a file that opened is still not one the host uses; empty when it is fine.
std::string RefusalOf(int fd, bool regular_only) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return Reason(errno);
  if (S_ISDIR(status.st_mode)) return Reason(EISDIR);
  if (!regular_only || S_ISREG(status.st_mode) || isatty(fd)) return "";
  return "not a regular file";
}

// `fd` is the file `path` names, by device and inode.
bool SameFile(int fd, const std::string& path) {
  struct stat opened {}, named {};
  return !path.empty() && fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The descriptor `open_flags` give, O_NONBLOCK taken off again once the file has been looked
// at; -1 with `error` when it cannot be opened or is refused.
int OpenChecked(const std::string& path, int open_flags, bool regular_only, std::string& error,
                const std::string& kept_apart = {}) {
  struct stat before {};
  const bool existed = stat(path.c_str(), &before) == 0;
  const int fd = open(path.c_str(), open_flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    // A FIFO without a reader: the program would wait in open() for one.
    error = errno == ENXIO ? "not a regular file" : Reason(errno);
    return -1;
  }
  error = RefusalOf(fd, regular_only);
  if (error.empty() && SameFile(fd, kept_apart)) {
    error = "it is " + kept_apart;
    if (!existed) unlink(path.c_str());  // made by this open: a name of a file not there before
  }
  if (error.empty() && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = Reason(errno);
  if (error.empty()) return fd;
  close(fd);
  return -1;
}

std::FILE* Opened(int fd, const char* mode, std::string& error) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) {
    error = Reason(errno);
    close(fd);
  }
  return file;
}

}  // namespace

std::string Reason(int error_number) { return std::strerror(error_number); }

std::FILE* OpenInput(const std::string& path, std::string& error) {
  return Opened(OpenChecked(path, O_RDONLY, true, error), "r", error);
}

std::FILE* OpenOutput(const std::string& path, bool regular_only, std::string& error, const std::string& kept_apart) {
  // Truncated only once it is known to be a file the host writes.
  std::FILE* file = Opened(OpenChecked(path, O_WRONLY | O_CREAT, regular_only, error, kept_apart), "w", error);
  if (file != nullptr && ftruncate(fileno(file), 0) != 0 && errno != EINVAL) {
    error = Reason(errno);
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* file = OpenOutput(path, true, error);
  if (file == nullptr) return false;
  const bool written =
      (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) && std::fflush(file) == 0;
  if (!written) error = Reason(errno);
  const int closing_error = std::fclose(file) == 0 ? 0 : errno;
  if (written && closing_error != 0) error = Reason(closing_error);
  return written && closing_error == 0;
}

std::optional<std::string> RegularFileBytes(const std::string& path) {
  std::error_code failure;
  if (!std::filesystem::is_regular_file(path, failure)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace platform::files
