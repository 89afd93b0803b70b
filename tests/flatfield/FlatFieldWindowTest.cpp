// Flat-field correction in the main window over the demo camera: a reference taken on
// the blank slide evens out the live picture and is used again after a restart for its
// magnification.
// The blank field's evenness before and after goes into the test report (RecordProperty).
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
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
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
        g_pSettings->setValue("Language", "English");
        m_window = std::make_unique<MainWindow>();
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

    // Without a calibration for it, the window says so when the magnification changes.
    void chooseMagnification(const QString& rate)
    {
        onNextModal<QMessageBox>([](QMessageBox* notice) { notice->done(0); });
        m_window->rateSelector()->setCurrentText(rate);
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

    // The unevenness of the live field: a few frames averaged, as the sensor's noise alone
    // (strongest in the channel the colour cast weakens most) is about 1.5 % per frame.
    double fieldVariation()
    {
        constexpr int kFrames = 4;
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

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(FlatFieldWindow, ReferenceEvensTheBlankFieldAndServesAgainAfterARestart)
{
    chooseMagnification(QStringLiteral("X10"));
    setSwitch("checkBox_DemoBlankSlide", true);
    const double before = fieldVariation();
    EXPECT_FALSE(flatField()->isCorrecting());

    action("action_TakeFlatField")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flatField()->isCorrecting(); }, 20000 * kSanitizerSlowdown))
        << qPrintable(statusMessage());
    EXPECT_TRUE(action("action_FlatField")->isChecked());
    liveFrameAfter(1); // one taken before the reference came in
    const double after = fieldVariation();
    RecordProperty("window_blank_cv_before_x10", std::to_string(before));
    RecordProperty("window_blank_cv_after_x10", std::to_string(after));
    EXPECT_LE(after, 0.01);
    EXPECT_GT(before, 4 * after);

    // Another objective has no reference: its frames stay as the camera sends them.
    chooseMagnification(QStringLiteral("X4"));
    EXPECT_FALSE(flatField()->isCorrecting());
    EXPECT_FALSE(m_window->findChild<QLabel*>("label_FlatField")->isVisible());

    m_window.reset();
    restart();
    openWindow();
    chooseMagnification(QStringLiteral("X10"));
    setSwitch("checkBox_DemoBlankSlide", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flatField()->isCorrecting(); }, 10000 * kSanitizerSlowdown));
    auto* indicator = m_window->findChild<QLabel*>("label_FlatField");
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->text(), QStringLiteral("Flat field X10"));
    EXPECT_LE(fieldVariation(), 0.01);

    action("action_FlatField")->trigger();
    EXPECT_FALSE(flatField()->isCorrecting());
    EXPECT_FALSE(indicator->isVisible());
    liveFrameAfter(1);
    EXPECT_GT(fieldVariation(), 4 * after) << "off shows the camera's own shading";
}

} // namespace
