// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script_commands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/script/script.h"

namespace platform::script {
namespace {

using Kind = ScriptAction::Kind;

// All that an action carries, to compare one with another at a glance.
std::string Describe(const ScriptAction& action) {
  std::ostringstream out;
  out << "kind " << static_cast<int>(action.kind) << " at " << action.when << " key " << std::hex << action.key
      << " keystroke " << action.keystroke << std::dec << " point " << action.x << "," << action.y << " button "
      << action.button << (action.pressed ? " pressed" : " let go") << " seed " << action.seed;
  return out.str();
}

// The one action a script of `lines` gives; an empty action where it gives none or more.
ScriptAction ReadBack(const std::string& lines) {
  std::optional<ScriptError> error;
  // The newline ends the last line, so a case may pass one bare command or, like the AtCommand
  // case, two lines already joined. Streaming error->message below is no danger when there is no
  // error, as the text after an expectation is built only when it fails.
  const std::vector<ScriptAction> actions = ParseScript(lines + "\n", error);
  EXPECT_FALSE(error) << lines << ": " << error->message;
  EXPECT_EQ(actions.size(), 1u) << lines;
  // With a count other than one, actions[0] could be out of range, so a default action goes back
  // and the caller's comparison has something to work on.
  return actions.size() == 1 ? actions[0] : ScriptAction{};
}

// Fields that `set` leaves alone keep their defaults, so an expected action also says that, for
// example, a move carries no key and happens at time 0.
ScriptAction Action(Kind kind, void (*set)(ScriptAction&)) {
  ScriptAction action;
  action.kind = kind;
  set(action);
  return action;
}

TEST(ScriptCommands, EachLineARecordingWritesReadsBackAsItsAction) {
  const std::vector<std::pair<std::string, ScriptAction>> cases = {
      {SeedCommand(1573039), Action(Kind::Seed, [](ScriptAction& a) { a.seed = 1573039; })},
      {KeyCommand(0x1E, true), Action(Kind::KeyDown, [](ScriptAction& a) { a.key = 0x1E; })},
      {KeyCommand(kExtendedKey | 0x4B, false),
       Action(Kind::KeyUp, [](ScriptAction& a) { a.key = kExtendedKey | 0x4B; })},
      {KeystrokeCommand(0x13A9), Action(Kind::Keystroke, [](ScriptAction& a) { a.keystroke = 0x13A9; })},
      {KeystrokeCommand(0x0001), Action(Kind::Keystroke, [](ScriptAction& a) { a.keystroke = 0x0001; })},
      {MoveCommand(319, 0), Action(Kind::MouseMove, [](ScriptAction& a) { a.x = 319; })},
      {MoveCommand(0, 199), Action(Kind::MouseMove, [](ScriptAction& a) { a.y = 199; })},
      {ButtonCommand(0, true), Action(Kind::MouseButton, [](ScriptAction& a) { a.pressed = true; })},
      {ButtonCommand(1, false), Action(Kind::MouseButton, [](ScriptAction& a) { a.button = 1; })},
      {std::string(words::kClose), Action(Kind::Close, [](ScriptAction&) {})},
      {AtCommand(ClocksFromMs(1500)) + "\n" + std::string(words::kClose),
       Action(Kind::Close, [](ScriptAction& a) { a.when = ClocksFromMs(1500); })},
  };
  // Both sides are compared as text, so a failure prints each field of the two actions side by
  // side.
  for (const auto& [lines, expected] : cases) EXPECT_EQ(Describe(ReadBack(lines)), Describe(expected)) << lines;
}

TEST(ScriptCommands, EveryNamedKeyIsWrittenByItsName) {
  for (std::string_view name : KeyNames()) {
    // The dereference relies on KeyFromName knowing each name that KeyNames lists.
    const Key key = *KeyFromName(name);
    EXPECT_EQ(KeyCommand(key, true), "down " + std::string(name));
    EXPECT_EQ(ReadBack(KeyCommand(key, false)).key, key) << name;
  }
}

}  // namespace
}  // namespace platform::script
