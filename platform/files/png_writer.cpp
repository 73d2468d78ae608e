// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/png_writer.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/files/host_files.h"

namespace platform::files {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a PNG in memory and hands the finished bytes to WriteOutputFile, so encoding is over
// before the file is opened. Scanlines puts a filter byte before every row, ZlibStream compresses
// the result and adds a checksum of the uncompressed bytes, and ImageFile wraps that in chunks
// with their own CRCs. Inside Deflate, MatchFinder looks for earlier copies of the coming bytes
// and BitWriter packs the chosen symbols. Calls share nothing but constant tables.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The register starts as all ones and is inverted at the end, as PNG requires; no bytes at all
// give 0.
uint32_t Crc32(const uint8_t* data, size_t length) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Reducing at every byte keeps both sums below 65521, so neither overflows. `a` starts at 1: the
// single byte 97 makes both sums 98, giving 0x00620062.
uint32_t Adler32(const Bytes& data) {
  constexpr uint32_t kBase = 65521;
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % kBase;
    b = (b + a) % kBase;
  }
  return (b << 16) | a;
}

void AppendBigEndian(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Deflate's bits go least significant first; its Huffman codes most significant first.
class BitWriter {
 public:
  // `bits` must have nothing set above `count`, or it would spoil the bits that follow. At most 7
  // bits wait between calls, so the 13 extra bits of a long distance still fit the accumulator.
  void Put(uint32_t bits, int count) {
    accumulator_ |= bits << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<uint8_t>(accumulator_));
      accumulator_ >>= 8;
      filled_ -= 8;
    }
  }
  // Put sends the lowest bit first, so the code is mirrored: 0000001 in 7 bits goes in as 1000000.
  void PutCode(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
    Put(reversed, length);
  }
  // Pads the last byte with zero bits and moves the buffer out, so it is the last call on a
  // writer.
  Bytes Finish() {
    if (filled_ > 0) out_.push_back(static_cast<uint8_t>(accumulator_));
    filled_ = 0;
    accumulator_ = 0;
    return std::move(out_);
  }

 private:
  Bytes out_;
  uint32_t accumulator_ = 0;
  int filled_ = 0;
};

// Entry i is the shortest length of symbol 257 + i; the extra bits count up from it. 258 has an
// entry of its own, with no extra bits.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,
                                                  15, 17, 19, 23, 27, 31, 35, 43,  51,  59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

template <size_t N>
size_t BucketOf(const std::array<uint16_t, N>& base, int value) {
  // The last base not above `value`: length 20 stops at 23, index 13, and so gives 12, whose base
  // is 19. A value below the first base would wrap around.
  return static_cast<size_t>(std::upper_bound(base.begin(), base.end(), value) - base.begin()) - 1;
}

// The fixed Huffman code of a literal/length symbol.
void PutSymbol(BitWriter& bits, int symbol) {
  // The ranges have different code lengths: literal 65 becomes 0x71 in 8 bits, literal 200 becomes
  // 0x1C8 in 9, and the end mark 256 is seven zero bits.
  if (symbol < 144) {
    bits.PutCode(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.PutCode(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    bits.PutCode(symbol - 256, 7);
  } else {
    bits.PutCode(0xC0 + symbol - 280, 8);
  }
}

// The decoder expects this order. Length 20 at distance 100 is symbol 269 with extra 1 in 2 bits,
// then distance code 13 with extra 3 in 5 bits.
void PutMatch(BitWriter& bits, int length, int distance) {
  size_t l = BucketOf(kLengthBase, length);
  PutSymbol(bits, 257 + static_cast<int>(l));
  bits.Put(length - kLengthBase[l], kLengthExtra[l]);
  size_t d = BucketOf(kDistanceBase, distance);
  bits.PutCode(static_cast<uint32_t>(d), 5);
  bits.Put(distance - kDistanceBase[d], kDistanceExtra[d]);
}

// Greedy LZ77 over hash chains: enough to shrink screenshots of flat colour many times.
class MatchFinder {
 public:
  // The farthest distance deflate can express; it must stay a power of two, since positions are
  // masked with kWindow - 1.
  static constexpr int kWindow = 32768;
  static constexpr int kMinMatch = 3;
  static constexpr int kMaxMatch = 258;

  explicit MatchFinder(const Bytes& data) : data_(data), head_(kHashSize, -1), prev_(kWindow, -1) {}

  struct Match {
    int length = 0;
    int distance = 0;
  };

  // Call it before Insert(pos), or the position would find itself at distance 0. Candidates come
  // newest first and only a longer match replaces the best, so ties keep the nearer one.
  Match Longest(size_t pos) const {
    Match best;
    if (pos + kMinMatch > data_.size()) return best;
    const int limit = static_cast<int>(std::min<size_t>(kMaxMatch, data_.size() - pos));
    int32_t candidate = head_[Hash(pos)];
    for (int chain = 0; chain < kMaxChain && candidate >= 0; ++chain) {
      const int distance = static_cast<int>(pos) - candidate;
      if (distance > kWindow) break;
      // The copy may run on past `pos` into bytes it produces itself: in a run of one colour,
      // distance 1 can cover up to 258 bytes.
      int length = 0;
      while (length < limit && data_[candidate + length] == data_[pos + length]) ++length;
      if (length > best.length) best = {length, distance};
      if (length == limit) break;
      const int32_t next = prev_[candidate & (kWindow - 1)];
      // Slots of prev_ are reused every 32,768 positions; following only older links keeps the
      // walk moving backwards.
      if (next >= candidate) break;
      candidate = next;
    }
    // Different bytes can share a hash, so a candidate may match fewer than three bytes, which
    // deflate cannot encode.
    if (best.length < kMinMatch) best = {};
    return best;
  }

  // The old head must be saved as this position's link before it is replaced. The last two
  // positions lack the three bytes to hash and are left out.
  void Insert(size_t pos) {
    if (pos + kMinMatch > data_.size()) return;
    const uint32_t h = Hash(pos);
    prev_[pos & (kWindow - 1)] = head_[h];
    head_[h] = static_cast<int32_t>(pos);
  }

 private:
  static constexpr int kHashBits = 15;
  static constexpr size_t kHashSize = size_t{1} << kHashBits;
  static constexpr int kMaxChain = 48;

  uint32_t Hash(size_t pos) const {
    const uint32_t v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
    // The top 15 bits of the product index head_. Collisions cost only time, as Longest compares
    // the bytes themselves.
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  // Not a copy: the data must outlive the finder and stay unchanged.
  const Bytes& data_;
  std::vector<int32_t> head_;
  std::vector<int32_t> prev_;
};

// One final block with the fixed codes.
Bytes Deflate(const Bytes& data) {
  BitWriter bits;
  bits.Put(1, 1);  // BFINAL
  bits.Put(1, 2);  // BTYPE 01: fixed Huffman codes
  MatchFinder finder(data);
  size_t pos = 0;
  // Ten equal bytes become one literal, then a match of length 9 at distance 1.
  while (pos < data.size()) {
    const MatchFinder::Match match = finder.Longest(pos);
    const size_t step = match.length > 0 ? static_cast<size_t>(match.length) : 1;
    if (match.length > 0) {
      PutMatch(bits, match.length, match.distance);
    } else {
      PutSymbol(bits, data[pos]);
    }
    // Positions inside a match are inserted too, so that later matches can start there.
    for (size_t i = 0; i < step; ++i) finder.Insert(pos + i);
    pos += step;
  }
  // The end mark is needed even when there is no data.
  PutSymbol(bits, 256);
  return bits.Finish();
}

Bytes ZlibStream(const Bytes& data) {
  Bytes out = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
  Bytes deflated = Deflate(data);
  out.insert(out.end(), deflated.begin(), deflated.end());
  // The checksum covers the data before compression, not the deflated bytes.
  AppendBigEndian(out, Adler32(data));
  return out;
}

void AppendChunk(Bytes& file, const char (&type)[5], const Bytes& payload) {
  AppendBigEndian(file, static_cast<uint32_t>(payload.size()));
  // The CRC covers type and payload but not the length, so it starts here.
  const size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), payload.begin(), payload.end());
  AppendBigEndian(file, Crc32(file.data() + start, file.size() - start));
}

Bytes Header(int width, int height, uint8_t colour_type) {
  Bytes ihdr;
  AppendBigEndian(ihdr, static_cast<uint32_t>(width));
  AppendBigEndian(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, colour_type, 0, 0, 0});  // depth, type, deflate, filter, no interlace
  return ihdr;
}

// Every row starts with filter type 0: the bytes as they are.
Bytes Scanlines(const uint8_t* pixels, int height, size_t row_bytes) {
  Bytes raw;
  raw.reserve(static_cast<size_t>(height) * (row_bytes + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const uint8_t* row = pixels + static_cast<size_t>(y) * row_bytes;
    raw.insert(raw.end(), row, row + row_bytes);
  }
  return raw;
}

bool WriteFile(const std::string& path, const Bytes& bytes, std::string* reason) {
  std::string error;
  if (WriteOutputFile(path, bytes, error)) return true;
  if (reason != nullptr) *reason = error;
  return false;
}

Bytes ImageFile(const Bytes& ihdr, const Bytes& before_data, const Bytes& raw) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(file, "IHDR", ihdr);
  // These are complete chunks already; a palette and its transparency must come before IDAT.
  file.insert(file.end(), before_data.begin(), before_data.end());
  AppendChunk(file, "IDAT", ZlibStream(raw));
  AppendChunk(file, "IEND", {});
  return file;
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image) {
  // Scanlines trusts the dimensions, so a buffer of any other size is turned away before it is
  // read.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
    return {};
  }
  const Bytes raw = Scanlines(image.rgb.data(), image.height, static_cast<size_t>(image.width) * 3);
  return ImageFile(Header(image.width, image.height, 2), {}, raw);
}

bool WritePng(const std::string& path, const RgbImage& image, std::string* reason) {
  const Bytes file = EncodePng(image);
  return !file.empty() && WriteFile(path, file, reason);
}

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* palette_rgb8, int transparent_index, std::string* reason) {
  // Only the numbers can be checked: the caller must supply width * height indices and 768 palette
  // bytes.
  if (width <= 0 || height <= 0 || transparent_index > 255) return false;
  Bytes palette_chunks;
  AppendChunk(palette_chunks, "PLTE", Bytes(palette_rgb8, palette_rgb8 + 256 * 3));
  if (transparent_index >= 0) {
    // Entries past the end of tRNS are opaque, so it stops at the clear one.
    Bytes alpha(static_cast<size_t>(transparent_index) + 1, 0xFF);
    // Index 3 gives the alphas 255, 255, 255, 0.
    alpha.back() = 0;
    AppendChunk(palette_chunks, "tRNS", alpha);
  }
  const Bytes raw = Scanlines(indices, height, static_cast<size_t>(width));
  return WriteFile(path, ImageFile(Header(width, height, 3), palette_chunks, raw), reason);
}

}  // namespace platform::files
