#include "platform/headless/wav_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/scratch_directory.h"

namespace platform::headless {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test writes its files into a directory of its own, removed after it.
class WavWriterTest : public ::testing::Test {
 protected:
  std::string TempPath(const std::string& name) const { return scratch_.File(name); }

 private:
  krablo_test::ScratchDirectory scratch_;
};

// The canonical 44-byte header, spelled out byte by byte.
Bytes Header(uint32_t riff_size, uint32_t rate, uint32_t byte_rate, uint8_t align, uint8_t bits,
             uint32_t data_size) {
  auto le32 = [](uint32_t v) {
    return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                 static_cast<uint8_t>(v >> 24)};
  };
  Bytes h = {'R', 'I', 'F', 'F'};
  for (uint8_t b : le32(riff_size)) h.push_back(b);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0});
  for (uint8_t b : le32(rate)) h.push_back(b);
  for (uint8_t b : le32(byte_rate)) h.push_back(b);
  h.insert(h.end(), {align, 0, bits, 0, 'd', 'a', 't', 'a'});
  for (uint8_t b : le32(data_size)) h.push_back(b);
  return h;
}

TEST_F(WavWriterTest, SixteenBitMonoIsLittleEndianAfterTheHeader) {
  const std::string path = TempPath("pcm16.wav");
  ASSERT_TRUE(WriteWav(path, {0, -2, 32767, -32768, 258}, 48000));
  Bytes expected = Header(36 + 10, 48000, 96000, 2, 16, 10);
  expected.insert(expected.end(), {0x00, 0x00, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x02, 0x01});
  EXPECT_EQ(krablo_test::ReadFileBytes(path), expected);
}

TEST_F(WavWriterTest, EightBitSamplesOfOddLengthArePaddedToAnEvenChunk) {
  const std::string path = TempPath("pcm8.wav");
  const uint8_t pcm[] = {0x80, 0x00, 0xFF};
  ASSERT_TRUE(WriteWav8(path, pcm, sizeof pcm, 22050));
  Bytes expected = Header(36 + 4, 22050, 22050, 1, 8, 3);
  expected.insert(expected.end(), {0x80, 0x00, 0xFF, 0x00});
  EXPECT_EQ(krablo_test::ReadFileBytes(path), expected);
}

TEST_F(WavWriterTest, NoSamplesMakeAHeaderOnly) {
  const std::string path = TempPath("empty.wav");
  ASSERT_TRUE(WriteWav(path, {}, 48000));
  EXPECT_EQ(krablo_test::ReadFileBytes(path), Header(36, 48000, 96000, 2, 16, 0));
}

TEST_F(WavWriterTest, RefusesWhatItCannotWrite) {
  const uint8_t pcm[] = {1, 2};
  EXPECT_FALSE(WriteWav(TempPath("no_such_dir/a.wav"), {1, 2}, 48000));
  EXPECT_FALSE(WriteWav8(TempPath("no_such_dir/b.wav"), pcm, 2, 22050));
  EXPECT_FALSE(WriteWav(TempPath("zero_rate.wav"), {1}, 0));
  EXPECT_FALSE(WriteWav8(TempPath("negative_rate.wav"), pcm, 2, -1));
}

TEST_F(WavWriterTest, AFullFileKeepsTheWholeSamplesThatFitAndARightHeader) {
  const std::string path = TempPath("full.wav");
  WavStream stream(11);  // room for five samples
  ASSERT_TRUE(stream.Open(path, 48000));
  EXPECT_EQ(stream.Append({1, 2, 3}), WavStream::State::Writing);
  EXPECT_EQ(stream.Append({4, 5, 6}), WavStream::State::Full);
  Bytes expected = Header(36 + 10, 48000, 96000, 2, 16, 10);
  expected.insert(expected.end(), {1, 0, 2, 0, 3, 0, 4, 0, 5, 0});
  EXPECT_EQ(krablo_test::ReadFileBytes(path), expected) << "right once full, before the close";
  EXPECT_EQ(stream.Append({7}), WavStream::State::Full);
  EXPECT_TRUE(stream.Close());
  EXPECT_EQ(krablo_test::ReadFileBytes(path), expected);
}

TEST_F(WavWriterTest, AFailedWriteSaysWhy) {
  WavStream stream;
  EXPECT_FALSE(stream.Open("/dev/full", 48000));
  EXPECT_EQ(stream.state(), WavStream::State::Failed);
  EXPECT_EQ(stream.error(), "No space left on device");
  EXPECT_FALSE(stream.Close());
}

}  // namespace
}  // namespace platform::headless
