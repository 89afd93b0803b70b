// The scale bar: its length for each scale and zoom, and where it lands in a snapshot.
#include "ScaleBar.h"
#include "SnapshotFiles.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the scale bar twice: its length, unit and pixel width as plain arithmetic from a table,
// then its place in real picture files. For the files, the snapshot fixture installs a scale and a
// bar style as process-wide sources, writes a black frame through writeNewPicture and reads it
// back. White pixels are then counted inside the rectangle that scaleBarRect gives and in places
// that must stay black. TearDown clears both sources, so that one test's bar does not show up in
// the next.
struct LengthCase {
    const char* name;
    double unitsPerPixel;
    const char* unit;
    double zoom;
    int viewWidth;
    double length;
    const char* writtenUnit;
    int pixels;
};

// Lets GoogleTest name the failing row instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const LengthCase& c)
{
    return out << c.name;
}

// A fifth of the view width, rounded to the nearest 1-2-5 length on a log scale.
const LengthCase kLengths[] = {
    {"HalfMicronAt100", 0.5, "um", 1.0, 1000, 100.0, "µm", 200},
    {"HalfMicronZoomedIn", 0.5, "um", 2.0, 1000, 50.0, "µm", 200},
    {"HalfMicronZoomedOut", 0.5, "um", 0.5, 1000, 200.0, "µm", 200},
    {"RoundsUpPastTheGeometricMiddle", 0.37, "um", 1.0, 1920, 200.0, "µm", 541},
    {"RoundsDownBelowIt", 0.3, "um", 1.0, 1920, 100.0, "µm", 333},
    {"ThousandsOfMicronsInMillimetres", 3.0, "um", 1.0, 2592, 2.0, "mm", 667},
    {"FractionsOfMillimetresInMicrons", 0.0004, "mm", 1.0, 1000, 100.0, "µm", 250},
    {"Centimetres", 0.01, "cm", 0.25, 800, 5.0, "cm", 125},
    {"Inches", 0.001, "inch", 1.5, 1200, 0.2, "inch", 300},
    {"Decimetres", 0.0001, "dm", 1.0, 640, 0.01, "dm", 100},
};

class ScaleBarLengths : public ::testing::TestWithParam<LengthCase> {};

// At 0.37 um per pixel a fifth of 1920 is 384 pixels, or 142.08 um. That is just above 141.4, the
// geometric middle of 100 and 200, so 200 um is chosen and takes 541 pixels. At 0.3 the target is
// 115.2 um, so the bar is 100 um and 333 pixels.
TEST_P(ScaleBarLengths, ChosenLengthAndPixelWidth)
{
    const LengthCase& c = GetParam();
    // Zoom changes how much one view pixel stands for: 0.5 um at zoom 2 is 0.25 um, so a 200-pixel
    // bar means 50 um instead of 100.
    const ScaleBarLength bar = chooseScaleBar(c.unitsPerPixel / c.zoom, QString::fromLatin1(c.unit), c.viewWidth);
    // The tolerance is relative because the table's lengths run from 0.01 to 200.
    EXPECT_NEAR(bar.length, c.length, c.length * 1e-9);
    // The expected unit contains a micro sign, so it is decoded as UTF-8, while the input units
    // are plain ASCII.
    EXPECT_EQ(bar.unit, QString::fromUtf8(c.writtenUnit));
    EXPECT_EQ(bar.pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleBarLengths, ::testing::ValuesIn(kLengths),
                         [](const auto& info) { return std::string(info.param.name); });

// An unknown scale and a view without width both give a bar of zero pixels, which stands for no
// bar.
TEST(ScaleBarLengths, NoScaleNoBar)
{
    EXPECT_EQ(chooseScaleBar(0.0, QStringLiteral("um"), 1000).pixels, 0);
    EXPECT_EQ(chooseScaleBar(0.5, QStringLiteral("um"), 0).pixels, 0);
}

TEST(ScaleBarLengths, LabelIsLengthAndUnit)
{
    EXPECT_EQ(chooseScaleBar(0.5, QStringLiteral("um"), 1000).label(), QStringLiteral("100 µm"));
    EXPECT_EQ(chooseScaleBar(3.0, QStringLiteral("um"), 2592).label(), QStringLiteral("2 mm"));
    // Here the zoom is in the width instead of the scale: 1200 / 1.5 is 800, and a fifth of that
    // is 0.16 inch, which rounds to 0.2 as in the table's Inches row.
    EXPECT_EQ(chooseScaleBar(0.001, QStringLiteral("inch"), 1200 / 1.5).label(), QStringLiteral("0.2 inch"));
}

// Snapshots of a black frame; the bar is the only white in them.
class ScaleBarSnapshot : public ::testing::TestWithParam<ScaleBarCorner> {
protected:
    void SetUp() override
    {
        // File names are appended to this by plain concatenation, so it must end in a slash.
        m_dir = m_folder.path() + QLatin1Char('/');
        m_frame.fill(Qt::black);
    }
    void TearDown() override
    {
        setSnapshotScaleSource({});
        setSnapshotScaleBarSource({});
    }
    // Writes the frame with the given scale and bar, then reads the file back. The name comes from
    // the writer's answer, because a test may take several snapshots under the same base name in
    // one folder.
    QImage snapshot(const PictureScale& scale, std::optional<ScaleBarStyle> bar, const QString& extension)
    {
        setSnapshotScaleSource([scale] { return scale; });
        setSnapshotScaleBarSource([bar] { return bar; });
        const PictureWrite written = writeNewPicture(m_frame, m_dir, QStringLiteral("IMG1"), extension);
        EXPECT_TRUE(written.ok()) << written.error.toStdString();
        return readPicture(m_dir + written.name + extension).convertToFormat(QImage::Format_RGB32);
    }
    static int whitePixels(const QImage& picture, const QRect& area)
    {
        int count = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence <=.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += picture.pixel(x, y) == qRgb(255, 255, 255);
        return count;
    }

    QTemporaryDir m_folder;
    QString m_dir;
    QImage m_frame{1000, 600, QImage::Format_RGB32};
    const PictureScale m_scale{0.5, QStringLiteral("um"), QStringLiteral("X40")};
};

TEST_P(ScaleBarSnapshot, BarPixelsSitInTheChosenCorner)
{
    ScaleBarStyle style;
    style.corner = GetParam();
    style.colour = Qt::white;
    // 0.5 um per pixel over 1000 pixels: a 100 um bar, 200 pixels long.
    const QRect bar = scaleBarRect(m_frame.rect(), 200, style);
    // The bar has to lie inside the frame before its pixels can be read and counted.
    ASSERT_TRUE(m_frame.rect().contains(bar));
    for (const char* extension : {".png", ".tif"}) {
        const QImage picture = snapshot(m_scale, style, QString::fromLatin1(extension));
        // The count equals the area, so the bar must be solid white, in the lossless PNG as well
        // as in the TIFF.
        EXPECT_EQ(whitePixels(picture, bar), bar.width() * bar.height()) << extension;
        // Just beyond the bar's two ends the frame is untouched.
        const int row = bar.center().y();
        EXPECT_EQ(picture.pixel(bar.left() - 3, row), qRgb(0, 0, 0)) << extension;
        EXPECT_EQ(picture.pixel(bar.right() + 3, row), qRgb(0, 0, 0)) << extension;
        // The opposite half of the picture has neither bar nor text.
        const bool left = bar.center().x() < m_frame.width() / 2;
        // A 200-pixel bar in a corner of the 1000-pixel frame stays within one half, so the other
        // half must have no white.
        const QRect otherHalf = left ? QRect(500, 0, 500, 600) : QRect(0, 0, 500, 600);
        EXPECT_EQ(whitePixels(picture, otherHalf), 0) << extension;
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, ScaleBarSnapshot,
                         ::testing::Values(ScaleBarCorner::TopLeft, ScaleBarCorner::TopRight,
                                           ScaleBarCorner::BottomLeft, ScaleBarCorner::BottomRight));

// Either a missing scale or a missing style is enough to suppress the bar. The whole frame is
// counted, so a label drawn without its bar would fail too.
TEST_F(ScaleBarSnapshot, NoBarWithoutCalibrationOrWithoutThePreference)
{
    ScaleBarStyle style;
    style.colour = Qt::white;
    EXPECT_EQ(whitePixels(snapshot(PictureScale{}, style, QStringLiteral(".png")), m_frame.rect()), 0);
    EXPECT_EQ(whitePixels(snapshot(m_scale, std::nullopt, QStringLiteral(".png")), m_frame.rect()), 0);
}

} // namespace
