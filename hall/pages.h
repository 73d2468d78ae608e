// SPDX-License-Identifier: GPL-3.0-or-later
// The boards as a plain HTML page, readable without scripts.
#pragma once
#include <string>
#include <vector>

#include "hall/storage.h"

namespace hall {

std::string EscapeHtml(const std::string& text);
struct HallBoards {
  std::vector<Game> crush_on, crush_off;  // all time
  std::string day;                        // "YYYY-MM-DD"
  std::vector<Game> day_crush_on, day_crush_off;
};

std::string HallPage(const HallBoards& boards);

}  // namespace hall
