#include "platform/headless/script.h"

#include <cstdlib>
#include <sstream>

#include "platform/pc.h"

namespace platform::headless {
namespace {

constexpr Clocks kDefaultPress = ClocksFromMs(40);

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::optional<int> ParseInt(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < -100000 || value > 100000) return std::nullopt;
  return static_cast<int>(value);
}

class Parser {
 public:
  bool Line(const std::string& raw, std::string& message);
  std::vector<ScriptAction> actions;

 private:
  bool LineCommand(const std::string& raw, std::string& message);
  void AddKey(ScriptAction::Kind kind, Key key, Clocks when) {
    ScriptAction action;
    action.kind = kind;
    action.key = key;
    action.when = when;
    actions.push_back(action);
  }
  void Press(Key key, Clocks hold, bool shift);
  bool Type(std::string_view text, std::string& message);

  Clocks time_ = 0;
};

void Parser::Press(Key key, Clocks hold, bool shift) {
  const std::optional<Key> left_shift = KeyFromName("LeftShift");
  if (shift) AddKey(ScriptAction::Kind::KeyDown, *left_shift, time_);
  AddKey(ScriptAction::Kind::KeyDown, key, time_);
  AddKey(ScriptAction::Kind::KeyUp, key, time_ + hold);
  if (shift) AddKey(ScriptAction::Kind::KeyUp, *left_shift, time_ + hold);
  time_ += hold;
}

bool Parser::Type(std::string_view text, std::string& message) {
  for (char c : text) {
    const std::optional<KeyStroke> stroke = KeyForCharacter(c);
    if (!stroke) {
      message = std::string("cannot type the character '") + c + "'";
      return false;
    }
    Press(stroke->key, kDefaultPress, stroke->shift);
  }
  return true;
}

bool Parser::Line(const std::string& raw, std::string& message) {
  if (!LineCommand(raw, message)) return false;
  if (time_ <= kLatestTime) return true;
  message = "the script runs past a million seconds";
  return false;
}

bool Parser::LineCommand(const std::string& raw, std::string& message) {
  const std::string line = raw.substr(0, raw.find('#'));
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return true;
  const std::string& command = w[0];
  auto need = [&](size_t low, size_t high) {
    if (w.size() - 1 >= low && w.size() - 1 <= high) return true;
    message = "wrong number of arguments for '" + command + "'";
    return false;
  };
  auto time_arg = [&](size_t i) {
    std::optional<Clocks> t = ParseTime(w[i]);
    if (!t) message = "bad time '" + w[i] + "'";
    return t;
  };
  auto key_arg = [&](size_t i) {
    std::optional<Key> key = KeyFromName(w[i]);
    if (!key) message = "unknown key '" + w[i] + "'";
    return key;
  };

  if (command == "wait" || command == "at") {
    if (!need(1, 1)) return false;
    const std::optional<Clocks> t = time_arg(1);
    if (!t) return false;
    if (command == "wait") {
      time_ += *t;
    } else if (*t < time_) {
      message = "'at " + w[1] + "' lies before the script's time";
      return false;
    } else {
      time_ = *t;
    }
    return true;
  }
  if (command == "down" || command == "up") {
    if (!need(1, 1)) return false;
    const std::optional<Key> key = key_arg(1);
    if (!key) return false;
    AddKey(command == "down" ? ScriptAction::Kind::KeyDown : ScriptAction::Kind::KeyUp, *key, time_);
    return true;
  }
  if (command == "press") {
    if (!need(1, 2)) return false;
    const std::optional<Key> key = key_arg(1);
    if (!key) return false;
    std::optional<Clocks> hold = kDefaultPress;
    if (w.size() == 3 && !(hold = time_arg(2))) return false;
    Press(*key, *hold, false);
    return true;
  }
  if (command == "type") {
    const size_t start = line.find("type") + 4;
    const size_t first = line.find_first_not_of(" \t", start);
    const size_t last = line.find_last_not_of(" \t\r");
    if (first == std::string::npos) {
      message = "nothing to type";
      return false;
    }
    return Type(std::string_view(line).substr(first, last - first + 1), message);
  }
  if (command == "move") {
    if (!need(2, 2)) return false;
    const std::optional<int> x = ParseInt(w[1]), y = ParseInt(w[2]);
    if (!x || !y || *x < 0 || *x >= kMode13Width || *y < 0 || *y >= kMode13Height) {
      message = "the point must lie on the 320 x 200 screen";
      return false;
    }
    ScriptAction action;
    action.kind = ScriptAction::Kind::MouseMove;
    action.x = *x, action.y = *y, action.when = time_;
    actions.push_back(action);
    return true;
  }
  if (command == "click") {
    if (!need(0, 1)) return false;
    if (w.size() == 2 && w[1] != "left" && w[1] != "right") {
      message = "click takes left or right";
      return false;
    }
    ScriptAction action;
    action.kind = ScriptAction::Kind::MouseButton;
    action.button = w.size() == 2 && w[1] == "right" ? 1 : 0;
    action.pressed = true;
    action.when = time_;
    actions.push_back(action);
    action.pressed = false;
    action.when = time_ + kDefaultPress;
    actions.push_back(action);
    time_ += kDefaultPress;
    return true;
  }
  if (command == "shot" || command == "dump") {
    if (!need(1, 1)) return false;
    ScriptAction action;
    action.kind = command == "shot" ? ScriptAction::Kind::Shot : ScriptAction::Kind::Dump;
    action.file = w[1];
    action.when = time_;
    actions.push_back(action);
    return true;
  }
  if (command == "close") {
    if (!need(0, 0)) return false;
    ScriptAction action;
    action.kind = ScriptAction::Kind::Close;
    action.when = time_;
    actions.push_back(action);
    return true;
  }
  message = "unknown command '" + command + "'";
  return false;
}

}  // namespace

std::optional<Clocks> ParseTime(std::string_view text) {
  size_t unit = text.find_first_not_of("0123456789.");
  if (unit == 0 || unit == std::string_view::npos) return std::nullopt;
  const std::string number(text.substr(0, unit));
  const std::string_view suffix = text.substr(unit);
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (*end != '\0' || value < 0) return std::nullopt;
  double clocks = 0;
  if (suffix == "ms") clocks = value * kPitHz / 1000.0;
  else if (suffix == "s") clocks = value * kPitHz;
  else if (suffix == "t") clocks = value * kBiosTickClocks;
  else return std::nullopt;
  if (!(clocks <= static_cast<double>(kLatestTime))) return std::nullopt;
  return static_cast<Clocks>(clocks + 0.5);
}

std::vector<ScriptAction> ParseScript(std::string_view text, std::optional<ScriptError>& error) {
  Parser parser;
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::string message;
    if (!parser.Line(line, message)) {
      error = ScriptError{number, message};
      return {};
    }
  }
  return parser.actions;
}

}  // namespace platform::headless
