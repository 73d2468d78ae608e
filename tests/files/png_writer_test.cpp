// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/video.h"

#include "tests/support/headless_run.h"
#include "tests/support/scratch_directory.h"

namespace platform::files {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks the PNG writers by reading their files back with a small decoder written here, so that a
// fault in the writer is not hidden by sharing its code. Decode walks the chunks, checks each CRC,
// joins the IDAT data, inflates it and checks the Adler-32 of the result. Unfilter then takes the
// filter byte off each row, and the tests compare the bytes left with the picture they wrote.
uint32_t BigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint32_t BitwiseCrc32(const uint8_t* data, size_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // Goes bit by bit without a table. The mask 0u - (crc & 1) is all ones when the bit shifted
    // out is 1 and zero otherwise, so the polynomial is mixed in only then.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// An inflater for the two block types a simple encoder writes: stored and fixed Huffman.
class Inflater {
 public:
  explicit Inflater(const Bytes& in) : in_(in) {}

  // Appends the contents of block after block to `out` until one is marked as the last. False
  // means a bad or cut-off stream; `out` may then hold part of the data, and consumed() still
  // gives 0.
  bool Run(Bytes& out) {
    bool last = false;
    while (!last) {
      last = Bits(1) == 1;
      const uint32_t type = Bits(2);
      if (type == 0) {
        if (!Stored(out)) return false;
      } else if (type == 1) {
        if (!Fixed(out)) return false;
      } else {
        return false;
      }
      // Stored does not look at overrun_ itself, so a stored block cut short is caught here.
      if (overrun_) return false;
    }
    // A byte used in part counts as used: a stream of 17 bits takes (17 + 7) / 8 = 3 bytes.
    consumed_ = (bit_ + 7) / 8;
    return true;
  }
  size_t consumed() const { return consumed_; }

 private:
  // Takes bits from the low end of each byte, the first one read becoming the lowest of the value.
  // Reading past the end returns 0 and sets overrun_, which stays set, so callers may check it
  // later. A count of 0 reads nothing and gives 0, as lengths and distances without extra bits
  // need.
  uint32_t Bits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit_) {
      if (bit_ / 8 >= in_.size()) {
        overrun_ = true;
        return 0;
      }
      value |= ((in_[bit_ / 8] >> (bit_ % 8)) & 1u) << i;
    }
    return value;
  }
  uint32_t Code(int count) {  // Huffman codes arrive most significant bit first
    uint32_t code = 0;
    for (int i = 0; i < count; ++i) code = code << 1 | Bits(1);
    return code;
  }
  // The fixed codes are 7, 8 or 9 bits long, so the code grows a bit at a time until its value
  // falls in a range of that length. Seven bits up to 23 are symbols 256 to 279; eight bits from
  // 48 are literals 0 to 143, and from 192 symbols 280 to 287. The rest are nine bits, 400 to 511,
  // for literals 144 to 255. For example, 0011000 is 24, too large for seven bits; a further 0
  // makes it 48, literal 0.
  int LiteralLength() {
    uint32_t code = Code(7);
    if (code <= 23) return 256 + static_cast<int>(code);
    code = code << 1 | Bits(1);
    if (code >= 48 && code <= 191) return static_cast<int>(code) - 48;
    if (code >= 192 && code <= 199) return 280 + static_cast<int>(code) - 192;
    code = code << 1 | Bits(1);
    return 144 + static_cast<int>(code) - 400;
  }
  bool Stored(Bytes& out) {
    // A stored block's length starts on a whole byte, so the rest of the current one is skipped:
    // bit 3 moves to bit 8, while bit 8 stays.
    bit_ = (bit_ + 7) / 8 * 8;
    const uint32_t length = Bits(16);
    // The length is followed by its complement, and the two differ in all 16 bits when both are
    // intact.
    if ((Bits(16) ^ length) != 0xFFFF) return false;
    for (uint32_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(Bits(8)));
    return true;
  }
  bool Fixed(Bytes& out) {
    static constexpr int kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kDistanceBase[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                            33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    for (;;) {
      const int symbol = LiteralLength();
      if (overrun_) return false;
      if (symbol < 256) {
        out.push_back(static_cast<uint8_t>(symbol));
        continue;
      }
      if (symbol == 256) return true;
      const int l = symbol - 257;
      // Symbols 286 and 287 have codes but no length, and would index past the 29 entries of
      // kLengthBase.
      if (l >= 29) return false;
      // From l = 8 on, each group of four symbols has one more extra bit than the group before.
      // Symbol 269 gives l = 12: base 19 and two extra bits, so lengths 19 to 22. The last, l =
      // 28, is exactly 258 and has none.
      const int length_extra = l < 8 || l == 28 ? 0 : (l - 4) / 4;
      const int length = kLengthBase[l] + static_cast<int>(Bits(length_extra));
      const int d = static_cast<int>(Code(5));
      if (d >= 30) return false;
      // Here the groups are pairs: d = 10 has base 33 and four extra bits, so distances 33 to 48.
      const int distance_extra = d < 4 ? 0 : (d - 2) / 2;
      const size_t distance = static_cast<size_t>(kDistanceBase[d]) + Bits(distance_extra);
      // A match may reach back into earlier blocks, since `out` holds them all, but not to before
      // the first byte or beyond the 32768-byte window.
      if (distance > out.size() || distance > 32768) return false;
      // Copies one byte at a time because a match may overlap what it writes: distance 1 and
      // length 5 repeat the last byte five times.
      for (int i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    }
  }

  const Bytes& in_;
  size_t bit_ = 0;
  size_t consumed_ = 0;
  bool overrun_ = false;
};

struct Png {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colour_type = 0;
  std::map<std::string, Bytes> chunks;  // every chunk but IDAT, by type
  // The type of every chunk as it stands in the file, IDAT and repeated types included.
  std::vector<std::string> order;
  Bytes raw;                            // the inflated scanlines, filter bytes included
};

// Reads the file the way a strict decoder would, failing the test on any fault.
::testing::AssertionResult Decode(const std::string& path, Png& png) {
  const Bytes file = krablo_test::ReadFileBytes(path);
  const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) {
    return ::testing::AssertionFailure() << "no PNG signature";
  }
  Bytes idat;
  size_t pos = 8;
  // Twelve bytes, for the length, type and CRC, are the least a chunk can take. A shorter tail
  // ends the loop and fails the check on `pos` below.
  while (pos + 12 <= file.size()) {
    const uint32_t length = BigEndian(&file[pos]);
    if (pos + 12 + length > file.size()) return ::testing::AssertionFailure() << "chunk overruns the file";
    const std::string type(file.begin() + pos + 4, file.begin() + pos + 8);
    const uint8_t* data = &file[pos + 8];
    // The CRC covers the type and the data but not the length field, hence the start at pos + 4
    // and the four bytes more.
    if (BitwiseCrc32(&file[pos + 4], length + 4) != BigEndian(data + length)) {
      return ::testing::AssertionFailure() << "bad CRC in " << type;
    }
    png.order.push_back(type);
    if (type == "IDAT") {
      idat.insert(idat.end(), data, data + length);
    } else {
      png.chunks[type] = Bytes(data, data + length);
    }
    pos += 12 + length;
  }
  if (pos != file.size() || png.order.empty() || png.order.front() != "IHDR" || png.order.back() != "IEND") {
    return ::testing::AssertionFailure() << "chunks are not IHDR ... IEND filling the file";
  }
  const Bytes& ihdr = png.chunks["IHDR"];
  if (ihdr.size() != 13) return ::testing::AssertionFailure() << "IHDR is " << ihdr.size() << " bytes";
  png.width = BigEndian(&ihdr[0]);
  png.height = BigEndian(&ihdr[4]);
  png.depth = ihdr[8];
  png.colour_type = ihdr[9];
  if (ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0) {
    return ::testing::AssertionFailure() << "unknown compression, filter or interlace method";
  }
  // Two header bytes and a four-byte checksum make six the least. The low four bits of the first
  // byte must be 8, for deflate, the two bytes read as one number must divide by 31, as 0x7801 =
  // 31 * 991 does, and bit 0x20 would announce a preset dictionary, which is refused.
  if (idat.size() < 6 || (idat[0] & 0x0F) != 8 || (idat[0] << 8 | idat[1]) % 31 != 0 || (idat[1] & 0x20)) {
    return ::testing::AssertionFailure() << "bad zlib header";
  }
  const Bytes deflated(idat.begin() + 2, idat.end());
  Inflater inflater(deflated);
  if (!inflater.Run(png.raw)) return ::testing::AssertionFailure() << "deflate stream does not inflate";
  // Exactly the four checksum bytes must follow the stream. This also keeps the read of the
  // Adler-32 below inside the buffer.
  if (inflater.consumed() + 4 != deflated.size()) return ::testing::AssertionFailure() << "stray bytes after the stream";
  uint32_t a = 1, b = 0;
  for (uint8_t byte : png.raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  if ((b << 16 | a) != BigEndian(&deflated[inflater.consumed()])) return ::testing::AssertionFailure() << "bad Adler-32";
  return ::testing::AssertionSuccess();
}

// The pixel bytes of an image whose rows all use filter 0.
::testing::AssertionResult Unfilter(const Png& png, size_t bytes_per_pixel, Bytes& pixels) {
  const size_t row = png.width * bytes_per_pixel;
  // Each row has one filter byte before its pixels: 37 by 23 pixels at three bytes need 23 * (111
  // + 1) = 2576 bytes. With the size settled here, the slices below cannot run past the end.
  if (png.raw.size() != png.height * (row + 1)) return ::testing::AssertionFailure() << "wrong amount of image data";
  for (size_t y = 0; y < png.height; ++y) {
    const auto start = png.raw.begin() + static_cast<std::ptrdiff_t>(y * (row + 1));
    if (*start != 0) return ::testing::AssertionFailure() << "row " << y << " uses filter " << int{*start};
    pixels.insert(pixels.end(), start + 1, start + 1 + static_cast<std::ptrdiff_t>(row));
  }
  return ::testing::AssertionSuccess();
}

// Each test writes its files into a directory of its own, removed after it.
class PngWriterTest : public ::testing::Test {
 protected:
  std::string TempPath(const std::string& name) const { return scratch_.File(name); }

 private:
  krablo_test::ScratchDirectory scratch_;
};

// Deterministic noise: nothing for the matcher to find.
Bytes Noise(size_t count, uint32_t seed) {
  Bytes out(count);
  for (uint8_t& byte : out) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return out;
}

RgbImage TextScreen() {
  Video video(8);
  video.Reset();
  for (int cell = 0; cell < 80 * 25; ++cell) {
    video.text_page()[cell * 2] = static_cast<uint8_t>(cell * 7);
    // The attributes run from 0x10 to 0x7F, so their top bit is never set.
    video.text_page()[cell * 2 + 1] = static_cast<uint8_t>(0x10 + cell % 0x70);
  }
  RgbImage image;
  RenderDisplay(video, image);
  return image;
}

TEST_F(PngWriterTest, RgbImagesComeBackPixelForPixel) {
  struct Case {
    const char* name;
    RgbImage image;
  };
  // From the smallest picture, through one with hardly a repeat and one that is all repeats, to a
  // drawn screen with both.
  Case cases[] = {{"one_pixel", {1, 1, {9, 200, 31}}},
                  {"noise", {37, 23, Noise(37 * 23 * 3, 1)}},
                  {"flat", {640, 100, Bytes(640 * 100 * 3, 0x55)}},
                  {"text_screen", TextScreen()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(c.name);
    ASSERT_TRUE(WritePng(path, c.image));
    Png png;
    ASSERT_TRUE(Decode(path, png));
    EXPECT_EQ(png.width, static_cast<uint32_t>(c.image.width));
    EXPECT_EQ(png.height, static_cast<uint32_t>(c.image.height));
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.colour_type, 2);
    EXPECT_EQ(png.chunks.count("PLTE"), 0u);
    Bytes pixels;
    ASSERT_TRUE(Unfilter(png, 3, pixels));
    EXPECT_TRUE(pixels == c.image.rgb);
  }
}

TEST_F(PngWriterTest, RepetitivePicturesCompress) {
  const std::string path = TempPath("compress");
  const RgbImage screen = TextScreen();
  ASSERT_TRUE(WritePng(path, screen));
  EXPECT_LT(krablo_test::ReadFileBytes(path).size(), screen.rgb.size() / 10);
  ASSERT_TRUE(WritePng(path, {640, 100, Bytes(640 * 100 * 3, 0x55)}));
  // The picture has 192000 bytes of pixels and a fixed code for a literal takes at least eight
  // bits, so only long matches can bring it below this.
  EXPECT_LT(krablo_test::ReadFileBytes(path).size(), 2000u);
}

TEST_F(PngWriterTest, PalettePicturesCarryTheirPaletteAndTransparency) {
  const int width = 50, height = 30;
  const Bytes indices = Noise(width * height, 7);
  const Bytes palette = Noise(256 * 3, 8);
  // No transparent colour, then the first, a middle and the last index of the palette.
  for (int transparent : {-1, 0, 17, 255}) {
    SCOPED_TRACE(transparent);
    const std::string path = TempPath("indexed");
    ASSERT_TRUE(WriteIndexedPng(path, width, height, indices.data(), palette.data(), transparent));
    Png png;
    ASSERT_TRUE(Decode(path, png));
    EXPECT_EQ(png.colour_type, 3);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.width, static_cast<uint32_t>(width));
    EXPECT_EQ(png.height, static_cast<uint32_t>(height));
    EXPECT_TRUE(png.chunks["PLTE"] == palette);
    const auto plte = std::find(png.order.begin(), png.order.end(), "PLTE");
    const auto idat = std::find(png.order.begin(), png.order.end(), "IDAT");
    // A decoder needs the palette before the pixels. A missing PLTE would give end() here and fail
    // as well.
    EXPECT_LT(plte, idat);
    if (transparent < 0) {
      EXPECT_EQ(png.chunks.count("tRNS"), 0u);
    } else {
      // tRNS holds an alpha for each index up to the transparent one, and the PNG standard takes
      // the later ones as opaque. For index 17 that is seventeen bytes of 0xFF and then a 0.
      Bytes alpha(static_cast<size_t>(transparent) + 1, 0xFF);
      alpha.back() = 0;
      EXPECT_TRUE(png.chunks["tRNS"] == alpha);
      EXPECT_LT(std::find(png.order.begin(), png.order.end(), "tRNS"), idat);
      EXPECT_GT(std::find(png.order.begin(), png.order.end(), "tRNS"), plte);
    }
    Bytes pixels;
    ASSERT_TRUE(Unfilter(png, 1, pixels));
    EXPECT_TRUE(pixels == indices);
  }
}

TEST_F(PngWriterTest, RefusesWhatItCannotWrite) {
  const Bytes palette(256 * 3, 0);
  const uint8_t pixel = 0;
  EXPECT_FALSE(WritePng(TempPath("no_such_dir/x.png"), {1, 1, {1, 2, 3}}));
  // Two by two pixels need 12 bytes of RGB, and only 3 are given.
  EXPECT_FALSE(WritePng(TempPath("short.png"), {2, 2, {1, 2, 3}}));
  EXPECT_FALSE(WritePng(TempPath("empty.png"), {0, 0, {}}));
  EXPECT_FALSE(WriteIndexedPng(TempPath("no_such_dir/x.png"), 1, 1, &pixel, palette.data(), -1));
  // Index 256 lies just past the last palette entry, 255.
  EXPECT_FALSE(WriteIndexedPng(TempPath("bad_clear.png"), 1, 1, &pixel, palette.data(), 256));
}

}  // namespace
}  // namespace platform::files
