// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes as a script line can hold them and as a message can show them: a line holds no
// control code, no blank inside a word and no comment sign, and a message must show what
// a script held though it is not all text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform::script {

// Any bytes as one word of printable ASCII: \\ for a backslash, "" for no bytes at all, and
// \xHH for every byte that is not printable ASCII or is a blank, '"' or the comment sign.
std::string EscapeWord(std::string_view bytes);
// EscapeWord's bytes back; nullopt for a word it cannot have written.
std::optional<std::string> UnescapeWord(std::string_view word);

// `text` as a message quotes it: UTF-8 letters as they are, a byte order mark as
// <byte order mark>, control codes as \t, \r, \n or \xHH, and a byte that is not part of
// a whole UTF-8 letter as \xHH.
std::string Readable(std::string_view text);

}  // namespace platform::script
