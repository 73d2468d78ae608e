// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/recording.h"

#include <openssl/evp.h>

#include <cmath>
#include <stdexcept>

namespace hall {
namespace {

using platform::script::ScriptAction;

// Every field of an action, so that two actions give the same text only when they are the same
// input at the same machine time.
std::string ActionText(const ScriptAction& a) {
  std::string text = std::to_string(a.when) + ' ' + std::to_string(static_cast<int>(a.kind)) + ' ' +
                     std::to_string(a.key) + ' ' + std::to_string(a.x) + ' ' + std::to_string(a.y) + ' ' +
                     std::to_string(a.button) + ' ' + std::to_string(a.pressed) + ' ' + std::to_string(a.seed) +
                     ' ' + std::to_string(a.keystroke) + ' ' + std::to_string(a.words.size());
  for (const std::string& word : a.words) text += ' ' + std::to_string(word.size()) + ':' + word;
  return text + '\n';
}

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("no SHA-256");
  }
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

std::optional<Recording> Recording::Read(const std::string& text, std::string& why) {
  std::optional<platform::script::ScriptError> error;
  Recording recording{platform::script::ParseScript(text, error)};
  if (!error) return recording;
  why = "script line " + std::to_string(error->line) + ": " + error->message;
  return std::nullopt;
}

std::optional<uint32_t> Recording::Seed() const {
  for (const ScriptAction& action : actions) {
    if (action.kind == ScriptAction::Kind::Seed) return action.seed;
  }
  return std::nullopt;
}

platform::Clocks Recording::LastTime() const { return actions.empty() ? 0 : actions.back().when; }

std::string Recording::GameDigest(const std::optional<std::string>& start_hst, double ended_ms) const {
  // The runner gives the end in whole microseconds; input at that very time comes after the end.
  const auto ended_us = static_cast<int64_t>(std::llround(ended_ms * 1000));
  std::string input = std::to_string(ended_us) + '\n' + (start_hst ? Sha256Hex(*start_hst) : "none") + '\n';
  for (const ScriptAction& action : actions) {
    if (platform::MsFromClocks(action.when) * 1000 >= static_cast<double>(ended_us)) break;
    input += ActionText(action);
  }
  return Sha256Hex(input);
}

}  // namespace hall
