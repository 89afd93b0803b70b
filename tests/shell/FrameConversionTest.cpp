/*
 * Checks the byte order of converted frames and how storeLatestFrame keeps a backend's frame. The
 * QImages passed in merely wrap a raw buffer, so the stored image has to own its pixels. Later
 * frames of the same size go into the same memory, and a change of size must not disturb readers
 * of the old image.
 */
#include "FrameConversion.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FrameConversion, RgbBecomesBgrWithFourthByteUntouched)
{
    const int width = 640, height = 480;
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    // The pattern gives a pixel three different channels, so a missed swap shows: the first is 3,
    // 10, 17 and must come out as 17, 10, 3.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 7 + 3);
    std::vector<unsigned char> bgrx(size_t(width) * height * 4, 0);
    convertRgbToBgrx(rgb.data(), bgrx.data(), width, height);
    EXPECT_EQ(bgrx[0], rgb[2]);
    EXPECT_EQ(bgrx[1], rgb[1]);
    EXPECT_EQ(bgrx[2], rgb[0]);
    EXPECT_EQ(bgrx[3], 0);
    // Pixel 307199 is the last one, so the conversion has to reach the end of the buffer.
    const size_t last = size_t(width) * height - 1;
    EXPECT_EQ(bgrx[last * 4 + 0], rgb[last * 3 + 2]);
    EXPECT_EQ(bgrx[last * 4 + 2], rgb[last * 3 + 0]);
    EXPECT_EQ(bgrx[last * 4 + 3], 0);
}

TEST(FrameConversion, BgraFrameShowsItsColoursAndLeavesTheSourceAsItArrived)
{
    // One pixel each of blue, green, red in the byte order the cameras deliver.
    unsigned char bgra[] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
    // Copied before the call, so a byte swap done in place would be noticed.
    const std::vector<unsigned char> original(std::begin(bgra), std::end(bgra));
    QImage latest;
    storeLatestFrame(latest, QImage(bgra, 3, 1, 12, QImage::Format_RGB32));
    EXPECT_EQ(latest.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(latest.pixelColor(1, 0), QColor(0, 255, 0));
    EXPECT_EQ(latest.pixelColor(2, 0), QColor(255, 0, 0));
    EXPECT_EQ(std::vector<unsigned char>(std::begin(bgra), std::end(bgra)), original);
    EXPECT_NE(latest.constBits(), bgra) << "the latest frame must not point into the backend's buffer";
}

TEST(FrameConversion, ReusesBufferOfSameSizeAndReallocatesOnResize)
{
    std::vector<unsigned char> frame(8 * 4 * 4, 10);
    QImage latest;
    storeLatestFrame(latest, QImage(frame.data(), 8, 4, 32, QImage::Format_RGB32));
    const uchar* buffer = latest.constBits();
    frame.assign(frame.size(), 200);
    storeLatestFrame(latest, QImage(frame.data(), 8, 4, 32, QImage::Format_RGB32));
    EXPECT_EQ(latest.constBits(), buffer);
    // The bottom right pixel shows that the whole frame was copied, not just its start.
    EXPECT_EQ(qBlue(latest.pixel(7, 3)), 200);

    const QImage shownElsewhere = latest; // a reader still holds the old frame
    storeLatestFrame(latest, QImage(frame.data(), 4, 8, 16, QImage::Format_RGB32));
    EXPECT_EQ(latest.size(), QSize(4, 8));
    EXPECT_EQ(shownElsewhere.size(), QSize(8, 4));
}

TEST(FrameConversion, RgbFrameIsShownUnconverted)
{
    unsigned char rgb[] = {255, 0, 0, 0, 0, 255};
    QImage latest;
    // The line length of 6 is given because QImage otherwise expects lines padded to a multiple of
    // 4 bytes.
    storeLatestFrame(latest, QImage(rgb, 2, 1, 6, QImage::Format_RGB888));
    EXPECT_EQ(latest.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(latest.pixelColor(1, 0), QColor(0, 0, 255));
}
