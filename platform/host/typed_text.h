// SPDX-License-Identifier: GPL-3.0-or-later
// Characters a host types, as the program's code page has them: printable ASCII as
// itself, the Czech letters in the Kamenický encoding that the game's font draws.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Malformed sequences are skipped.
std::u32string DecodeUtf8(std::string_view text);

// nullopt for characters the code page lacks and for control characters.
std::optional<uint8_t> DosCharacter(char32_t c);

// Text of the program's code page as UTF-8: what a host can type comes back as typed, any
// other byte (a control character, a letter no host types) as U+FFFD.
std::string Utf8FromDos(std::string_view text);

}  // namespace platform
