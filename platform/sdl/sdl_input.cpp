// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_input.h"

#include "platform/host/key_input.h"
#include "platform/host/typed_text.h"
#include "platform/script/script_commands.h"

namespace platform::sdl {
namespace {

constexpr Key kEnter = scancode::kEnter, kKeypadEnter = GreyKey(scancode::kEnter);

// The text that the same key press typed, if SDL queued it right behind the key.
std::u32string TakeTypedText() {
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
      next.type != SDL_TEXTINPUT) {
    return {};
  }
  SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  return DecodeUtf8(next.text.text);
}

std::optional<int> MouseButtonNumber(Uint8 button) {
  if (button == SDL_BUTTON_LEFT) return 0;
  if (button == SDL_BUTTON_RIGHT) return 1;
  return std::nullopt;
}

}  // namespace

void DesktopInput::UseMaps(const KeyMap& keys, const PadMap& pads) {
  keys_ = keys;
  pads_.UseMap(pads);
}

bool DesktopInput::HandleHostKey(const SDL_Event& event) {
  if ((event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.keysym.scancode != SDL_SCANCODE_F12) {
    return false;
  }
  if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && take_screenshot_) take_screenshot_();
  return true;
}

bool DesktopInput::Handle(const SDL_Event& event) {
  if (HandleHostKey(event)) return true;
  if (pads_.Handle(event)) return true;
  switch (event.type) {
    case SDL_KEYDOWN: KeyDown(event.key); return true;
    case SDL_KEYUP: KeyUp(event.key); return true;
    case SDL_TEXTINPUT: Text(event.text.text); return true;
    case SDL_MOUSEMOTION: Motion(event.motion.x, event.motion.y); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: Button(event.button); return true;
    default: return false;
  }
}

void DesktopInput::RecordTo(script::Recorder* recorder) {
  recorder_ = recorder;
  feed_.RecordTo(recorder);
}

template <typename Action>
void DesktopInput::Now(const std::string& command, Action action) {
  if (recorder_ != nullptr) recorder_->Note(machine_.now(), command);
  machine_.scheduler().At(machine_.now(), [action](Clocks) { action(); });
}

void DesktopInput::KeyDown(const SDL_KeyboardEvent& event) {
  const std::u32string text = TakeTypedText();
  // The keyboard repeats a held key itself, as a PC's does.
  if (event.repeat != 0) return;
  const std::optional<Key> key = keys_.KeyAt(event.keysym.scancode);
  if ((key == kEnter || key == kKeypadEnter) && (event.keysym.mod & KMOD_ALT) != 0) {
    window_.ToggleFullscreen();
    return;
  }
  PressMappedKey(feed_, keys_, event.keysym.scancode, text);
}

void DesktopInput::KeyUp(const SDL_KeyboardEvent& event) {
  const std::optional<Key> key = keys_.KeyAt(event.keysym.scancode);
  if (!key) return;
  feed_.Release(*key);
}

// Text that came without a key of its own: composed characters, input methods, keys a PC lacks.
void DesktopInput::Text(std::string_view utf8) { Type(DecodeUtf8(utf8), 0); }

void DesktopInput::Type(std::u32string_view text, uint8_t scan_code) {
  TypeText(feed_, text, scan_code);
}

void DesktopInput::Motion(int x, int y) { motion_ = ScreenPixelAt(window_.picture(), x, y); }

void DesktopInput::FlushMotion() {
  if (!motion_) return;
  const Point at = *motion_;
  motion_.reset();
  MouseDriver& mouse = machine_.mouse();
  Now(script::MoveCommand(at.x, at.y), [&mouse, at] { mouse.MoveTo(at.x, at.y); });
}

void DesktopInput::Button(const SDL_MouseButtonEvent& event) {
  const std::optional<int> button = MouseButtonNumber(event.button);
  if (!button) return;
  Motion(event.x, event.y);
  FlushMotion();
  MouseDriver& mouse = machine_.mouse();
  const bool pressed = event.state == SDL_PRESSED;
  Now(script::ButtonCommand(*button, pressed), [&mouse, number = *button, pressed] { mouse.Button(number, pressed); });
}

void DesktopInput::ReleaseAll() {
  feed_.ReleaseAll();
  pads_.Forget();
  MouseDriver& mouse = machine_.mouse();
  for (int button : {0, 1}) {
    Now(script::ButtonCommand(button, false), [&mouse, button] { mouse.Button(button, false); });
  }
}

}  // namespace platform::sdl
