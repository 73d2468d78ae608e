// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/score_file.h"

#include <algorithm>
#include <cstring>

#include "common/levels.h"
#include "platform/dos.h"
#include "common/game_options.h"

NameField PlayerName;
ScoreTable HighScores{};
bool ScoreFileWithheld = false;

namespace {

template <size_t N>
constexpr std::array<uint8_t, N - 1> KeyFromText(const char (&text)[N]) {
  std::array<uint8_t, N - 1> key{};
  for (size_t i = 0; i + 1 < N; ++i) key[i] = static_cast<uint8_t>(text[i]);
  return key;
}

// The high bytes of a 16-bit Galois shift register (taps B400h), one step per byte.
constexpr std::array<uint8_t, kTableBytes> KeyFromShiftRegister(uint16_t state) {
  std::array<uint8_t, kTableBytes> key{};
  for (uint8_t& byte : key) {
    const bool out = (state & 1) != 0;
    state = static_cast<uint16_t>(state >> 1);
    if (out) state ^= 0xB400;
    byte = static_cast<uint8_t>(state >> 8);
  }
  return key;
}

}  // namespace

const uint8_t ScrambleStart = 0x4B;
const uint8_t ScrambleStep = 0x1D;
const std::array<uint8_t, 1 + kLongestName> NameKey = KeyFromText("Ten columns, twenty-four rows, no mercy!!");
const std::array<uint8_t, kTableBytes> TableKey = KeyFromShiftRegister(0x5EED);
const std::array<uint8_t, 1 + kLongestName> SwitchKey = KeyFromText("Hidden words stay hidden: type them well.");

NameField MakeName(std::string_view text) {
  NameField name;
  name.length = static_cast<uint8_t>(std::min<size_t>(text.size(), kLongestName));
  std::copy_n(text.begin(), name.length, name.chars.begin());
  return name;
}

void Scramble(uint8_t* buffer, const uint8_t* key, size_t count) {
  uint8_t r = ScrambleStart;
  for (size_t i = 0; i < count; ++i) {
    buffer[i] ^= static_cast<uint8_t>(r + key[i]);
    r = static_cast<uint8_t>(r + ScrambleStep);
  }
}

namespace {

constexpr const char* kTemporaryName = "KRABLO.$$$";
constexpr const char* kBadCopyName = "KRABLO.BAD";
constexpr const char* kWithheldNotice =
    "KRABLO.HST is not a score file and cannot be kept aside as KRABLO.BAD: the game leaves it as it is and "
    "saves nothing this time";

constexpr size_t kNameBytes = 1 + kLongestName;
constexpr size_t kNameOffset = 3;
constexpr size_t kTableOffset = kNameOffset + kNameBytes;
using FileImage = std::array<uint8_t, kScoreFileBytes>;

// Little-endian fields, one after another.
class Bytes {
 public:
  explicit Bytes(uint8_t* at) : at_(at) {}
  void Put(uint32_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) *at_++ = static_cast<uint8_t>(value >> (8 * i));
  }
  uint32_t Take(size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(*at_++) << (8 * i);
    return value;
  }
  void PutName(const NameField& name) {
    *at_++ = name.length;
    at_ = std::copy(name.chars.begin(), name.chars.end(), at_);
  }
  // A length past 40 would have text drawn from beyond the name.
  NameField TakeName() {
    NameField name;
    name.length = std::min(*at_++, kLongestName);
    std::copy_n(at_, kLongestName, name.chars.begin());
    at_ += kLongestName;
    return name;
  }

 private:
  uint8_t* at_;
};

void PutEntry(Bytes& out, const ScoreEntry& e) {
  out.PutName(e.Name);
  out.Put(static_cast<uint32_t>(e.Score), 4);
  out.Put(e.Level, 1);
  out.Put(e.Lines, 2);
  out.Put(e.CrushedCount, 2);
  out.Put(e.KeyPresses, 4);
}

ScoreEntry TakeEntry(Bytes& in) {
  ScoreEntry e;
  e.Name = in.TakeName();
  e.Score = static_cast<int32_t>(in.Take(4));
  e.Level = std::min(static_cast<uint8_t>(in.Take(1)), kHighestLevel);
  e.Lines = static_cast<uint16_t>(in.Take(2));
  e.CrushedCount = static_cast<uint16_t>(in.Take(2));
  e.KeyPresses = in.Take(4);
  return e;
}

FileImage MakeImage(uint8_t start_level, uint8_t start_height, uint8_t crush_mode, const NameField& name,
                    const ScoreTable& table) {
  FileImage image{start_level, start_height, crush_mode};
  Bytes out(image.data() + kNameOffset);
  out.PutName(name);
  for (const ScoreEntry& e : table) PutEntry(out, e);
  Scramble(image.data() + kNameOffset, NameKey.data(), kNameBytes);
  Scramble(image.data() + kTableOffset, TableKey.data(), kTableBytes);
  return image;
}

void ReadImage(FileImage image, uint8_t& start_level, uint8_t& start_height, uint8_t& crush_mode,
               NameField& name, ScoreTable& table) {
  Scramble(image.data() + kNameOffset, NameKey.data(), kNameBytes);
  Scramble(image.data() + kTableOffset, TableKey.data(), kTableBytes);
  start_level = std::min(image[0], kHighestStartLevel);
  start_height = std::min(image[1], kHighestStartHeight);
  crush_mode = image[2];
  Bytes in(image.data() + kNameOffset);
  name = in.TakeName();
  for (ScoreEntry& e : table) e = TakeEntry(in);
}

bool WriteThrough(platform::FileHandle file, const FileImage& image) {
  return platform::WriteFile(file, image.data(), image.size()) == image.size() && platform::CommitFile(file);
}

// Without room for a temporary file (a read-only directory holding a writable score file)
// the file can only be written where it lies.
bool WriteInPlace(const FileImage& image) {
  platform::FileHandle file = platform::OpenFile(kScoreFileName);
  if (file == platform::kNoFile) file = platform::CreateFile(kScoreFileName);
  if (file == platform::kNoFile) return false;
  const bool written = WriteThrough(file, image);
  platform::CloseFile(file);
  return written;
}

// The new file is whole on the disk before its name takes the old one's place, so a crash, a
// kill or a full disk leaves the old file or the new one. A score file that is read-only
// refuses the rename and stays as it is.
bool StoreImage(const FileImage& image) {
  const platform::FileHandle temporary = platform::CreateFile(kTemporaryName);
  if (temporary == platform::kNoFile) return WriteInPlace(image);
  const bool written = WriteThrough(temporary, image);
  platform::CloseFile(temporary);
  if (written && platform::RenameFile(kTemporaryName, kScoreFileName)) return true;
  platform::DeleteFile(kTemporaryName);
  return false;
}

// The file's whole image when it has exactly the size of one and the read delivers all of it.
bool ReadWholeImage(platform::FileHandle file, FileImage& image) {
  if (platform::FileSize(file) != static_cast<int64_t>(image.size())) return false;
  return platform::ReadFile(file, image.data(), image.size()) == image.size();
}

}  // namespace

void LoadScoreFile(uint8_t& start_level, uint8_t& start_height, uint8_t& crush_mode, NameField& name,
                   ScoreTable& table) {
  const platform::FolderHold hold;
  ScoreFileWithheld = false;
  const platform::FileHandle file = platform::OpenFile(kScoreFileName);
  if (file != platform::kNoFile) {
    FileImage image{};
    const bool whole = ReadWholeImage(file, image);
    platform::CloseFile(file);
    if (whole) {
      ReadImage(image, start_level, start_height, crush_mode, name, table);
      return;
    }
    // A file of another size may still be somebody's table: it is put aside, never overwritten.
    if (!platform::RenameFile(kScoreFileName, kBadCopyName)) {
      ScoreFileWithheld = true;
      platform::Notice(kWithheldNotice);
      return;
    }
  }
  const ScoreTable empty{};
  if (!StoreImage(MakeImage(0, 0, 0, NameField{}, empty))) return;
  start_level = 0;
  start_height = 0;
  crush_mode = 0;
  name = NameField{};
  table = empty;
}

void SaveScoreFile(uint8_t start_level, uint8_t start_height, uint8_t crush_mode, std::string_view name,
                   const ScoreTable& table) {
  const platform::FolderHold hold;
  if (ScoreFileWithheld) return;
  StoreImage(MakeImage(start_level, start_height, crush_mode, MakeName(name), table));
}

void SaveOverStoredTable(uint8_t start_level, uint8_t start_height, uint8_t crush_mode, std::string_view name,
                         ScoreTable& table) {
  const platform::FolderHold hold;
  if (platform::FileChangedSinceHold(kScoreFileName)) {
    uint8_t stored_level = 0, stored_height = 0, stored_crush_mode = 0;
    NameField stored_name;
    LoadScoreFile(stored_level, stored_height, stored_crush_mode, stored_name, table);
  }
  SaveScoreFile(start_level, start_height, crush_mode, name, table);
}
