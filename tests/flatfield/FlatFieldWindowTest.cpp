// Flat-field correction in the main window over the demo camera: a reference taken on
// the blank slide evens out the live picture and snapshots and is used again after a
// restart for its magnification; one whose bright centre clips is refused with its reason.
// The blank field's evenness before and after goes into the test report (RecordProperty).
#include "CalibrationControl.h"
#include "Exposure_Gain.h"
#include "FlatFieldCorrection.h"
#include "GVLWidget.h"
#include "LiveView.h"
#include "MainWindow.h"
#include "ModalDriver.h"
#include "SanitizerSlowdown.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "SyntheticField.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Automatic exposure settles within this many frames of a change of the field.
constexpr int kSettlingFrames = 30;

// The largest coefficient of variation of the three channels.
double largestVariation(const QImage& frame)
{
    const auto variation = statisticsOf(frame).variation;
    return *std::max_element(variation.begin(), variation.end());
}

class FlatFieldWindow : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        openWindow();
    }
    void TearDown() override
    {
        m_window.reset();
        SettingsFixture::TearDown();
    }

    void openWindow()
    {
        settings().setValue("Language", "English");
        m_window = std::make_unique<MainWindow>(settings());
        m_window->resize(1400, 900);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveOverlay() && liveOverlay()->m_bHasFrame; },
                                    10000 * kSanitizerSlowdown));
    }

    GVLWidget* liveOverlay() const
    {
        for (GVLWidget* overlay : m_window->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }
    FlatFieldCorrection* flatField() const { return m_window->findChild<FlatFieldCorrection*>("feature_flatField"); }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(name); }
    QString statusMessage() const { return m_window->findChild<QLabel*>("label_Message")->text(); }

    // Without a calibration for it, the window may say so when the magnification changes.
    void chooseMagnification(const QString& rate)
    {
        onNextModal<QMessageBox>([](QMessageBox* notice) { notice->done(0); }, m_window.get());
        m_window->findChild<CalibrationControl*>()->magnificationSelector()->setCurrentText(rate);
    }

    // The demo stage's switch, then frames until the exposure has settled on the new field.
    void setSwitch(const char* name, bool on)
    {
        m_window->findChild<QCheckBox*>(name)->setChecked(on);
        liveFrameAfter(kSettlingFrames);
    }

    // The live frame shown after count more, as every feature downstream gets it.
    QImage liveFrameAfter(int count)
    {
        QSignalSpy shown(m_window->findChild<LiveView*>(), &LiveView::frameShown);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.count() >= count; }, 20000 * kSanitizerSlowdown));
        return shown.isEmpty() ? QImage() : shown.last().at(0).value<QImage>();
    }

    // The unevenness of the live field: frames averaged, as the sensor's noise alone
    // (strongest in the channel the colour cast weakens most) is over 1 % per frame.
    double fieldVariation()
    {
        constexpr int kFrames = 8;
        QImage first = liveFrameAfter(1);
        std::vector<int> sum(size_t(first.sizeInBytes()), 0);
        for (int i = 0; i < kFrames; ++i) {
            const QImage frame = i == 0 ? first : liveFrameAfter(1);
            const uchar* bytes = frame.constBits();
            for (size_t b = 0; b < sum.size(); ++b)
                sum[b] += bytes[b];
        }
        uchar* averaged = first.bits();
        for (size_t b = 0; b < sum.size(); ++b)
            averaged[b] = uchar((sum[b] + kFrames / 2) / kFrames);
        return largestVariation(first);
    }

    // As a user does where the bright centre of the blank field would clip: the automatic
    // exposure aims lower.
    void lowerExposureTarget()
    {
        auto* target = m_window->findChild<Exposure_Gain*>()->contentWidget()->findChild<QSlider*>(
            "Slider_ExposureTarget");
        target->setValue(target->value() * 3 / 4);
    }

    // A snapshot through the window, kept as name when KORVEX_FLATFIELD_PICTURES names a
    // folder (for a person to look at).
    QImage snapshot(const std::string& name)
    {
        m_window->saveTargets().snapDir = m_snaps.path() + QLatin1Char('/');
        m_window->saveTargets().snapFormat = 1;
        const QDir folder(m_snaps.path());
        const int count = int(folder.entryList(QDir::Files).size());
        m_window->findChild<QPushButton*>("pushButton_Capture")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return int(folder.entryList(QDir::Files).size()) > count; },
                                    5000 * kSanitizerSlowdown));
        const QStringList files = folder.entryList(QDir::Files, QDir::Time);
        if (files.isEmpty())
            return QImage();
        const QString path = folder.filePath(files.first());
        const QString keep = qEnvironmentVariable("KORVEX_FLATFIELD_PICTURES");
        if (!keep.isEmpty())
            QFile::copy(path, QDir(keep).filePath(QString::fromStdString(name)));
        return QImage(path);
    }

    // The specimen's snapshots with and without the correction, for inspection only.
    void keepSpecimenForInspection(const std::string& tag)
    {
        if (qEnvironmentVariable("KORVEX_FLATFIELD_PICTURES").isEmpty())
            return;
        setSwitch("checkBox_DemoBlankSlide", false);
        snapshot("specimen-" + tag + "-after.png");
        m_window->grab().save(QDir(qEnvironmentVariable("KORVEX_FLATFIELD_PICTURES")).filePath(
            QString::fromStdString("window-" + tag + ".png")));
        action("action_FlatField")->trigger();
        liveFrameAfter(2);
        snapshot("specimen-" + tag + "-before.png");
        action("action_FlatField")->trigger();
        setSwitch("checkBox_DemoBlankSlide", true);
    }

    QTemporaryDir m_snaps;
    std::unique_ptr<MainWindow> m_window;
};

// The magnification a reference is taken for, and another one without a reference.
struct Objectives {
    const char* taken;
    const char* other;
};

class FlatFieldWindowAt : public FlatFieldWindow, public ::testing::WithParamInterface<Objectives> {};

TEST_P(FlatFieldWindowAt, ReferenceEvensTheBlankFieldAndServesAgainAfterARestart)
{
    const QString taken = QString::fromLatin1(GetParam().taken);
    const std::string tag = GetParam().taken;
    chooseMagnification(taken);
    lowerExposureTarget();
    setSwitch("checkBox_DemoBlankSlide", true);
    const double before = fieldVariation();
    const QImage snapBefore = snapshot("blank-" + tag + "-before.png");
    EXPECT_FALSE(flatField()->isCorrecting());

    action("action_TakeFlatField")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flatField()->isCorrecting(); }, 20000 * kSanitizerSlowdown))
        << qPrintable(statusMessage());
    EXPECT_TRUE(action("action_FlatField")->isChecked());
    liveFrameAfter(1); // one taken before the reference came in
    const double after = fieldVariation();
    RecordProperty("window_blank_cv_before_" + tag, std::to_string(before));
    RecordProperty("window_blank_cv_after_" + tag, std::to_string(after));
    RecordProperty("window_blank_cv_after_one_frame_" + tag, std::to_string(largestVariation(liveFrameAfter(1))));
    EXPECT_LE(after, 0.01);
    EXPECT_GT(before, 4 * after);
    // Snapshots are taken from the corrected frames too.
    EXPECT_LT(largestVariation(snapshot("blank-" + tag + "-after.png")), largestVariation(snapBefore) / 2);
    keepSpecimenForInspection(tag);

    // Another objective has no reference: its frames stay as the camera sends them.
    chooseMagnification(QString::fromLatin1(GetParam().other));
    EXPECT_FALSE(flatField()->isCorrecting());
    EXPECT_FALSE(m_window->findChild<QLabel*>("label_FlatField")->isVisible());

    m_window.reset();
    restart();
    openWindow();
    chooseMagnification(taken);
    setSwitch("checkBox_DemoBlankSlide", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flatField()->isCorrecting(); }, 10000 * kSanitizerSlowdown));
    auto* indicator = m_window->findChild<QLabel*>("label_FlatField");
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->text(), QStringLiteral("Flat field ") + taken);
    EXPECT_LE(fieldVariation(), 0.01);

    action("action_FlatField")->trigger();
    EXPECT_FALSE(flatField()->isCorrecting());
    EXPECT_FALSE(indicator->isVisible());
    liveFrameAfter(1);
    EXPECT_GT(fieldVariation(), 4 * after) << "off shows the camera's own shading";
}

TEST_F(FlatFieldWindow, ClippingReferenceIsRefusedWithItsReason)
{
    chooseMagnification(QStringLiteral("X4"));
    setSwitch("checkBox_DemoBlankSlide", true);
    action("action_TakeFlatField")->trigger();
    const QString refused =
        QStringLiteral("This flat field cannot be used: the field is overexposed; lower the exposure or the light");
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusMessage() == refused; }, 20000 * kSanitizerSlowdown))
        << qPrintable(statusMessage());
    EXPECT_FALSE(flatField()->isCorrecting());
    EXPECT_FALSE(action("action_FlatField")->isChecked());
}

// With the light off the camera's automatic gain lifts noise to a level; that is no field.
TEST_F(FlatFieldWindow, ReferenceWithTheLightOffIsRefusedAsTooDark)
{
    setSwitch("checkBox_DemoBlankSlide", true);
    setSwitch("checkBox_DemoLightOff", true);
    action("action_TakeFlatField")->trigger();
    const QString refused =
        QStringLiteral("This flat field cannot be used: the field is too dark; turn the light on");
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusMessage() == refused; }, 20000 * kSanitizerSlowdown))
        << qPrintable(statusMessage());
    EXPECT_FALSE(flatField()->isCorrecting());
}

INSTANTIATE_TEST_SUITE_P(Magnifications, FlatFieldWindowAt,
                         ::testing::Values(Objectives{"X10", "X4"}, Objectives{"X4", "X10"}),
                         [](const auto& info) { return std::string(info.param.taken); });

} // namespace
