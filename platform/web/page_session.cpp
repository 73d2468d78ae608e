// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_session.h"

#include <fstream>
#include <iterator>

namespace platform::web {
namespace {

std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool PageSession::Start(const MachineConfig& config, const std::string& score_file, const std::string& path,
                        std::string& error) {
  start_hst_ = FileBytes(score_file);
  path_ = path;
  return recorder_.Open(path, score_file, config.time_of_day_ticks, config.command_line, error);
}

}  // namespace platform::web
