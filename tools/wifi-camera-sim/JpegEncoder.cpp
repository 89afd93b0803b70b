/*
 * Turns packed RGB frames into JPEG bytes with one TurboJPEG compressor that lives as long as the
 * object.
 */
#include "JpegEncoder.h"

#include <turbojpeg.h>

JpegEncoder::JpegEncoder() : m_handle(tjInitCompress()) {}

JpegEncoder::~JpegEncoder()
{
    if (m_handle)
        tjDestroy(m_handle);
}

bool JpegEncoder::encode(const std::vector<std::uint8_t>& rgb, int width, int height, std::string* jpeg)
{
    if (!m_handle)
        return false;
    // Null makes tjCompress2 allocate the output itself, so tjFree has to run after a failure too.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(m_handle, rgb.data(), width, 0, height, TJPF_RGB, &buffer, &size,
                                   TJSAMP_420, 85, TJFLAG_FASTDCT);
    if (result == 0)
        jpeg->assign(reinterpret_cast<const char*>(buffer), size);
    tjFree(buffer);
    return result == 0;
}
