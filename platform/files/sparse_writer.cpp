// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/sparse_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::files {
namespace {

// Each byte equals the one after it, and the first is zero.
bool AllZero(const uint8_t* bytes, size_t count) {
  return count == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

}  // namespace

void SparseWriter::Start(std::FILE* file, size_t offset) {
  struct stat status {};
  file_ = file;
  holes_ = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
  block_bytes_ = holes_ && status.st_blksize > 0 ? static_cast<size_t>(status.st_blksize) : 4096;
  offset_ = position_ = sure_end_ = offset;
  held_.clear();
}

// Whole blocks go on at once; the start of a block that is not yet whole waits for the rest.
bool SparseWriter::Write(const uint8_t* bytes, size_t count) {
  if (!holes_) return Put(bytes, count);
  if (!held_.empty() || offset_ % block_bytes_ != 0) {
    const size_t take = std::min(count, BlockEnd(offset_) - offset_ - held_.size());
    held_.insert(held_.end(), bytes, bytes + take);
    bytes += take;
    count -= take;
    if (offset_ + held_.size() < BlockEnd(offset_)) return true;
    if (!Commit(held_.data(), held_.size())) return false;
    held_.clear();
  }
  const size_t whole = count - count % block_bytes_;
  if (!Commit(bytes, whole)) return false;
  held_.assign(bytes + whole, bytes + count);
  return true;
}

bool SparseWriter::Finish() {
  if (!holes_) return true;
  if (!Commit(held_.data(), held_.size())) return false;
  held_.clear();
  if (position_ == offset_) return true;
  // The stream ends in a hole: only the file's length can say how long it is.
  if (std::fflush(file_) != 0 || ftruncate(fileno(file_), static_cast<off_t>(offset_)) != 0) return false;
  return SeekOverHole();
}

// The bytes that start at offset_, cut at block boundaries: runs of blocks with sound are
// written, runs of silent ones passed over.
bool SparseWriter::Commit(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const size_t first = std::min(count, BlockEnd(offset_) - offset_);
    const bool zero = AllZero(bytes, first);
    const size_t run = RunLength(bytes, count, first, zero);
    if (!zero && (!SeekOverHole() || !Put(bytes, run))) return false;
    offset_ += run;
    bytes += run;
    count -= run;
  }
  return true;
}

// How many of the bytes, from offset_, lie in blocks that are all zeros (`zero`) or are not,
// the first `known` of them known to.
size_t SparseWriter::RunLength(const uint8_t* bytes, size_t count, size_t known, bool zero) const {
  size_t length = known;
  while (length < count) {
    const size_t at = offset_ + length;
    const size_t chunk = std::min(count - length, BlockEnd(at) - at);
    if (AllZero(bytes + length, chunk) != zero) break;
    length += chunk;
  }
  return length;
}

// The seek writes out what stdio holds, so once it succeeds all before the hole's end is there.
bool SparseWriter::SeekOverHole() {
  if (position_ == offset_) return true;
  if (fseeko(file_, static_cast<off_t>(offset_), SEEK_SET) != 0) return false;
  position_ = sure_end_ = offset_;
  return true;
}

bool SparseWriter::Put(const uint8_t* bytes, size_t count) {
  const bool written = std::fwrite(bytes, 1, count, file_) == count;
  position_ += count;
  return written;
}

}  // namespace platform::files
