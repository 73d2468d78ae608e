// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/picture_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/pc.h"
#include "platform/pointer_overlay.h"

namespace platform {
namespace {

constexpr int kPointerRows = 16;

}  // namespace

void PictureCache::Update(const Video& video, const MouseDriver& mouse) {
  // A new mode or palette changes every pixel; the text screen is drawn whole when it changes.
  const bool whole = !rendered_ || !video.graphics() || video.mode() != mode_ || video.generation() != generation_;
  if (whole) {
    RenderAll(video);
  } else {
    RenderChangedRows(video);
  }
  DrawPointer(mouse, frame_);
  pointer_ = Rows{};
  if (mouse.pointer_visible()) {
    const int top = mouse.pointer_y() - mouse.hot_y();
    pointer_ = Rows{std::clamp(top, 0, kMode13Height), std::clamp(top + kPointerRows, 0, kMode13Height)};
  }
  if (!whole) MarkFresh(pointer_);
}

void PictureCache::RenderAll(const Video& video) {
  RenderDisplay(video, frame_);
  fresh_.assign(static_cast<size_t>(frame_.height), 1);
  if (video.graphics()) {
    memory_.assign(video.frame_buffer(), video.frame_buffer() + kMode13Width * kMode13Height);
  } else {
    memory_.clear();
  }
  rendered_ = true;
  mode_ = video.mode();
  generation_ = video.generation();
}

// The rows under the pointer as last drawn are rendered again too, which takes it off them.
void PictureCache::RenderChangedRows(const Video& video) {
  fresh_.assign(kMode13Height, 0);
  for (int y = 0; y < kMode13Height; ++y) {
    const uint8_t* now = video.frame_buffer() + y * kMode13Width;
    uint8_t* shown = memory_.data() + y * kMode13Width;
    if (std::memcmp(now, shown, kMode13Width) == 0) continue;
    std::memcpy(shown, now, kMode13Width);
    fresh_[y] = 1;
  }
  MarkFresh(pointer_);
  RenderGraphicsRows(video, fresh_, frame_);
}

void PictureCache::MarkFresh(const Rows& rows) {
  for (int y = rows.top; y < rows.bottom; ++y) fresh_[y] = 1;
}

}  // namespace platform
