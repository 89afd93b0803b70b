// Putting a series of pictures into a movie through the recorder, read back.
#include "CameraHub.h"
#include "MovieReader.h"
#include "TimelapseMovie.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TimelapseMovieTest : public testing::Test {
protected:
    void SetUp() override { hub.InitApi(); }
    void TearDown() override { hub.UnInitApi(); }

    // Saves a picture of one plain colour and returns its path; QImage takes the file format from
    // the name's suffix.
    QString picture(const QString& name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    CameraHub hub;
    QTemporaryDir folder;
};

TEST_F(TimelapseMovieTest, EveryPictureBecomesOneFrameAtTheFirstOnesSize)
{
    // The middle picture is twice as large, so it has to be scaled down to the 320x240 of the
    // first.
    const QStringList pictures = {picture("a.png", {320, 240}, Qt::red), picture("b.png", {640, 480}, Qt::green),
                                  picture("c.png", {320, 240}, Qt::blue)};
    const QString movie = folder.filePath("series.mp4");
    // An empty string means success; otherwise the text is the error.
    EXPECT_EQ(assembleTimelapseMovie(pictures, movie, 2.0f, hub), QString());
    const MovieInfo info = ReadMovie(movie.toStdString());
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(info.decodedFrames, 3);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    const std::vector<uint8_t> second = DecodePictureBgra(movie.toStdString(), 1);
    ASSERT_FALSE(second.empty());
    // Bytes are in BGRA order, so index 1 is green and 2 is red. The limits leave room for what
    // video compression does to pure colours.
    EXPECT_GT(second[1], 200) << "the green picture, scaled, is the second frame";
    EXPECT_LT(second[2], 60);
}

TEST_F(TimelapseMovieTest, PictureThatCannotBeReadLeavesNoMovie)
{
    // The first picture is good, so the failure comes from the second and must still leave no file
    // behind.
    const QStringList pictures = {picture("a.png", {320, 240}, Qt::red), folder.filePath("gone.png")};
    const QString movie = folder.filePath("series.mp4");
    EXPECT_NE(assembleTimelapseMovie(pictures, movie, 2.0f, hub), QString());
    EXPECT_FALSE(QFile::exists(movie));
}

} // namespace
