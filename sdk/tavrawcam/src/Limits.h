#pragma once

#include <chrono>
#include <cstddef>

// Bounds on everything a camera on the network may send us.
namespace tavrawcam {

constexpr int kMaxFrameSide = 2592;                      // widest and tallest frame accepted
constexpr std::size_t kMaxJsonBytes = 1u << 20;          // any JSON response body
constexpr std::size_t kMaxJpegBytes = 16u << 20;         // one compressed frame
constexpr std::size_t kMaxHeaderBlockBytes = 8u << 10;   // the headers of one stream part
constexpr std::size_t kMaxEventLineBytes = 64u << 10;    // one line of the event stream
constexpr std::size_t kMaxNameBytes = 255;               // a device name, without its NUL

// Parameter and resolution requests run on the caller's (GUI) thread: keep them short.
constexpr std::chrono::seconds kConnectTimeout{1};
constexpr std::chrono::seconds kRequestTimeout{2};
// The camera keeps its event and picture streams alive more often than this.
constexpr std::chrono::seconds kStreamIdleTimeout{5};
constexpr std::chrono::milliseconds kFirstRetryDelay{250};
constexpr std::chrono::milliseconds kLongestRetryDelay{5000};

} // namespace tavrawcam
