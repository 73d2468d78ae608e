// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_input.h"

#include <cstdint>
#include <string>

#include "platform/host/key_input.h"
#include "platform/host/typed_text.h"
#include "platform/script/script_commands.h"
#include "platform/web/key_codes.h"
#include "platform/web/page.h"

namespace platform::web {

void PageInput::TakeEvents() {
  int32_t numbers[3] = {};
  char code[32];
  char text[16];
  for (;;) {
    const int type = krablo_page_next_event(numbers, code, sizeof code, text, sizeof text);
    if (type == kNoEvent) break;
    if (control_ && type != kResized) {
      if (type == kWatchControl) control_(numbers[0], numbers[1]);
      continue;
    }
    switch (type) {
      case kKeyDown:
        if (numbers[0] == 0) KeyDown(code, text);  // the keyboard repeats a held key itself
        break;
      case kKeyUp: KeyUp(code); break;
      case kPointerMove: motion_ = ScreenPixelAt(picture_, numbers[1], numbers[2]); break;
      case kButtonDown:
      case kButtonUp: Button(numbers[0], type == kButtonDown, numbers[1], numbers[2]); break;
      case kFocusLost: ReleaseAll(); break;
      case kResized: Resized(numbers[1], numbers[2]); break;
      default: break;
    }
  }
  FlushMotion();
}

void PageInput::RecordTo(script::Recorder* recorder) {
  recorder_ = recorder;
  feed_.RecordTo(recorder);
}

template <typename Action>
void PageInput::Now(const std::string& command, Action action) {
  if (recorder_ != nullptr) recorder_->Note(machine_.now(), command);
  machine_.scheduler().At(machine_.now(), [action](Clocks) { action(); });
}

void PageInput::KeyDown(const char* code, const char* text) {
  const std::u32string typed = DecodeUtf8(text);
  const std::optional<int> usage = UsageOfCode(code);
  if (usage) {
    PressMappedKey(feed_, keys_, *usage, typed);
  } else {
    TypeText(feed_, typed, 0);
  }
}

void PageInput::KeyUp(const char* code) {
  const std::optional<int> usage = UsageOfCode(code);
  const std::optional<Key> key = usage ? keys_.KeyAt(*usage) : std::nullopt;
  if (!key) return;
  feed_.Release(*key);
}

void PageInput::FlushMotion() {
  if (!motion_) return;
  const Point at = *motion_;
  motion_.reset();
  MouseDriver& mouse = machine_.mouse();
  Now(script::MoveCommand(at.x, at.y), [&mouse, at] { mouse.MoveTo(at.x, at.y); });
}

void PageInput::Button(int number, bool pressed, int x, int y) {
  motion_ = ScreenPixelAt(picture_, x, y);
  FlushMotion();
  MouseDriver& mouse = machine_.mouse();
  Now(script::ButtonCommand(number, pressed), [&mouse, number, pressed] { mouse.Button(number, pressed); });
}

void PageInput::Resized(int width, int height) {
  picture_ = PictureRect(width, height);
  krablo_page_place(picture_.x, picture_.y, picture_.width, picture_.height);
}

// The page lost the keyboard: every key and button goes up.
void PageInput::ReleaseAll() {
  feed_.ReleaseAll();
  MouseDriver& mouse = machine_.mouse();
  for (int button : {0, 1}) {
    Now(script::ButtonCommand(button, false), [&mouse, button] { mouse.Button(button, false); });
  }
}

}  // namespace platform::web
