// SPDX-License-Identifier: GPL-3.0-or-later
// The words a script is written in. The reader knows its commands by them and the recorder
// writes its lines with them, so that a recording always reads back as the run it was.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"

namespace platform::script {

namespace words {
inline constexpr std::string_view kSeed = "seed";
inline constexpr std::string_view kWords = "words";
inline constexpr std::string_view kWait = "wait";
inline constexpr std::string_view kAt = "at";
inline constexpr std::string_view kDown = "down";
inline constexpr std::string_view kUp = "up";
inline constexpr std::string_view kPress = "press";
inline constexpr std::string_view kType = "type";
inline constexpr std::string_view kKeystroke = "keystroke";
inline constexpr std::string_view kMove = "move";
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kMouseDown = "mousedown";
inline constexpr std::string_view kMouseUp = "mouseup";
inline constexpr std::string_view kShot = "shot";
inline constexpr std::string_view kDump = "dump";
inline constexpr std::string_view kClose = "close";
// The mouse's buttons by number: 0 left, 1 right.
inline constexpr std::string_view kButtons[] = {"left", "right"};
// All of a line from it on is a comment.
inline constexpr char kComment = '#';
}  // namespace words

// The lines a recording is written in, each the command that gives its action back.
std::string SeedCommand(uint32_t seed);
std::string WordsCommand(const std::vector<std::string>& command_line);
std::string AtCommand(Clocks when);
std::string KeyCommand(Key key, bool pressed);
std::string KeystrokeCommand(uint16_t keystroke);
std::string MoveCommand(int x, int y);
std::string ButtonCommand(int button, bool pressed);

}  // namespace platform::script
