// SPDX-License-Identifier: GPL-3.0-or-later
// A byte stream written to the end of a file where long silences cost nothing: in a regular
// file every whole block of zeros is passed over and left as a hole, which reads back as the
// zeros it stands for. Anything else (a device, a terminal) gets every byte written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace platform::files {

class SparseWriter {
 public:
  // The stream goes on from `offset`, where `file` is positioned, to the file's end.
  void Start(std::FILE* file, size_t offset);
  // False, with errno set, when the file refuses them.
  bool Write(const uint8_t* bytes, size_t count);
  // Writes what it still holds back and makes the file end where the stream does, a hole
  // included, leaving `file` positioned there; false, with errno set, when that fails.
  bool Finish();
  // Where the file surely holds all of the stream before: the end of the last hole passed over.
  size_t sure_end() const { return sure_end_; }

 private:
  bool Commit(const uint8_t* bytes, size_t count);
  size_t RunLength(const uint8_t* bytes, size_t count, size_t known, bool zero) const;
  bool SeekOverHole();
  bool Put(const uint8_t* bytes, size_t count);
  size_t BlockEnd(size_t at) const { return (at / block_bytes_ + 1) * block_bytes_; }

  std::FILE* file_ = nullptr;
  bool holes_ = false;
  size_t block_bytes_ = 4096;
  // Where the bytes held back start: everything before is written or left as a hole.
  size_t offset_ = 0;
  // Where the file is positioned: the end of what was written, before the hole that follows.
  size_t position_ = 0;
  size_t sure_end_ = 0;
  // The start of the block not yet whole, kept until it is known whether it is all zeros.
  std::vector<uint8_t> held_;
};

}  // namespace platform::files
