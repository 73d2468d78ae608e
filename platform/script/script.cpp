// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/close_signals.h"
#include "platform/pc.h"
#include "platform/program_options.h"
#include "platform/script/escaped_text.h"
#include "platform/script/script_commands.h"

namespace platform::script {
namespace {

// Turns script text into timed actions, one line at a time. ScriptReader::Peek reads a line when
// its queue is empty, ParseLine splits it and looks the command up in kCommands, and that row's
// handler appends actions through a Timeline. The Timeline refers to the reader's own queue, time
// and header flags, so what one line changes the next line sees. Actions are queued in time order,
// because handlers append at the script's time or later and then move it on. The first error stops
// the reading for good, and Next then gives nothing more.
constexpr Clocks kDefaultPress = ClocksFromMs(40);
constexpr const char* kPastTheLatestTime = "the script runs past a million seconds";

// What the script held, in a message.
std::string Quoted(std::string_view text) { return "'" + Readable(text) + "'"; }

// The blanks that part words, as the C locale's isspace knows them.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  for (size_t at = 0; at < line.size();) {
    if (IsBlank(line[at])) {
      ++at;
      continue;
    }
    const size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    words.emplace_back(line.substr(start, at - start));
  }
  return words;
}

// Takes a whole decimal number from -100000 to 100000. A tail, as in 12x, leaves end at the x and
// is refused; a number too large for long comes back from strtol as the type's limit and fails the
// range test.
std::optional<int> ParseInt(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < -100000 || value > 100000) return std::nullopt;
  return static_cast<int>(value);
}

// One line of the script, its comment taken off.
struct ScriptLine {
  std::vector<std::string> words;  // the command, then its arguments
  std::string_view rest;           // all after the command, outer blanks taken off
};

// Where a line's commands put their actions, and the script's time, which they move on.
struct Timeline {
  std::deque<ScriptAction>& actions;
  Clocks& time;
  bool& commands_before;  // some command came before this line's
  bool& header_over;      // some command but seed or words came before this line's

  ScriptAction& Add(ScriptAction::Kind kind, Clocks when) {
    ScriptAction& action = actions.emplace_back();
    action.kind = kind;
    action.when = when;
    return action;
  }
  void AddKey(ScriptAction::Kind kind, Key key, Clocks when) { Add(kind, when).key = key; }

  void Press(Key key, Clocks hold, bool shift) {
    // Dereferenced without a test below, so the key table must keep the name LeftShift.
    const std::optional<Key> left_shift = KeyFromName("LeftShift");
    // Shift goes down before the key and up after it. For a shifted key at 100 ms held for 40 ms,
    // the queue gets shift down and key down at 100, then key up and shift up at 140, and the
    // script's time becomes 140.
    if (shift) AddKey(ScriptAction::Kind::KeyDown, *left_shift, time);
    AddKey(ScriptAction::Kind::KeyDown, key, time);
    AddKey(ScriptAction::Kind::KeyUp, key, time + hold);
    if (shift) AddKey(ScriptAction::Kind::KeyUp, *left_shift, time + hold);
    time += hold;
  }
};

std::optional<Clocks> TimeArgument(const std::string& word, std::string& message) {
  std::optional<Clocks> time = ParseTime(word);
  if (!time) message = "bad time " + Quoted(word);
  return time;
}

std::optional<Key> KeyArgument(const std::string& word, std::string& message) {
  std::optional<Key> key = KeyFromName(word);
  if (!key) message = "unknown key " + Quoted(word);
  return key;
}

// The commands: each reads its arguments into the timeline, or says what is wrong with them.

bool Wait(Timeline& timeline, const ScriptLine& line, std::string& message) {
  const std::optional<Clocks> time = TimeArgument(line.words[1], message);
  if (time) timeline.time += *time;
  return time.has_value();
}

bool At(Timeline& timeline, const ScriptLine& line, std::string& message) {
  const std::optional<Clocks> time = TimeArgument(line.words[1], message);
  if (!time) return false;
  // An equal time is accepted; an earlier one would put actions in the queue out of time order.
  if (*time < timeline.time) {
    message = Quoted("at " + line.words[1]) + " lies before the script's time";
    return false;
  }
  timeline.time = *time;
  return true;
}

// The kind is a template argument because a kCommands row holds a plain function pointer, which
// can carry no extra value.
template <ScriptAction::Kind kKind>
bool KeyChange(Timeline& timeline, const ScriptLine& line, std::string& message) {
  const std::optional<Key> key = KeyArgument(line.words[1], message);
  if (key) timeline.AddKey(kKind, *key, timeline.time);
  return key.has_value();
}

bool Press(Timeline& timeline, const ScriptLine& line, std::string& message) {
  const std::optional<Key> key = KeyArgument(line.words[1], message);
  if (!key) return false;
  std::optional<Clocks> hold = kDefaultPress;
  if (line.words.size() == 3 && !(hold = TimeArgument(line.words[2], message))) return false;
  timeline.Press(*key, *hold, false);
  return true;
}

// Typed text the BIOS cannot make from keys, as a desktop's layout types it.
bool Keystroke(Timeline& timeline, const ScriptLine& line, std::string& message) {
  const std::string& word = line.words[1];
  char* end = nullptr;
  const unsigned long value = std::strtoul(word.c_str(), &end, 16);
  // Four characters at most keep the value within 16 bits, so the cast below loses nothing: 1E61
  // gives 0x1E61. Signs are refused here because strtoul would take them.
  if (word.empty() || word.size() > 4 || *end != '\0' || word.find_first_of("+-") != std::string::npos) {
    message = "a keystroke is four hex digits, scan code then character";
    return false;
  }
  timeline.Add(ScriptAction::Kind::Keystroke, timeline.time).keystroke = static_cast<uint16_t>(value);
  return true;
}

bool Type(Timeline& timeline, const ScriptLine& line, std::string& message) {
  // Each character, inner blanks included, takes 40 ms, so Hello moves the time on by 200 ms. The
  // whole length is tested first, before a key is queued.
  if (timeline.time + line.rest.size() * kDefaultPress > kLatestTime) {
    message = kPastTheLatestTime;
    return false;
  }
  for (char c : line.rest) {
    const std::optional<KeyStroke> stroke = KeyForCharacter(c);
    if (!stroke) {
      // Keys queued for the characters before this one stay in the queue, but the error keeps Peek
      // from giving them out.
      message = "cannot type the character " + Quoted(std::string(1, c));
      return false;
    }
    timeline.Press(stroke->key, kDefaultPress, stroke->shift);
  }
  return true;
}

bool Move(Timeline& timeline, const ScriptLine& line, std::string& message) {
  const std::optional<int> x = ParseInt(line.words[1]), y = ParseInt(line.words[2]);
  if (!x || !y || *x < 0 || *x >= kMode13Width || *y < 0 || *y >= kMode13Height) {
    message = "the point must lie on the 320 x 200 screen";
    return false;
  }
  ScriptAction& action = timeline.Add(ScriptAction::Kind::MouseMove, timeline.time);
  action.x = *x;
  action.y = *y;
  return true;
}

// The button a click, mousedown or mouseup names: 0 left (also when none is named), 1 right.
std::optional<int> ButtonArgument(const ScriptLine& line, std::string& message) {
  if (line.words.size() == 1) return 0;
  for (int button = 0; button < static_cast<int>(std::size(words::kButtons)); ++button) {
    if (line.words[1] == words::kButtons[button]) return button;
  }
  message = Quoted(line.words[0]) + " takes left or right";
  return std::nullopt;
}

void AddButton(Timeline& timeline, int button, bool pressed, Clocks when) {
  ScriptAction& action = timeline.Add(ScriptAction::Kind::MouseButton, when);
  action.button = button;
  action.pressed = pressed;
}

bool Click(Timeline& timeline, const ScriptLine& line, std::string& message) {
  const std::optional<int> button = ButtonArgument(line, message);
  if (!button) return false;
  AddButton(timeline, *button, true, timeline.time);
  AddButton(timeline, *button, false, timeline.time + kDefaultPress);
  timeline.time += kDefaultPress;
  return true;
}

template <bool kPressed>
bool ButtonChange(Timeline& timeline, const ScriptLine& line, std::string& message) {
  const std::optional<int> button = ButtonArgument(line, message);
  if (button) AddButton(timeline, *button, kPressed, timeline.time);
  return button.has_value();
}

// A recording starts with the seed it was played with, before anything happens.
bool Seed(Timeline& timeline, const ScriptLine& line, std::string& message) {
  const std::string& word = line.words[1];
  char* end = nullptr;
  const unsigned long seed = std::strtoul(word.c_str(), &end, 10);
  // strtoul would accept a minus sign and wrap the value round, so the sign is refused by hand.
  if (word.empty() || word[0] == '-' || *end != '\0' || word.size() > 10 || seed >= kBiosTicksPerDay) {
    message = "the seed must be a tick count of the day, 0 to " + std::to_string(kBiosTicksPerDay - 1);
    return false;
  }
  // An earlier seed or words line counts as well, so a second seed is refused. Blank and comment
  // lines do not count.
  if (timeline.commands_before) {
    message = "'seed' comes before every other command";
    return false;
  }
  timeline.Add(ScriptAction::Kind::Seed, 0).seed = static_cast<uint32_t>(seed);
  return true;
}

// The game's command line a recording was played with, after its seed and before its input.
bool GameWords(Timeline& timeline, const ScriptLine& line, std::string& message) {
  // Only words and seed leave header_over unset, so a words line may follow a seed line or another
  // words line.
  if (timeline.header_over) {
    message = "'words' comes before every other command but 'seed'";
    return false;
  }
  std::vector<std::string> command_line;
  for (size_t i = 1; i < line.words.size(); ++i) {
    std::optional<std::string> word = UnescapeWord(line.words[i]);
    if (!word) {
      message = "bad escape in " + Quoted(line.words[i]) + ": a backslash comes before a backslash or xHH";
      return false;
    }
    command_line.push_back(std::move(*word));
  }
  // Time 0 keeps the queue in order: only seed and words lines can have come before, and neither
  // moves the time.
  timeline.Add(ScriptAction::Kind::Words, 0).words = std::move(command_line);
  return true;
}

template <ScriptAction::Kind kKind>
bool SaveScreen(Timeline& timeline, const ScriptLine& line, std::string&) {
  timeline.Add(kKind, timeline.time).file = line.words[1];
  return true;
}

bool Close(Timeline& timeline, const ScriptLine&, std::string&) {
  timeline.Add(ScriptAction::Kind::Close, timeline.time);
  return true;
}

// One row ties a command's name to its argument count, help and handler. ParseLine checks the
// count before it calls parse, so a handler may index words up to fewest without a test; one that
// reads further must look at words.size() itself, as Press does.
struct ScriptCommand {
  std::string_view name;
  std::string_view arguments;  // their names, for the help and the message on a wrong count
  size_t fewest, most;         // how many words of arguments it takes
  std::string_view help;
  bool (*parse)(Timeline& timeline, const ScriptLine& line, std::string& message);
};

constexpr size_t kAnyCount = SIZE_MAX;

constexpr ScriptCommand kCommands[] = {
    {words::kSeed, "N", 1, 1, "power on with the time of day N, in place of --seed (first line only)", &Seed},
    {words::kWords, "[WORD...]", 0, kAnyCount, "the game's words, in place of those after -- (escaped as recorded)",
     &GameWords},
    {words::kWait, "TIME", 1, 1, "let the machine run for TIME", &Wait},
    {words::kAt, "TIME", 1, 1, "let it run until machine time TIME", &At},
    {words::kDown, "KEY", 1, 1, "press a physical key and hold it (the keyboard repeats it)",
     &KeyChange<ScriptAction::Kind::KeyDown>},
    {words::kUp, "KEY", 1, 1, "release it", &KeyChange<ScriptAction::Kind::KeyUp>},
    {words::kPress, "KEY [TIME]", 1, 2, "down, then up after TIME (default 40ms)", &Press},
    {words::kType, "TEXT", 1, kAnyCount, "press the keys that type TEXT (US layout), 40ms each", &Type},
    {words::kKeystroke, "HEX", 1, 1, "put keystroke HEX (scan code, character) in the BIOS buffer", &Keystroke},
    {words::kMove, "X Y", 2, 2, "put the mouse pointer over screen pixel (X, Y) of 320 x 200", &Move},
    {words::kClick, "[left|right]", 0, 1, "press and release a mouse button (default left), 40ms", &Click},
    {words::kMouseDown, "[left|right]", 0, 1, "press a mouse button and hold it", &ButtonChange<true>},
    {words::kMouseUp, "[left|right]", 0, 1, "release it", &ButtonChange<false>},
    {words::kShot, "FILE", 1, 1, "save what the display shows now as PNG", &SaveScreen<ScriptAction::Kind::Shot>},
    {words::kDump, "FILE", 1, 1, "save the frame-buffer bytes, then the DAC bytes",
     &SaveScreen<ScriptAction::Kind::Dump>},
    {words::kClose, "", 0, 0, "the user closes the window", &Close},
};

const ScriptCommand* FindCommand(std::string_view name) {
  for (const ScriptCommand& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

// rest points into raw, so the result must not outlive it. For a type line with a, two blanks, b
// and then a comment, words holds type, a and b, while rest keeps both inner blanks for Type to
// press.
ScriptLine SplitLine(const std::string& raw) {
  const std::string_view text = std::string_view(raw).substr(0, raw.find(words::kComment));
  ScriptLine line{Words(text), {}};
  if (line.words.empty()) return line;
  const size_t start = text.find(line.words[0]) + line.words[0].size();
  const size_t first = text.find_first_not_of(" \t", start);
  const size_t last = text.find_last_not_of(" \t\r");
  // A lone command that ends in CR leaves first one past last, so the length comes to 0: for close
  // and a CR, first is 5 and last is 4.
  if (first != std::string_view::npos) line.rest = text.substr(first, last - first + 1);
  return line;
}

bool ParseLine(Timeline& timeline, const std::string& raw, std::string& message) {
  const ScriptLine line = SplitLine(raw);
  if (line.words.empty()) return true;
  const ScriptCommand* command = FindCommand(line.words[0]);
  if (command == nullptr) {
    message = "unknown command " + Quoted(line.words[0]);
    return false;
  }
  const size_t count = line.words.size() - 1;
  if (count < command->fewest || count > command->most) {
    message = Quoted(line.words[0]) + " takes " +
              (command->arguments.empty() ? std::string("no arguments") : std::string(command->arguments));
    return false;
  }
  if (!command->parse(timeline, line, message)) return false;
  // Set after parse, so that Seed and GameWords see only what earlier lines did. After a seed line
  // alone, commands_before is true and header_over still false; after a first wait both are true.
  timeline.commands_before = true;
  timeline.header_over = timeline.header_over || (command->name != words::kSeed && command->name != words::kWords);
  if (timeline.time <= kLatestTime) return true;
  message = kPastTheLatestTime;
  return false;
}

}  // namespace

std::string ScriptCommandsHelp() {
  std::vector<HelpEntry> entries;
  for (const ScriptCommand& command : kCommands) {
    std::string left(command.name);
    if (!command.arguments.empty()) left += " " + std::string(command.arguments);
    entries.push_back({left, std::string(command.help)});
  }
  return HelpColumns(entries);
}

ScriptReader::ScriptReader(std::FILE* file) : file_(file), signals_at_start_(CloseSignalsCaught()) {}

// Reads on until a line yields an action, since a wait or a blank line queues none while a type
// line can queue many. While the queue holds actions no line is read, so repeated calls return the
// same action, and the pointer holds until Next takes it.
const ScriptAction* ScriptReader::Peek() {
  std::string line;
  // A close signal ends the script as the end of its file does, however many lines are left.
  while (pending_.empty() && !error_ && CloseSignalsCaught() == signals_at_start_ && ReadLine(line)) {
    Timeline timeline{pending_, time_, commands_before_, header_over_};
    std::string message;
    if (!ParseLine(timeline, line, message)) Fail(message);
  }
  // The queue was empty before the bad line was read, so an error withholds only what that line
  // queued before it failed.
  return error_ || pending_.empty() ? nullptr : &pending_.front();
}

std::optional<ScriptAction> ScriptReader::Next() {
  if (Peek() == nullptr) return std::nullopt;
  ScriptAction action = std::move(pending_.front());
  pending_.pop_front();
  return action;
}

bool ScriptReader::ReadLine(std::string& line) {
  line.clear();
  if (file_ == nullptr) return false;
  // Counted before the read so that Fail names the line being read, and taken back below when
  // there is none.
  ++line_number_;
  // The reader alone reads its file: no lock for each character.
  int c = getc_unlocked(file_);
  if (c == EOF) {
    if (std::ferror(file_)) ReadFailed();
    else --line_number_;  // the script ended before it
    return false;
  }
  for (; c != EOF && c != '\n'; c = getc_unlocked(file_)) {
    // getc gives bytes as 0 to 255, so the bytes of UTF-8 letters pass, as do tab and the CR of a
    // CRLF line end; a NUL byte is refused.
    if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(c));
      Fail(std::string("the script is not text: it holds the control code ") + code);
      return false;
    }
    // Tested before the append: a line of 4096 characters passes and the 4097th is refused, which
    // bounds the memory that a line without an end can take.
    if (line.size() == kLongestScriptLine) {
      Fail("longer than " + std::to_string(kLongestScriptLine) + " characters");
      return false;
    }
    line += static_cast<char>(c);
  }
  // An end of file without an error still gives a last line that lacks its newline; after a read
  // error the part read so far is dropped.
  if (c == EOF && std::ferror(file_)) {
    ReadFailed();
    return false;
  }
  return true;
}

void ScriptReader::ReadFailed() {
  // A signal that closes the program came while the script was awaited: it ends there.
  if (errno == EINTR) return;
  Fail(std::string("cannot read the script: ") + std::strerror(errno));
}

std::vector<ScriptAction> ParseScript(std::string_view text, std::optional<ScriptError>& error) {
  std::vector<ScriptAction> actions;
  // fmemopen may refuse a size of zero, and an empty script has no actions anyway.
  if (text.empty()) return actions;
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (file == nullptr) {
    error = ScriptError{0, std::strerror(errno)};
    return actions;
  }
  ScriptReader reader(file);
  while (std::optional<ScriptAction> action = reader.Next()) actions.push_back(std::move(*action));
  std::fclose(file);
  error = reader.error();
  // Actions before the bad line were gathered already; they are dropped so that the caller does
  // not get part of a script.
  if (error) actions.clear();
  return actions;
}

}  // namespace platform::script
