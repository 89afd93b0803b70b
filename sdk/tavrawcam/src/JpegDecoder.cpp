#include "JpegDecoder.h"

#include "Limits.h"
#include "Log.h"

#include <turbojpeg.h>

#include <string>

namespace tavrawcam {

JpegDecoder::JpegDecoder() : m_handle(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder()
{
    if (m_handle)
        tjDestroy(m_handle);
}

bool JpegDecoder::refuse(const std::string& why)
{
    logLine("frame dropped: " + why);
    // A decompressor that failed halfway misreads the next picture's header; start afresh.
    if (m_handle)
        tjDestroy(m_handle);
    m_handle = tjInitDecompress();
    return false;
}

bool JpegDecoder::decode(const std::uint8_t* jpeg, std::size_t size)
{
    if (!m_handle || size == 0 || size > kMaxJpegBytes)
        return false;
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(m_handle, jpeg, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colorspace) != 0)
        return refuse(tjGetErrorStr2(m_handle));
    if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide)
        return refuse(std::to_string(width) + "x" + std::to_string(height) + " is not an allowed size");
    m_pixels.resize(static_cast<std::size_t>(width) * height * 3);
    // Stop on warnings (a truncated picture) and bound progressive scans, so a hostile
    // picture can neither pass as a frame nor keep the decoder busy for long.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(m_handle, jpeg, static_cast<unsigned long>(size), m_pixels.data(), width, 0,
                      height, TJPF_RGB, flags) != 0)
        return refuse(tjGetErrorStr2(m_handle));
    m_width = width;
    m_height = height;
    return true;
}

} // namespace tavrawcam
