// SPDX-License-Identifier: GPL-3.0-or-later
// The placer's hands: input given to the machine at a machine time still to come, the way the
// headless runner gives a script's input, and written to the recording the moment the machine
// takes it, as the window's recorder writes it, so that the recording replays to the same run.
#pragma once
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/script/recorder.h"
#include "platform/script/script.h"

namespace corpus {

class RecordedInput {
 public:
  RecordedInput(platform::Machine& machine, platform::script::Recorder& recorder)
      : machine_(machine), recorder_(recorder) {}

  // `name` as the script names keys ("Left", "A", "Grave").
  void Key(platform::Clocks when, std::string_view name, bool down);
  // The pointer over screen pixel (x, y), then the left button pressed or let go.
  void Move(platform::Clocks when, int x, int y);
  void LeftButton(platform::Clocks when, bool pressed);

 private:
  void At(platform::Clocks when, std::string command, const platform::script::ScriptAction& action);

  platform::Machine& machine_;
  platform::script::Recorder& recorder_;
};

}  // namespace corpus
