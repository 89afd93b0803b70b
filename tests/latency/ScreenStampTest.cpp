// The latency bench finds the emulated camera's picture on a screen and reads its frame
// number: here on the camera's own MJPEG picture, decoded and scaled as the view shows it.
#include "ScreenStamp.h"
#include "TestPicture.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kFrameWidth = 1280, kFrameHeight = 720;

QImage cameraPicture(uint32_t frameNumber)
{
    korvex_v4l2::TestPicture picture;
    picture.prepare({V4L2_PIX_FMT_MJPEG, kFrameWidth, kFrameHeight, 0, 0});
    std::vector<uint8_t> jpeg(size_t(kFrameWidth) * kFrameHeight * 2);
    const size_t used = picture.render(frameNumber, jpeg.data(), jpeg.size());
    QImage decoded(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    tjhandle decoder = tjInitDecompress();
    tjDecompress2(decoder, jpeg.data(), static_cast<unsigned long>(used), decoded.bits(), kFrameWidth,
                  int(decoded.bytesPerLine()), kFrameHeight, TJPF_BGRX, 0);
    tjDestroy(decoder);
    return decoded;
}

// A window-grey screen with the picture scaled smoothly at (left, top) on a white page.
QImage screenShowing(const QImage& picture, double scale, QPoint at)
{
    QImage screen(1920, 1200, QImage::Format_RGB32);
    screen.fill(QColor(239, 239, 239));
    QPainter painter(&screen);
    const QSize shown(int(picture.width() * scale), int(picture.height() * scale));
    painter.fillRect(QRect(at - QPoint(20, 20), shown + QSize(40, 40)), Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(at, shown), picture);
    return screen;
}

latency::BgraView viewOf(const QImage& image)
{
    return {image.constBits(), image.width(), image.height(), size_t(image.bytesPerLine())};
}

} // namespace

TEST(ScreenStamp, FindsThePictureAndReadsItsNumberAtAnyZoom)
{
    const struct {
        uint32_t frameNumber;
        double scale;
        QPoint at;
    } cases[] = {{0, 1.0, {300, 200}}, {0xA5A5A5, 0.79, {180, 60}}, {12345, 0.33, {611, 433}}, {0xFFFFFF, 0.5, {40, 40}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameNumber);
        SCOPED_TRACE(c.scale);
        const QImage screen = screenShowing(cameraPicture(c.frameNumber), c.scale, c.at);
        const auto place = latency::locatePicture(viewOf(screen), kFrameWidth, kFrameHeight);
        ASSERT_TRUE(place);
        EXPECT_NEAR(place->left, c.at.x(), 2);
        EXPECT_NEAR(place->top, c.at.y(), 2);
        EXPECT_NEAR(place->width, kFrameWidth * c.scale, kFrameWidth * c.scale * 0.005 + 2); // blurred bar edges
        EXPECT_EQ(latency::readStamp(viewOf(screen), *place), long(c.frameNumber));
    }
}

TEST(ScreenStamp, CoveredStampOrNoPictureReadsNothing)
{
    QImage screen = screenShowing(cameraPicture(77), 0.5, {100, 100});
    const auto place = latency::locatePicture(viewOf(screen), kFrameWidth, kFrameHeight);
    ASSERT_TRUE(place);
    // Neither light nor dark, as a frame half drawn or a shadow over it. (A light cover would
    // read as ones: the bench counts only numbers the camera logged, as they first change.)
    QPainter(&screen).fillRect(QRect(place->left + place->width / 3, place->top, 60, 40), QColor(128, 128, 128));
    EXPECT_EQ(latency::readStamp(viewOf(screen), *place), -1);

    QImage empty(800, 600, QImage::Format_RGB32);
    empty.fill(Qt::white);
    EXPECT_FALSE(latency::locatePicture(viewOf(empty), kFrameWidth, kFrameHeight));
}
