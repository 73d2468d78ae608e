// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_session.h"

#include "platform/files/host_files.h"

namespace platform::web {

// Reads the score file's bytes before the recording opens, so they and the path are kept even when
// Open fails and returns false.
bool PageSession::Start(const MachineConfig& config, const std::string& score_file, const std::string& path,
                        std::string& error) {
  start_hst_ = files::RegularFileBytes(score_file);
  path_ = path;
  return recorder_.Open(path, score_file, config.time_of_day_ticks, config.command_line, error);
}

}  // namespace platform::web
