// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/display_watch.h"

#include <cstring>

#include "platform/pc.h"

namespace platform {
namespace {

constexpr size_t kPixels = kMode13Width * kMode13Height;
constexpr size_t kTextCells = kTextColumns * kTextRows * 2;

}  // namespace

DisplayWatch::Shown DisplayWatch::ShownNow(Machine& machine) {
  const MouseDriver& mouse = machine.mouse();
  const Video& video = machine.video();
  Shown now;
  now.mode = video.mode();
  now.generation = video.generation();
  now.cursor_column = video.cursor_column();
  now.cursor_row = video.cursor_row();
  now.pointer = mouse.pointer_visible();
  if (now.pointer) {
    now.pointer_x = mouse.pointer_x();
    now.pointer_y = mouse.pointer_y();
    now.hot_x = mouse.hot_x();
    now.hot_y = mouse.hot_y();
    now.shape = mouse.shape();
  }
  return now;
}

bool DisplayWatch::Marked(Machine& machine) const {
  return first_ || machine.video().writes() != writes_ || !(ShownNow(machine) == shown_);
}

bool DisplayWatch::Changed(Machine& machine) {
  const Video& video = machine.video();
  const Shown now = ShownNow(machine);
  writes_ = video.writes();
  const uint8_t* memory = video.graphics() ? video.frame_buffer() : video.text_page();
  const size_t bytes = video.graphics() ? kPixels : kTextCells;
  const bool changed = first_ || !(now == shown_) || memory_.size() != bytes ||
                       std::memcmp(memory_.data(), memory, bytes) != 0;
  if (changed) {
    first_ = false;
    shown_ = now;
    memory_.assign(memory, memory + bytes);
  }
  return changed;
}

}  // namespace platform
