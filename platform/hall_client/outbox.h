// SPDX-License-Identifier: GPL-3.0-or-later
// The sessions the hall has not taken yet, one file for each run, in a folder of the player's
// own ($XDG_STATE_HOME/krablo/outbox). A file is always whole: it is written under another
// name and renamed into place. Symbolic links are never followed there.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform::hall_client {

inline constexpr size_t kLargestSession = 16u << 20;

class Outbox {
 public:
  explicit Outbox(std::string directory) : directory_(std::move(directory)) {}
  const std::string& directory() const { return directory_; }

  // Writes `body` as the entry `name` (made with the folder, mode 0600), over the one there; false,
  // with `error`, when it cannot, or when the entry is a symbolic link.
  bool Put(const std::string& name, const std::string& body, std::string& error) const;
  // The entries, sorted: the regular files, whose names end in ".json".
  std::vector<std::string> Names() const;
  // The entry's bytes; nullopt, with `error`, for a link, a file that is not regular or one
  // larger than kLargestSession.
  std::optional<std::string> Read(const std::string& name, std::string& error) const;
  void Remove(const std::string& name) const;

 private:
  std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }

  std::string directory_;
};

}  // namespace platform::hall_client
