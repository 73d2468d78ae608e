// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/sparse_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

namespace platform::files {
namespace {

// A pipe cannot hold a hole: its reader gets every zero.
TEST(SparseWriter, AStreamThatCannotSeekGetsItsZeros) {
  // Sends 12297 zeros and then a 7 through a SparseWriter into a pipe, and expects the same bytes
  // at the other end. Everything is written before anything is read, so the whole of it has to fit
  // in the pipe's buffer.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* file = fdopen(ends[1], "w");
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> bytes(3 * 4096 + 10, 0);
  bytes.back() = 7;
  SparseWriter writer;
  writer.Start(file, 0);
  EXPECT_TRUE(writer.Write(bytes.data(), bytes.size() - 1));
  EXPECT_TRUE(writer.Write(&bytes.back(), 1));
  EXPECT_TRUE(writer.Finish());
  // Closing the write end flushes the stream and lets the read loop meet its end; otherwise the
  // last read would wait.
  ASSERT_EQ(std::fclose(file), 0);
  std::vector<uint8_t> got;
  uint8_t chunk[4096];
  ssize_t length;
  while ((length = read(ends[0], chunk, sizeof chunk)) > 0) got.insert(got.end(), chunk, chunk + length);
  close(ends[0]);
  EXPECT_EQ(got, bytes);
}

}  // namespace
}  // namespace platform::files
