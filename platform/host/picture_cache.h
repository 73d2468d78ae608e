// SPDX-License-Identifier: GPL-3.0-or-later
// The picture a host shows, kept from frame to frame: in mode 13h only the rows whose memory,
// or the mouse pointer over them, changed since the last frame are rendered anew, so that a
// walker's step costs its rows and not the whole screen.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"

namespace platform {

class PictureCache {
 public:
  // Brings frame() up to what the monitor shows now, the pointer drawn in.
  void Update(const Video& video, const MouseDriver& mouse);
  const RgbImage& frame() const { return frame_; }
  // One byte a row of frame(), set where the last Update rendered it anew: no other row
  // differs from the frame before.
  const std::vector<uint8_t>& fresh_rows() const { return fresh_; }

 private:
  // The rows [top, bottom) of mode 13h's screen.
  struct Rows {
    int top = 0, bottom = 0;
  };

  void RenderAll(const Video& video);
  void RenderChangedRows(const Video& video);
  void MarkFresh(const Rows& rows);

  RgbImage frame_;
  std::vector<uint8_t> fresh_;
  std::vector<uint8_t> memory_;  // the frame buffer that frame_ shows; empty in text mode
  bool rendered_ = false;
  uint8_t mode_ = 0;
  uint64_t generation_ = 0;
  Rows pointer_;  // the rows the pointer was last drawn over
};

}  // namespace platform
