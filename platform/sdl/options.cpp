#include "platform/sdl/options.h"

#include <cstdlib>
#include <string_view>

#include "platform/clock.h"
#include "platform/pc.h"

namespace platform::sdl {

DesktopOptions ParseDesktopOptions(int argc, const char* const* argv, std::string& error) {
  DesktopOptions options;
  bool program_words = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (program_words) {
      options.command_line.emplace_back(word);
    } else if (word == "--") {
      program_words = true;
    } else if (word == "--fullscreen") {
      options.fullscreen = true;
    } else if (word == "--scale") {
      const char* value = i + 1 < argc ? argv[++i] : "";
      char* end = nullptr;
      const long scale = std::strtol(value, &end, 10);
      if (*value == '\0' || *end != '\0' || scale < 1 || scale > kMaxScale) {
        error = "--scale needs a whole number from 1 to " + std::to_string(kMaxScale);
        return options;
      }
      options.scale = static_cast<int>(scale);
    } else {
      options.command_line.emplace_back(word);
    }
  }
  return options;
}

uint32_t BiosTicksAt(uint64_t microseconds_since_midnight) {
  // The BIOS's day has 1800B0h ticks; the clock's rate would make the last seconds count past it.
  constexpr uint64_t kLastTick = kBiosTicksPerDay - 1;
  const uint64_t ticks = microseconds_since_midnight * kPitHz / (kBiosTickClocks * 1000000);
  return static_cast<uint32_t>(ticks < kLastTick ? ticks : kLastTick);
}

}  // namespace platform::sdl
