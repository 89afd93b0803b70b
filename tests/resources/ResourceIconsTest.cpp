// The embedded images: every name the program asks for resolves to a drawn picture.
#include "KorvexResources.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

// One resource path and the side length in pixels that its square picture must have.
struct IconCase {
    const char* path;
    int size;
};

// GoogleTest prints a parameter with this operator when a test fails, so the message shows the
// path instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const IconCase& icon)
{
    return out << icon.path;
}

// Each row becomes a test of its own, so one missing picture does not hide the others. A picture
// added to the program is covered once it has a row here.
const IconCase kIcons[] = {
    {":/img/img/icon/Cameraicon.png", 48},
    {":/img/img/icon/close.png", 48},
    {":/img/img/icon/color.png", 48},
    {":/img/img/icon/picture.png", 48},
    {":/img/img/icon/browsing.png", 48},
    {":/img/img/headerButtonFold_XPBlue2.png", 16},
    {":/img/img/headerButtonUnfold_XPBlue2.png", 16},
    {":/img/img/icon/actionFile.png", 48},
    {":/img/img/icon/actionSave.png", 48},
    {":/img/img/icon/action_Line.png", 48},
    {":/img/img/icon/action_Rect.png", 48},
    {":/img/img/icon/action_Circle.png", 48},
    {":/img/img/icon/action_ShapeLabe.png", 48},
    {":/img/img/icon/action_Angle4.png", 48},
    {":/img/img/icon/action_Angle.png", 48},
    {":/img/img/icon/action_Polygon.png", 48},
    {":/img/img/icon/action_CircleT.png", 48},
    {":/img/img/icon/action_TwoCircles.png", 48},
    {":/img/img/icon/action_VertLines.png", 48},
    {":/img/img/icon/action_CalibrationRuler.png", 48},
    {":/img/img/icon/action_showRuler.png", 48},
    {":/img/img/icon/action_ScaleBar.png", 48},
    {":/img/img/icon/action_Histogram.png", 48},
    {":/img/img/icon/action_LineWidth.png", 48},
    {":/img/img/icon/action_LabelSize.png", 48},
    {":/img/img/icon/action_Move.png", 48},
    {":/img/img/icon/action_DeleteSelect.png", 48},
    {":/img/img/icon/action_DeleteAll.png", 48},
    {":/img/img/icon/action_Undo.png", 48},
    {":/img/img/icon/action_Redo.png", 48},
    {":/img/img/icon/action_Crosshair.png", 48},
    {":/img/img/icon/action_Grid.png", 48},
    {":/img/img/icon/action_FullScreen.png", 48},
    {":/img/img/icon/action_Setting.png", 48},
    {":/img/img/icon/action_version_number.png", 48},
    {":/img/img/icon/actLineColor.png", 48},
    {":/img/img/icon/actLabelColor.png", 48},
    {":/img/img/icon/action_Unfold.png", 48},
    {":/img/img/icon/action_Camera_List.png", 48},
    {":/img/img/icon/action_Capture_Resolution.png", 48},
    {":/img/img/icon/action_Exposure_Gain.png", 48},
    {":/img/img/icon/action_UVCExposureControl.png", 48},
    {":/img/img/icon/action_WifiExposure_Gain.png", 48},
    {":/img/img/icon/action_White_Balance.png", 48},
    {":/img/img/icon/action_UVCWhite_Balance.png", 48},
    {":/img/img/icon/action_WifiWhite_Balance.png", 48},
    {":/img/img/icon/action_Color_Adjustment.png", 48},
    {":/img/img/icon/action_UVCColor_Adjustment.png", 48},
    {":/img/img/icon/action_WifiColor_Adjustment.png", 48},
    {":/img/img/icon/action_Light_Frequency.png", 48},
    {":/img/img/icon/action_Frame_Rate.png", 48},
    {":/img/img/icon/action_Color_Mode.png", 48},
    {":/img/img/icon/action_Overturn.png", 48},
    {":/img/img/icon/label.png", 48},
    {":/img/img/icon/width.png", 48},
    {":/img/img/icon/size.png", 48},
    {":/img/img/icon/setting.png", 48},
    {":/img/img/icon/version.png", 48},
    {":/img/img/record.png", 48},
    {":/img/img/snapshot.png", 48},
    {":/img/img/camera.png", 48},
};

// Counts fully opaque pixels only; soft, half-transparent edges are left out.
int countOpaquePixels(const QImage& image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) == 255;
    return opaque;
}

// Width of the drawn part of one pixel row.
int drawnWidthOfRow(const QImage& image, int y)
{
    // -1 means that no drawn pixel was found yet, and such a row has width 0. Gaps inside the row
    // count as drawn: pixels at columns 3 and 12 alone give 12 - 3 + 1 = 10.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Pixels less than about half opaque are ignored, so a faint smoothed edge does not widen
        // the row.
        if (qAlpha(image.pixel(x, y)) > 127) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Compares the widest drawn row near the top with the one near the bottom:
// an arrow pointing up is narrow at the top and wide at the bottom.
bool pointsUp(const QImage& image)
{
    // Empty rows above and below the drawing are skipped first, because a transparent margin would
    // otherwise be measured as width 0. Equal widths give false, so a plain bar does not count as
    // pointing up.
    int top = 0;
    while (top < image.height() && drawnWidthOfRow(image, top) == 0)
        ++top;
    int bottom = image.height() - 1;
    while (bottom > top && drawnWidthOfRow(image, bottom) == 0)
        --bottom;
    return drawnWidthOfRow(image, top) < drawnWidthOfRow(image, bottom);
}

QImage loadImage(const char* path)
{
    // Converted to one fixed format so that alpha is read the same way whatever format the picture
    // was stored in.
    return QPixmap(QString::fromLatin1(path)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class ResourceIcons : public ::testing::TestWithParam<IconCase> {
protected:
    // Runs once before the first case of this suite, so the resource paths resolve when the
    // pictures are loaded.
    static void SetUpTestSuite() { initKorvexResources(); }
};

TEST_P(ResourceIcons, IsADrawingOnATransparentSquare)
{
    const IconCase icon = GetParam();
    const QPixmap pixmap(QString::fromLatin1(icon.path));
    // A wrong path gives a null pixmap, not an exception. The test stops here, since the pixel
    // checks need a real image.
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(icon.size, icon.size));

    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The two checks work as a pair: an empty picture fails the first, and one filled to its
    // corners fails the second.
    EXPECT_GT(countOpaquePixels(image), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

// Names the case after its resource path, e.g. "icon_action_Line_png".
std::string caseName(const ::testing::TestParamInfo<IconCase>& info)
{
    // Drops the ten characters of the common prefix. The rest has slashes and dots, which
    // GoogleTest does not allow in test names, so they become underscores. Two paths that differ
    // only in such characters would get the same name, and names must be unique.
    std::string name = QString::fromLatin1(info.param.path).mid(int(strlen(":/img/img/"))).toStdString();
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllNames, ResourceIcons, ::testing::ValuesIn(kIcons), caseName);

TEST(ResourceFoldArrows, FoldPointsUpAndUnfoldPointsDown)
{
    // This test is not part of the ResourceIcons suite, whose setup does not run when this one is
    // run alone, so it registers the resources itself.
    initKorvexResources();
    EXPECT_TRUE(pointsUp(loadImage(":/img/img/headerButtonFold_XPBlue2.png")));
    EXPECT_FALSE(pointsUp(loadImage(":/img/img/headerButtonUnfold_XPBlue2.png")));
}

class ResourceAppIcon : public ::testing::TestWithParam<int> {};

TEST_P(ResourceAppIcon, IsBakedIntoTheIconThemeFolder)
{
    const int size = GetParam();
    // The folder is a string literal joined at compile time. Both %1 marks are replaced by the one
    // arg call, so 64 gives a folder named 64x64.
    const QString path = QStringLiteral(KORVEX_ICON_THEME_DIR "/%1x%1/apps/korvex.png").arg(size);
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << path.toStdString();
    EXPECT_EQ(image.size(), QSize(size, size));
    // Requires more than half of the area to be opaque, a stricter rule than for the toolbar
    // pictures: at size 64 that is more than 2048 of 4096 pixels.
    EXPECT_GT(countOpaquePixels(image.convertToFormat(QImage::Format_ARGB32)), size * size / 2);
}

// Each size has its own file, so a missing one fails under its own case.
INSTANTIATE_TEST_SUITE_P(ThemeSizes, ResourceAppIcon, ::testing::Values(32, 64, 128, 256));

} // namespace
