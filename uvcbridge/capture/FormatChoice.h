// Which of a camera's formats serves each frame size.
#pragma once

#include "CapturePlatform.h"

#include <vector>

namespace uvcbridge {

// One entry per distinct size, in the order sizes first appear; each holds
// the format reaching the highest frame rate at that size, MJPEG on a tie
// (it costs the USB bus least), else the earlier one.
std::vector<FrameFormat> bestFormatPerSize(const std::vector<FrameFormat>& formats);

}  // namespace uvcbridge
