// SPDX-License-Identifier: GPL-3.0-or-later
// The scores of the nine sounds, each rendered to exactly its catalogued length.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SoundResource {
  std::string name;
  std::vector<uint8_t> pcm;
};

// In the order of the sound catalogue.
std::vector<SoundResource> RenderSounds();
