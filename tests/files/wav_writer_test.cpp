// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/wav_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/scratch_directory.h"

namespace platform::files {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test writes its files into a directory of its own, removed after it.
class WavWriterTest : public ::testing::Test {
 protected:
  // Compares the WAV writers' files byte for byte with files built here from a hand-made header
  // and little-endian samples. Stretch and Join make sound and silence, WavOf turns them into the
  // file expected, and AppendInPieces feeds them to a WavStream. Further tests look at the disk
  // space that silence takes, at a stream that is full, and at writes that fail. Files on disk are
  // read back after a close, and for full streams also before it.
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
  // After "fmt " come the chunk's length, 16, then format 1 for plain PCM and one channel, each
  // low byte first.
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0});
  for (uint8_t b : le32(rate)) h.push_back(b);
  for (uint8_t b : le32(byte_rate)) h.push_back(b);
  h.insert(h.end(), {align, 0, bits, 0, 'd', 'a', 't', 'a'});
  for (uint8_t b : le32(data_size)) h.push_back(b);
  return h;
}

// `count` samples of a sound that is never zero, or of silence.
std::vector<int16_t> Stretch(size_t count, bool sound) {
  std::vector<int16_t> samples(count, 0);
  for (size_t i = 0; sound && i < count; ++i) {
    // The size runs from 1 to 30000, so no sample is zero and all fit in 16 bits; the sign
    // alternates. The first three are 1, -7920 and 15839.
    samples[i] = static_cast<int16_t>((i % 2 ? -1 : 1) * static_cast<int>(1 + i * 7919 % 30000));
  }
  return samples;
}

using Stretches = std::vector<std::pair<size_t, bool>>;

std::vector<int16_t> Join(const Stretches& stretches) {
  std::vector<int16_t> samples;
  for (const auto& [count, sound] : stretches) {
    // The pattern starts anew in each stretch of sound.
    const std::vector<int16_t> stretch = Stretch(count, sound);
    samples.insert(samples.end(), stretch.begin(), stretch.end());
  }
  return samples;
}

// The file a stream should make of `samples`: its header, then each sample little-endian.
Bytes WavOf(const std::vector<int16_t>& samples, size_t count) {
  // The RIFF size leaves out the file's first eight bytes, so it is 44 - 8 = 36 more than the
  // data. Two bytes a sample at 48000 samples a second make the byte rate 96000.
  Bytes bytes = Header(static_cast<uint32_t>(36 + 2 * count), 48000, 96000, 2, 16, static_cast<uint32_t>(2 * count));
  for (size_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<uint8_t>(samples[i]));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8));
  }
  return bytes;
}

// Appends in pieces of an odd size, so that no piece starts or ends on a block's boundary.
WavStream::State AppendInPieces(WavStream& stream, const std::vector<int16_t>& samples) {
  // With no samples at all, the state the stream already has is returned.
  WavStream::State state = stream.state();
  // The loop does not stop when the stream is full, so a full stream is also given further pieces,
  // and the state returned is that of the last one.
  for (size_t at = 0; at < samples.size(); at += 999) {
    const size_t end = std::min(samples.size(), at + 999);
    state = stream.Append(std::vector<int16_t>(samples.begin() + at, samples.begin() + end));
  }
  return state;
}

TEST_F(WavWriterTest, SilenceLeftAsHolesReadsBackAsTheSamplesWhereverTheFileEnds) {
  struct Case {
    const char* name;
    Stretches stretches;
    size_t most_data_bytes;
    size_t samples_kept;
  };
  // The first two keep everything: 700 + 48000 + 3000 = 51700 samples, and 48700. The third has
  // room for 60001 bytes, so the odd byte holds no sample and the file ends 29300 samples into the
  // silence.
  const Case cases[] = {
      {"sound after a silence", {{700, true}, {48000, false}, {3000, true}}, WavStream::kMostDataBytes, 51700},
      {"closed in a silence", {{700, true}, {48000, false}}, WavStream::kMostDataBytes, 48700},
      {"full in a silence", {{700, true}, {48000, false}}, 2 * 30000 + 1, 30000},
  };
  for (const Case& c : cases) {
    const std::string path = TempPath("holes.wav");
    const std::vector<int16_t> samples = Join(c.stretches);
    const Bytes expected = WavOf(samples, c.samples_kept);
    WavStream stream(c.most_data_bytes);
    ASSERT_TRUE(stream.Open(path, 48000)) << c.name;
    const bool full = c.samples_kept < samples.size();
    ASSERT_EQ(AppendInPieces(stream, samples), full ? WavStream::State::Full : WavStream::State::Writing) << c.name;
    if (full) {
      EXPECT_EQ(krablo_test::ReadFileBytes(path), expected) << c.name << ": right once full, before the close";
    }
    ASSERT_TRUE(stream.Close()) << c.name;
    EXPECT_EQ(krablo_test::ReadFileBytes(path), expected) << c.name;
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // st_blocks counts units of 512 bytes. In the first case the file is 103444 bytes long, 96000
    // of them silence, and must take less than 51722 on disk. The directory's file system has to
    // support holes for this to hold.
    EXPECT_LT(status.st_blocks * 512, status.st_size / 2) << c.name << ": the silence takes no disk";
  }
}

// A write that fails just after a silence leaves the silence counted, the file as long as it says.
TEST_F(WavWriterTest, AWriteThatFailsAfterASilenceKeepsTheSilence) {
  const std::string path = TempPath("limit.wav");
  WavStream stream;
  ASSERT_TRUE(stream.Open(path, 48000));
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The silence ends on a block's boundary, the most the file may grow to.
  const size_t limit = 23 * static_cast<size_t>(status.st_blksize);
  const std::vector<int16_t> samples = Join({{700, true}, {(limit - 44) / 2 - 700, false}, {48000, true}});
  // The samples that fit below the limit after the 44-byte header. With blocks of 4096 bytes the
  // limit is 94208, which leaves room for 47082 samples, the last 46382 of them silent.
  const size_t before_the_limit = (limit - 44) / 2;
  ASSERT_EQ(stream.Append(std::vector<int16_t>(samples.begin(), samples.begin() + before_the_limit)),
            WavStream::State::Writing);
  rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit file_limit = old_limit;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  file_limit.rlim_cur = limit;
  // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with an
  // error instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &file_limit), 0);
  stream.Append(std::vector<int16_t>(samples.begin() + before_the_limit, samples.end()));
  const bool closed = stream.Close();
  // The limit and the signal's handling belong to the whole process, so both are put back before
  // the checks, whatever the outcome was.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(closed);
  EXPECT_EQ(stream.error(), "File too large");
  // None of the sound after the silence is kept, and the header counts just the samples before the
  // limit.
  EXPECT_EQ(krablo_test::ReadFileBytes(path), WavOf(samples, before_the_limit));
}

TEST_F(WavWriterTest, SixteenBitMonoIsLittleEndianAfterTheHeader) {
  const std::string path = TempPath("pcm16.wav");
  ASSERT_TRUE(WriteWav(path, {0, -2, 32767, -32768, 258}, 48000));
  Bytes expected = Header(36 + 10, 48000, 96000, 2, 16, 10);
  // Each pair is low byte first: -2 is 0xFFFE, written FE FF, and 258 is 0x0102, written 02 01.
  expected.insert(expected.end(), {0x00, 0x00, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x02, 0x01});
  EXPECT_EQ(krablo_test::ReadFileBytes(path), expected);
}

TEST_F(WavWriterTest, EightBitSamplesOfOddLengthArePaddedToAnEvenChunk) {
  const std::string path = TempPath("pcm8.wav");
  const uint8_t pcm[] = {0x80, 0x00, 0xFF};
  ASSERT_TRUE(WriteWav8(path, pcm, sizeof pcm, 22050));
  // The data size stays at the 3 real samples, while the RIFF size counts the padding byte too, 36
  // + 4.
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
  // Samples 4 and 5 still fit and 6 is dropped; the eleventh byte cannot hold half a sample.
  EXPECT_EQ(stream.Append({4, 5, 6}), WavStream::State::Full);
  Bytes expected = Header(36 + 10, 48000, 96000, 2, 16, 10);
  expected.insert(expected.end(), {1, 0, 2, 0, 3, 0, 4, 0, 5, 0});
  EXPECT_EQ(krablo_test::ReadFileBytes(path), expected) << "right once full, before the close";
  // Appending to a full stream changes nothing and is no failure, so the close still succeeds.
  EXPECT_EQ(stream.Append({7}), WavStream::State::Full);
  EXPECT_TRUE(stream.Close());
  EXPECT_EQ(krablo_test::ReadFileBytes(path), expected);
}

TEST_F(WavWriterTest, AFailedWriteSaysWhy) {
  WavStream stream;
  // /dev/full refuses every write for lack of space, so the open can fail here only if the header
  // reaches the device at once.
  EXPECT_FALSE(stream.Open("/dev/full", 48000));
  EXPECT_EQ(stream.state(), WavStream::State::Failed);
  EXPECT_EQ(stream.error(), "No space left on device");
  EXPECT_FALSE(stream.Close());
}

}  // namespace
}  // namespace platform::files
