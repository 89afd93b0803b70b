// The picture features on their own: a window, its tabs and the shared context, no
// main window.
#include "CalibrationController.h"
#include "GVLElemMgr.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "MeasureTypes.h"
#include "PictureFiles.h"
#include "PictureScale.h"
#include "SaveTargets.h"
#include "SetScaleDialog.h"
#include "SettingsFixture.h"
#include "SnapshotFiles.h"
#include "StripCaption.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {

const QColor kSpecimen(214, 167, 126);

// Members are built in the order they are declared, and m_calibration and m_context take the ones
// above them, so the order below must be kept. m_window comes first and so is destroyed last: it
// deletes its children m_scaleDialog and m_rates, and m_tabs once SetUp has made that its central
// widget.
class PictureFeatures : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_window.setCentralWidget(m_tabs);
        m_targets.snapDir = m_folder.path() + "/";
        m_files = std::make_unique<PictureFiles>(m_context, &m_open, &m_saveAs, PictureSources{});
    }

    // A picture of the specimen colour that carries its scale, written as a snapshot is.
    QString writeScaledPicture(const QString& name, const PictureScale& scale)
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(kSpecimen);
        applyPictureScale(picture, scale);
        const QString path = m_folder.filePath(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a method that returns the path. A failed write is reported and the path is still handed
        // back.
        EXPECT_TRUE(writePicture(picture, path).ok());
        return path;
    }
    GVLWidget* currentOverlay() const { return ViewTabs::overlayOf(m_views.currentPage()); }

    QMainWindow m_window;
    QTabWidget* m_tabs = new QTabWidget;
    LanguageTexts m_texts;
    SaveTargets m_targets;
    QLabel m_message;
    SetScaleDialog* m_scaleDialog = new SetScaleDialog(&m_window);
    QComboBox* m_rates = new QComboBox(&m_window);
    CalibrationController m_calibration{m_scaleDialog, m_rates, settings()};
    PictureFileDialogs m_dialogs = qtFileDialogs();
    ViewTabs m_views{m_tabs, m_texts};
    WindowContext m_context{m_window, m_views, m_texts, m_targets, m_message, m_calibration, m_dialogs, settings()};
    QAction m_open, m_saveAs;
    QTemporaryDir m_folder;
    // Declared last so that it is destroyed first, while the context and the two actions it was
    // given still exist.
    std::unique_ptr<PictureFiles> m_files;
};

struct SavedFormatCase {
    const char* name;
    const char* suffix;
    PictureScale scale;
};

// GoogleTest finds this by argument lookup and prints the case by its name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const SavedFormatCase& format, std::ostream* os)
{
    *os << format.name;
}

std::string colourAt(const QImage& picture, QPoint at)
{
    return picture.pixelColor(at).name().toStdString();
}

// PictureFeatures already brings in the GoogleTest base class, so just the parameter interface is
// added; TestWithParam would bring in that base a second time.
class SaveAsKeepsThePicture : public PictureFeatures, public ::testing::WithParamInterface<SavedFormatCase> {};

// A line and its value label are drawn in; everywhere away from them the saved picture
// is the picture itself, whatever density its scale gives the file.
TEST_P(SaveAsKeepsThePicture, AwayFromTheShapes)
{
    const SavedFormatCase& format = GetParam();
    const QString opened = writeScaledPicture(QStringLiteral("specimen.") + format.suffix, format.scale);
    ASSERT_TRUE(m_files->openImageTab(opened, QStringLiteral("specimen")).isEmpty());
    CGVLElemMgr& shapes = *currentOverlay()->GetElemMgr();
    shapes.SetDrawType(DrawType::Line);
    // The handlers are called directly, without widget events. The drag leaves a horizontal line
    // at y 250 from x 50 to 150; the closest point checked below, (10, 200), is 40 pixels to the
    // left of it and 50 above.
    shapes.OnLButtonDown({50, 250});
    shapes.OnMouseMove({150, 250});
    shapes.OnLButtonUp({150, 250});

    const QString saved = m_folder.filePath(QStringLiteral("saved.") + format.suffix);
    m_files->saveImage(0, saved);
    const QImage picture = readPicture(saved);
    ASSERT_EQ(picture.size(), QSize(400, 300));
    for (const QPoint& away : {QPoint(10, 10), QPoint(390, 10), QPoint(200, 150), QPoint(390, 290), QPoint(10, 200)})
        EXPECT_EQ(colourAt(picture, away), kSpecimen.name().toStdString()) << away.x() << "," << away.y();
    EXPECT_NE(colourAt(picture, {60, 250}), kSpecimen.name().toStdString()) << "the line is drawn in";
    EXPECT_DOUBLE_EQ(pictureScaleOfTexts(picture).unitsPerPixel, format.scale.unitsPerPixel);
}

// 0.2 um a pixel means 5,000,000 pixels a metre and 0.05 mm means 20,000, so the densities lie far
// apart. The exact colour comparison needs lossless formats, which rules out JPEG here.
INSTANTIATE_TEST_SUITE_P(Formats, SaveAsKeepsThePicture,
                         ::testing::Values(SavedFormatCase{"TiffInMicrometres", "tif", {0.2, "um", "X10"}},
                                           SavedFormatCase{"PngInMicrometres", "png", {0.2, "um", "X10"}},
                                           SavedFormatCase{"PngInMillimetres", "png", {0.05, "mm", "X4"}},
                                           SavedFormatCase{"BmpWithoutScale", "bmp", {}}),
                         [](const ::testing::TestParamInfo<SavedFormatCase>& info) { return info.param.name; });

TEST(StripCaption, SnapshotsShowTheirTimeOtherFilesTheirName)
{
    // After the prefix come two digits each for year, month, day, hour, minute and second, then
    // the milliseconds without leading zeros: 240102 090503 42 is captioned 09:05:03.042. A _2 at
    // the end is kept, and a name with fewer digits is shown as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"IMG2403051407090.png", "14:07:09.000"},
        {"IMG24010209050342.jpg", "09:05:03.042"},
        {"IMG240102090503999_2.bmp", "09:05:03.999_2"},
        {"EDF2403051407095.tif", "EDF 14:07:09.005"},
        {"measured.png", "measured.png"},
        {"IMG2403051407.png", "IMG2403051407.png"}, // no milliseconds: not a snapshot name
    };
    for (const auto& [name, caption] : cases)
        EXPECT_EQ(stripCaption(QString::fromLatin1(name)).toStdString(), caption) << name;
}

} // namespace
