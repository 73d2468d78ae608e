// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a script: the reader either names a bad line or gives actions in time order,
// each within the machine's reach.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/pc.h"
#include "platform/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::script;
  std::optional<ScriptError> error;
  const std::vector<ScriptAction> actions =
      ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (error && (error->line < 1 || error->message.empty() || !actions.empty())) std::abort();
  platform::Clocks last = 0;
  for (const ScriptAction& action : actions) {
    if (action.when < last || action.when > kLatestTime + platform::ClocksFromMs(40)) std::abort();
    if (action.x < 0 || action.x >= platform::kMode13Width || action.y < 0 ||
        action.y >= platform::kMode13Height) {
      std::abort();
    }
    last = action.when;
  }
  return 0;
}
