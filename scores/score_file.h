// SPDX-License-Identifier: GPL-3.0-or-later
// The score file KRABLO.HST: the title screen's options, the player's name and the table of
// the eight best games, the name and the table scrambled, read at start-up and after every
// game, written after a game that enters the table and at exit.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Its name in the machine's file folder.
inline constexpr const char* kScoreFileName = "KRABLO.HST";

inline constexpr uint8_t kLongestName = 40;

// A name as files and records hold it: a length byte, then 40 character bytes of which the
// ones after the last character carry no meaning but are kept all the same.
struct NameField {
  uint8_t length = 0;
  std::array<char, kLongestName> chars{};

  std::string_view Text() const { return {chars.data(), length}; }
  bool operator==(const NameField&) const = default;
};
// The first 40 characters of `text`.
NameField MakeName(std::string_view text);

// One game on record.
struct ScoreEntry {
  NameField Name;
  int32_t Score = 0;
  uint8_t Level = 0;  // reached when the game ended, 0..9
  uint16_t Lines = 0;
  uint16_t CrushedCount = 0;
  uint32_t KeyPresses = 0;
  bool operator==(const ScoreEntry&) const = default;
};
inline constexpr size_t kEntryBytes = 54;

// Best first; an all-zero entry is an empty place.
inline constexpr size_t kTableRows = 8;
using ScoreTable = std::array<ScoreEntry, kTableRows>;
inline constexpr size_t kTableBytes = kTableRows * kEntryBytes;
inline constexpr size_t kScoreFileBytes = 3 + 1 + kLongestName + kTableBytes;

// The player's name as the title screen sets it and the next finished game takes it.
extern NameField PlayerName;
// The live table, loaded at start-up and updated after each game.
extern ScoreTable HighScores;

// The scrambler's constants: they decide which files can be read, so they never change.
extern const uint8_t ScrambleStart;
extern const uint8_t ScrambleStep;
extern const std::array<uint8_t, 1 + kLongestName> NameKey;
extern const std::array<uint8_t, kTableBytes> TableKey;
extern const std::array<uint8_t, 1 + kLongestName> SwitchKey;

// XORs the first `count` bytes of `buffer` with the key stream (r + key[i]) mod 256, r running
// from ScrambleStart by ScrambleStep; a second call with the same key gives them back.
void Scramble(uint8_t* buffer, const uint8_t* key, size_t count);

// Set by each load that finds a file which is no score file and cannot be put aside: the saves
// leave it alone until a load finds the file usable again.
extern bool ScoreFileWithheld;

// Each of the calls below holds the folder while it reads and writes (platform::FolderHold).

// Fills all five from the file. Where there is no usable file the defaults (level 0, height 0,
// CrushMode Off, no name, an empty table) take their place and are written as a fresh file; a
// file of the wrong size, or one whose read comes back short, is kept as KRABLO.BAD first, and
// where it cannot be, the five keep what they hold, the file is left as it is and the user is
// told once. Where no file can be written at all, the five keep what they hold. Out-of-range
// values read are brought into their ranges.
void LoadScoreFile(uint8_t& start_level, uint8_t& start_height, uint8_t& crush_mode, NameField& name,
                   ScoreTable& table);
// Writes the file whole or not at all: a reader finds the old file or the new one.
void SaveScoreFile(uint8_t start_level, uint8_t start_height, uint8_t crush_mode, std::string_view name,
                   const ScoreTable& table);
// The save at exit: the options and the name over the table as the file holds it now, which
// another program on the same folder may have changed since; `table` becomes that table.
void SaveOverStoredTable(uint8_t start_level, uint8_t start_height, uint8_t crush_mode, std::string_view name,
                         ScoreTable& table);
