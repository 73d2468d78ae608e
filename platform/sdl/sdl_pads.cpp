// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_pads.h"

#include <optional>

namespace platform::sdl {
namespace {

std::optional<PadControl> ControlOfButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadControl::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadControl::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadControl::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadControl::DpadRight;
    case SDL_CONTROLLER_BUTTON_A: return PadControl::A;
    case SDL_CONTROLLER_BUTTON_B: return PadControl::B;
    case SDL_CONTROLLER_BUTTON_X: return PadControl::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadControl::Y;
    case SDL_CONTROLLER_BUTTON_START: return PadControl::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadControl::Back;
    default: return std::nullopt;
  }
}

}  // namespace

GamePads::~GamePads() {
  for (const auto& [pad, controller] : open_) SDL_GameControllerClose(controller);
}

bool GamePads::Start() { return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

bool GamePads::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: Added(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Removed(event.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const std::optional<PadControl> control = ControlOfButton(event.cbutton.button)) {
        keys_.Set(event.cbutton.which, *control, event.cbutton.state == SDL_PRESSED);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        keys_.Stick(event.caxis.which, StickAxis::Horizontal, event.caxis.value);
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        keys_.Stick(event.caxis.which, StickAxis::Vertical, event.caxis.value);
      }
      return true;
    default: return false;
  }
}

// A pad's events name it by its joystick's instance, the plug-in event by its device index.
void GamePads::Added(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) return;
  const SDL_JoystickID pad = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (!open_.emplace(pad, controller).second) SDL_GameControllerClose(controller);
}

void GamePads::Removed(SDL_JoystickID pad) {
  keys_.ReleasePad(pad);
  const auto found = open_.find(pad);
  if (found == open_.end()) return;
  SDL_GameControllerClose(found->second);
  open_.erase(found);
}

}  // namespace platform::sdl
