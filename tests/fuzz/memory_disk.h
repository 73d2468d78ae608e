// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS file calls of the machine served from memory, so that a fuzz target runs the score
// file's own load and save at full speed, with no machine and no disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The files by name; what the calls leave is here for the target to inspect.
std::map<std::string, std::vector<uint8_t>>& MemoryDisk();
// How many files are open now.
size_t OpenFileCount();
