// The capture panel's resolution combos, through the real CameraHub.
#include "DemoCameraFixture.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "ROIDlg.h"
#include "SaveTargets.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

class CaptureResolutionTest : public DemoCameraFixture {
protected:
    QComboBox* combo(const char* name) { return m_panel->findChild<QComboBox*>(QString::fromLatin1(name)); }

    SaveTargets m_targets;
    // Built together with the fixture, before a test opens its camera, so a test that needs the
    // camera's sizes calls refreshFromCamera() first. Declared after m_targets, it is destroyed
    // before the targets it was given.
    std::unique_ptr<Capture_Resolution> m_panel = std::make_unique<Capture_Resolution>(m_targets);
};

} // namespace

TEST_F(CaptureResolutionTest, SnapshotComboFollowsThePreviewChoice)
{
    openCamera(1, 0);
    m_panel->refreshFromCamera();
    EXPECT_EQ(combo("comboBox_Preview")->count(), 4) << "the region-of-interest entry is not offered";
    QSignalSpy sizes(m_panel.get(), &Capture_Resolution::sizeImageSignal);

    // Index 3 is the last of the four entries. The spy was made after the refresh, so it counts
    // only the signal of this choice.
    combo("comboBox_Preview")->setCurrentIndex(3);
    EXPECT_EQ(combo("comboBox_Resolution")->currentIndex(), 3);
    EXPECT_FALSE(combo("comboBox_Resolution")->isEnabled());
    EXPECT_EQ(cameraResolutionIndex(), 3);
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.at(0), (QList<QVariant>{640, 480}));
}

TEST_F(CaptureResolutionTest, RegionOfInterestAndFormatAreNotOffered)
{
    // A child counts as visible only while its parents are shown; without this the hidden checks
    // would prove nothing.
    m_panel->show();
    EXPECT_FALSE(m_panel->findChild<QPushButton*>("pushButton_ROI")->isVisible());
    EXPECT_FALSE(combo("comboBox_Format")->isVisible());
    EXPECT_TRUE(m_panel->findChild<QPushButton*>("pushButton_Capture")->isVisible());
    EXPECT_FALSE(m_panel->roiDialog()->isVisible());
    for (QSpinBox* spin : m_panel->roiDialog()->findChildren<QSpinBox*>()) {
        // A spin box cuts a value down to its maximum, so 20000 reading back as 10000 shows the
        // limit.
        spin->setValue(20000);
        EXPECT_EQ(spin->value(), 10000) << qPrintable(spin->objectName());
    }
}
