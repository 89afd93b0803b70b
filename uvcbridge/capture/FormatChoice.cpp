/*
 * Reduces a camera's format list to one entry per size, replacing an entry in place when a better
 * format for its size turns up, so the order of sizes stays.
 */
#include "FormatChoice.h"

#include <linux/videodev2.h>

namespace uvcbridge {
namespace {

bool isMjpeg(const FrameFormat& format)
{
    return format.fourcc == V4L2_PIX_FMT_MJPEG || format.fourcc == V4L2_PIX_FMT_JPEG;
}

bool servesBetter(const FrameFormat& candidate, const FrameFormat& kept)
{
    // An unknown rate, 0, loses to a known one. YUYV at 10 fps gives way to MJPEG at 30, and a
    // later YUYV at 30 changes nothing.
    if (candidate.fps != kept.fps)
        return candidate.fps > kept.fps;
    return isMjpeg(candidate) && !isMjpeg(kept);
}

}  // namespace

std::vector<FrameFormat> bestFormatPerSize(const std::vector<FrameFormat>& formats)
{
    std::vector<FrameFormat> best;
    for (const FrameFormat& format : formats) {
        FrameFormat* kept = nullptr;
        for (FrameFormat& entry : best) {
            if (entry.width == format.width && entry.height == format.height)
                kept = &entry;
        }
        if (!kept)
            best.push_back(format);
        else if (servesBetter(format, *kept))
            *kept = format;
    }
    return best;
}

}  // namespace uvcbridge
