// Answers UVC class requests with the V4L2 controls of a camera's video node.
#pragma once

#include <cstdint>
#include <string>

namespace uvcbridge {

// Same contract as a control transfer: bytes transferred, or a negative
// libusb error code.
int v4l2ClassRequest(const std::string& videoNode, uint8_t request, uint16_t wValue, uint16_t wIndex,
                     unsigned char* data, uint16_t length);

}  // namespace uvcbridge
