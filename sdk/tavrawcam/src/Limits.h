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

constexpr std::chrono::seconds kConnectTimeout{1};
constexpr std::chrono::seconds kRequestTimeout{2};
// A request ends by this time after it started, however slowly the camera trickles its
// answer: connecting, sending and the whole answer together.
constexpr std::chrono::milliseconds kRequestDeadline{3000};
// The camera keeps its event and picture streams alive more often than this.
constexpr std::chrono::seconds kStreamIdleTimeout{5};
// A picture stream that yields no picture for this long, or this much data without one,
// is given up and opened afresh.
constexpr std::chrono::seconds kNoPictureTimeout{5};
constexpr std::size_t kMaxBytesWithoutPicture = 3 * kMaxJpegBytes;
// An event stream that sends this much without a readable event is given up likewise.
constexpr std::size_t kMaxDiscardedEventBytes = 4 * kMaxEventLineBytes;
// Device-list requests caused by the camera's events are at most this frequent.
constexpr std::chrono::milliseconds kMinDeviceRefreshInterval{500};
constexpr std::chrono::milliseconds kFirstRetryDelay{250};
constexpr std::chrono::milliseconds kLongestRetryDelay{5000};

} // namespace tavrawcam
