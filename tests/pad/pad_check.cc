// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a headless script's key presses on a virtual game pad, through the window host's own
// input, and saves its shots as the headless runner would: the same script on both must give
// the same pictures.
//
//   krablo-pad-check SCRIPT
//
// Each key of the script is pressed on the pad control that stands for it (Enter on Start,
// Up on A, the other arrows on the d-pad, Space on B); any other key is refused.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/files/png_writer.h"
#include "platform/machine.h"
#include "platform/pointer_overlay.h"
#include "platform/script/script.h"
#include "platform/sdl/sdl_input.h"
#include "shell/main_line.h"

namespace {

using platform::script::ScriptAction;

const std::map<platform::Key, SDL_GameControllerButton> kPadButtonOfKey = {
    {0x1C, SDL_CONTROLLER_BUTTON_START},
    {0x39, SDL_CONTROLLER_BUTTON_B},
    {platform::kExtendedKey | 0x48, SDL_CONTROLLER_BUTTON_A},
    {platform::kExtendedKey | 0x50, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {platform::kExtendedKey | 0x4B, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {platform::kExtendedKey | 0x4D, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "krablo-pad-check: %s\n", why.c_str());
  std::exit(1);
}

class PadCheckHost : public platform::Host {
 public:
  void ConsoleOutput(std::string_view) override {}
  [[noreturn]] void ProgramEnded(int) override {
    SDL_Quit();
    std::exit(0);
  }
};

class VirtualPad {
 public:
  VirtualPad() {
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) Fail(std::string("no game controllers: ") + SDL_GetError());
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "KRABLO test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) Fail(std::string("no virtual pad: ") + SDL_GetError());
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) Fail(std::string("cannot open the virtual pad: ") + SDL_GetError());
  }

  void Set(SDL_GameControllerButton button, bool pressed) {
    SDL_JoystickSetVirtualButton(joystick_, button, pressed ? SDL_PRESSED : SDL_RELEASED);
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

std::string ReadScript(const char* path) {
  std::ifstream in(path);
  if (!in) Fail(std::string("cannot read ") + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: krablo-pad-check SCRIPT");
  std::optional<platform::script::ScriptError> error;
  const std::vector<ScriptAction> script = platform::script::ParseScript(ReadScript(argv[1]), error);
  if (error) Fail("line " + std::to_string(error->line) + ": " + error->message);

  VirtualPad pad;
  PadCheckHost host;
  platform::Machine machine({}, host);
  platform::sdl::Window window;  // never opened: the pad needs none
  platform::sdl::DesktopInput input(machine, window);
  // What SDL made of the pad since the last look, as the window host hands it over.
  const auto serve = [&input] {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) input.Handle(event);
  };
  serve();  // the pad is plugged in
  for (const ScriptAction& action : script) {
    using Kind = ScriptAction::Kind;
    if (action.kind == Kind::Shot) {
      machine.scheduler().At(action.when, [&machine, file = action.file](platform::Clocks) {
        platform::RgbImage image;
        platform::RenderDisplay(machine.video(), image);
        platform::DrawPointer(machine.mouse(), image);
        if (!platform::files::WritePng(file, image)) Fail("cannot write " + file);
      });
      continue;
    }
    const auto button = kPadButtonOfKey.find(action.key);
    if ((action.kind != Kind::KeyDown && action.kind != Kind::KeyUp) || button == kPadButtonOfKey.end()) {
      Fail("the script has a command or key the pad has no control for");
    }
    const bool pressed = action.kind == Kind::KeyDown;
    machine.scheduler().At(action.when, [&pad, &serve, control = button->second, pressed](platform::Clocks) {
      pad.Set(control, pressed);
      serve();
    });
  }
  machine.scheduler().At(script.empty() ? 0 : script.back().when, [](platform::Clocks) {
    SDL_Quit();
    std::exit(0);
  });
  KrabloMain();
}
