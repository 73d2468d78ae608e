// SPDX-License-Identifier: GPL-3.0-or-later
// The board as a plain HTML page, readable without scripts.
#pragma once
#include <string>
#include <vector>

#include "hall/storage.h"

namespace hall {

std::string EscapeHtml(const std::string& text);
std::string HallPage(const std::vector<Game>& crush_on, const std::vector<Game>& crush_off);

}  // namespace hall
