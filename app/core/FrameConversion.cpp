/*
 * Reorders camera pixels into a 4-byte layout and keeps a copy of the newest frame, allocating
 * only when the old buffer cannot serve.
 */
#include "FrameConversion.h"

#include <cstring>

void convertRgbToBgrx(const unsigned char* rgb, unsigned char* bgrx, int width, int height)
{
    const qint64 pixels = qint64(width) * height;
    for (qint64 i = 0; i < pixels; ++i) {
        // Pixel 1 reads rgb bytes 5, 4 and 3 into bgrx bytes 4, 5 and 6.
        bgrx[i * 4 + 0] = rgb[i * 3 + 2];
        bgrx[i * 4 + 1] = rgb[i * 3 + 1];
        bgrx[i * 4 + 2] = rgb[i * 3 + 0];
    }
}

void storeLatestFrame(QImage& latest, const QImage& frame)
{
    const bool reusable = latest.size() == frame.size() && latest.format() == QImage::Format_RGB32
                          && frame.format() == QImage::Format_RGB32 && latest.isDetached();
    if (!reusable) {
        latest = frame.convertToFormat(QImage::Format_RGB32);
        // For a frame already in RGB32, convertToFormat returns an image sharing its pixels, not a
        // copy.
        if (latest.constBits() == frame.constBits())
            latest.detach(); // the frame wraps a backend buffer that is gone after the callback
        return;
    }
    const size_t rowBytes = size_t(frame.width()) * 4;
    // Without row padding one copy is enough: 640 x 480 takes 1228800 bytes. Otherwise the rows
    // are copied one by one.
    if (frame.bytesPerLine() == latest.bytesPerLine() && size_t(frame.bytesPerLine()) == rowBytes) {
        std::memcpy(latest.bits(), frame.constBits(), rowBytes * size_t(frame.height()));
        return;
    }
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(latest.scanLine(y), frame.constScanLine(y), rowBytes);
}
