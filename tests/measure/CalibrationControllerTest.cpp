/*
 * Drives a CalibrationController with a real dialog, toolbar combo box and overlay, and checks
 * what reaches the view, the dialog and the settings. A calibration pairs a ruler in image pixels
 * with a real length; the view's factor is that length divided by the ruler's pixel length. Tests
 * save, load or switch magnification, and call restart() where the result has to come from stored
 * values. Modal notices are answered by a timer, which must be armed before the call that opens
 * them. The parameterised suites cover refused saves, changed frame sizes and spoilt stored
 * values.
 */
#include "CalibrationController.h"
#include "GVLRuler.h"
#include "GVLWidget.h"
#include "SetScaleDialog.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Wires one controller to a dialog, a toolbar box and a view. The toolbar, the dialog's rate box
// and m_calibTable share one index: 0 is X4, 1 is X10, 2 is X20, 3 is X40 and 4 is X100.
class MeasureCalibrationFlow : public SettingsFixture {
protected:
    void SetUp() override
    {
        // Filling the box also selects index 0, since a QComboBox makes its first added item
        // current; tests that choose no rate therefore work on X4.
        SettingsFixture::SetUp();
        for (const char* szRate : {"X4", "X10", "X20", "X40", "X100"})
            m_rateCombo.addItem(szRate);
    }

    // Answers every notice box that opens, remembering its text.
    void AnswerNotices()
    {
        // Tied to a member, so a timer left over from this test never runs in the next.
        QTimer::singleShot(0, &m_rateCombo, [this] { CloseNotice(); });
    }

    // Runs from the event loop while a box is open. Each closed box arms the next timer, and a
    // call that finds no message box arms none, which ends the chain.
    void CloseNotice()
    {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The text is taken before the click, because the box may not outlive it.
            m_notices << pBox->text();
            pBox->buttons().first()->click();
            AnswerNotices();
        }
    }

    QList<GVLWidget*> Views() { return {&m_view}; }

    // Declaration order matters: m_controller is built from the addresses of the dialog and the
    // combo box, so both must be constructed before it and destroyed after it.
    SetScaleDialog m_dialog;
    QComboBox m_rateCombo;
    GVLWidget m_view;
    CalibrationController m_controller{&m_dialog, &m_rateCombo, settings()};
    // Each text is distinct, so a test can tell which notice was shown. %1 and %2 take whole frame
    // sizes, as in "Made at 1280 x 960, now 800 x 600".
    CalibrationNotice m_notice{"Notice", "Not calibrated", "OK", "Zero length", "Zero ruler", "Made at %1, now %2"};
    QStringList m_notices;
};

TEST_F(MeasureCalibrationFlow, SavingAtX20WritesItsKeysAndSwitchesTheToolbar)
{
    // The ruler runs 3 pixels across and 4 down, so it is 5 pixels long, and 2.5 / 5 gives the
    // factor 0.5 expected below. A length taken from x alone would give a different factor.
    m_view.GetElemMgr()->m_pRuler->m_ptStart = {10, 20};
    m_view.GetElemMgr()->m_pRuler->m_ptEnd = {13, 24};
    m_dialog.rateBox()->setCurrentIndex(2);
    m_dialog.unitBox()->setCurrentIndex(1);
    m_dialog.realLengthBox()->setValue(2.5);
    m_controller.SaveRulerValue(Views(), Views(), m_notice, nullptr);

    EXPECT_EQ(m_rateCombo.currentIndex(), 2);
    EXPECT_EQ(m_view.GetElemMgr()->m_nUnit, 1);
    EXPECT_DOUBLE_EQ(m_view.GetElemMgr()->m_dUnitPerPixelX, 0.5);
    restart();
    QSettings& stored = settings();
    EXPECT_EQ(stored.value("x20/bIsInited").toBool(), true);
    EXPECT_EQ(stored.value("x20/m_rtUnit").toInt(), 1);
    EXPECT_EQ(stored.value("x20/startPX").toInt(), 10);
    EXPECT_EQ(stored.value("x20/startPY").toInt(), 20);
    EXPECT_EQ(stored.value("x20/endPX").toInt(), 13);
    EXPECT_EQ(stored.value("x20/endPY").toInt(), 24);
    EXPECT_EQ(stored.value("x20/realLen").toDouble(), 2.5);
    EXPECT_EQ(stored.value("currenRate").toInt(), 2);
    // Saving one magnification must leave the others without keys, so that they still count as
    // uncalibrated.
    EXPECT_TRUE(stored.value("x4/bIsInited").isNull());
    EXPECT_TRUE(m_notices.isEmpty());
}

TEST_F(MeasureCalibrationFlow, SavedEntriesComeBackAfterARestart)
{
    // A vertical ruler of 200 pixels for 0.04 gives 0.0002 per pixel. Its x coordinates are equal,
    // so the factor has to come from y.
    m_view.GetElemMgr()->m_pRuler->m_ptStart = {0, 0};
    m_view.GetElemMgr()->m_pRuler->m_ptEnd = {0, 200};
    m_dialog.rateBox()->setCurrentIndex(4);
    m_dialog.unitBox()->setCurrentIndex(3);
    m_dialog.realLengthBox()->setValue(0.04);
    m_controller.SaveRulerValue(Views(), Views(), m_notice, nullptr);
    restart();

    // A second dialog, combo box, controller and view take part from here on, so nothing the first
    // controller holds in memory can satisfy the checks.
    SetScaleDialog dialog;
    QComboBox rateCombo;
    rateCombo.addItems({"X4", "X10", "X20", "X40", "X100"});
    CalibrationController controller(&dialog, &rateCombo, settings());
    GVLWidget view;
    controller.LoadCalibration({&view});
    const CalibrationEntry& entry = controller.m_calibTable[4];
    EXPECT_TRUE(entry.bIsInited);
    EXPECT_EQ(entry.m_rtUnit, 3);
    EXPECT_EQ(entry.end, QPoint(0, 200));
    EXPECT_DOUBLE_EQ(entry.realLen, 0.04);
    EXPECT_EQ(dialog.rateBox()->currentIndex(), 4);
    EXPECT_EQ(view.GetElemMgr()->m_nUnit, 3);
    EXPECT_DOUBLE_EQ(view.GetElemMgr()->m_dUnitPerPixelX, 0.0002);
}

TEST_F(MeasureCalibrationFlow, StartsAtTheLastUsedMagnificationInToolbarAndDialog)
{
    // No y keys are written. Both ends then take the same default y, the ruler is 400 pixels long,
    // and 60 / 400 gives 0.15.
    settings().setValue("x40/bIsInited", true);
    settings().setValue("x40/startPX", 0);
    settings().setValue("x40/endPX", 400);
    settings().setValue("x40/realLen", 60.0);
    settings().setValue("currenRate", 3);
    restart();
    // The timer fires once events are processed. A box opened while loading would be recorded and
    // fail the check below; the notice that RateChanged raises later for the uncalibrated X10 is
    // closed the same way, after that check.
    AnswerNotices();
    m_controller.LoadCalibration(Views());
    EXPECT_EQ(m_dialog.rateBox()->currentIndex(), 3);
    EXPECT_EQ(m_rateCombo.currentIndex(), 3);
    EXPECT_DOUBLE_EQ(m_controller.CurrentEntry().realLen, 60.0);
    EXPECT_DOUBLE_EQ(m_view.GetElemMgr()->m_dUnitPerPixelX, 0.15);
    EXPECT_TRUE(m_notices.isEmpty());
    // Choosing on the toolbar moves the dialog with it.
    m_controller.RateChanged(1, Views(), m_notice, nullptr);
    EXPECT_EQ(m_dialog.rateBox()->currentIndex(), 1);
}

TEST_F(MeasureCalibrationFlow, DialogTakesThePrecisionTyped)
{
    // The box must keep eight typed decimals without rounding, yet show a round value with just
    // three, so its text does not use a fixed number of decimals.
    QDoubleSpinBox* pBox = m_dialog.realLengthBox();
    pBox->clear();
    QTest::keyClicks(pBox, "0.00142857");
    EXPECT_DOUBLE_EQ(pBox->value(), 0.00142857);
    EXPECT_EQ(pBox->text(), "0.00142857");
    pBox->setValue(10.0);
    EXPECT_EQ(pBox->text(), "10.000");
}

// One way for a save to be refused: a real length, a ruler end measured from the fixed start (10,
// 10), and the one notice expected, which must match a text in m_notice.
struct RefusedCase {
    const char* szName;
    double dRealLen;
    QPoint rulerEnd;
    const char* szNotice;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class MeasureCalibrationRefused : public MeasureCalibrationFlow, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(MeasureCalibrationRefused, NothingIsSavedAndTheUserIsTold)
{
    m_view.GetElemMgr()->m_pRuler->m_ptStart = {10, 10};
    m_view.GetElemMgr()->m_pRuler->m_ptEnd = GetParam().rulerEnd;
    // A known factor, which neither the refused length nor the refused ruler would produce, shows
    // afterwards that the view was left as it was.
    m_view.GetElemMgr()->m_dUnitPerPixelX = 0.5;
    m_dialog.rateBox()->setCurrentIndex(1);
    m_dialog.realLengthBox()->setValue(GetParam().dRealLen);
    // Armed first, because a modal notice holds up SaveRulerValue until its button is clicked.
    AnswerNotices();
    m_controller.SaveRulerValue(Views(), Views(), m_notice, nullptr);
    EXPECT_EQ(m_notices, QStringList{GetParam().szNotice});
    EXPECT_FALSE(m_controller.m_calibTable[1].bIsInited);
    EXPECT_TRUE(settings().value("x10/bIsInited").isNull());
    EXPECT_DOUBLE_EQ(m_view.GetElemMgr()->m_dUnitPerPixelX, 0.5);
}

// Each case has a single fault: the zero length comes with a good 100-pixel ruler, and the ruler
// without length comes with a good 5.0. The notice therefore identifies the check that refused.
INSTANTIATE_TEST_SUITE_P(Cases, MeasureCalibrationRefused,
                         ::testing::Values(RefusedCase{"zeroRealLength", 0.0, {110, 10}, "Zero length"},
                                           RefusedCase{"zeroLengthRuler", 5.0, {10, 10}, "Zero ruler"}),
                         [](const auto& info) { return std::string(info.param.szName); });

// Calibrated on a 1280 x 960 frame: 400 pixels for 80 um, 0.2 um per pixel.
struct FrameSizeCase {
    const char* szName;
    QSize frame;
    // Expected factor after the change: 0.2 * 1280 / new width where the calibration is rescaled,
    // otherwise the unchanged 0.2.
    double dFactor;
    // Expected ruler end; it scales together with the factor or stays at (400, 100).
    QPoint rulerEnd;
    bool bNotice;
};

class MeasureCalibrationFrameSize : public MeasureCalibrationFlow,
                                    public ::testing::WithParamInterface<FrameSizeCase> {};

// Saves on X4, the index selected by default, then swaps the frame under the view. Rescaling is
// right just when the new frame shows the same field at another resolution; otherwise the old
// factor stays and the user is told.
TEST_P(MeasureCalibrationFrameSize, RescalesOnTheSameFieldOfViewOnly)
{
    // The list separates a scaled frame from a cropped one: 800 x 600 has the same 4:3 shape as
    // 1280 x 960 but is not a listed size, so it gets the notice instead of a new factor.
    m_controller.SetCameraSizes({{2592, 1944}, {1920, 1080}, {1280, 960}, {640, 480}});
    m_view.m_pixFrame = QPixmap(1280, 960);
    m_view.m_bHasFrame = true;
    m_view.GetElemMgr()->m_pRuler->m_ptStart = {0, 100};
    m_view.GetElemMgr()->m_pRuler->m_ptEnd = {400, 100};
    m_dialog.realLengthBox()->setValue(80.0);
    m_controller.SaveRulerValue(Views(), Views(), m_notice, nullptr);
    EXPECT_EQ(m_controller.m_calibTable[0].frameSize, QSize(1280, 960));

    m_view.m_pixFrame = QPixmap(GetParam().frame);
    m_controller.FrameSizeChanged(&m_view, m_notice, nullptr);
    EXPECT_DOUBLE_EQ(m_view.GetElemMgr()->m_dUnitPerPixelX, GetParam().dFactor);
    EXPECT_EQ(m_view.GetElemMgr()->m_pRuler->m_ptEnd, GetParam().rulerEnd);
    const QMessageBox* pShown = nullptr;
    // No timer is armed here: this notice has to be still open when FrameSizeChanged returns, so
    // it is looked for among the top-level windows.
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (auto* pBox = qobject_cast<QMessageBox*>(pWidget); pBox && pBox->isVisible())
            pShown = pBox;
    }
    ASSERT_EQ(pShown != nullptr, GetParam().bNotice);
    if (pShown) {
        EXPECT_EQ(pShown->text(), QStringLiteral("Made at 1280 x 960, now %1 x %2")
                                      .arg(GetParam().frame.width())
                                      .arg(GetParam().frame.height()));
        // A box left open would be found by the next case's search and taken for its own notice.
        delete pShown;
    }
}

// At half size the factor doubles to 0.4 and the end halves to (200, 50). At full sensor size the
// end is 400 * 2592 / 1280 = 810 and 100 * 1944 / 960 = 202.5, rounded to 203.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureCalibrationFrameSize,
    ::testing::Values(FrameSizeCase{"sameSize", {1280, 960}, 0.2, {400, 100}, false},
                      FrameSizeCase{"halfSize", {640, 480}, 0.4, {200, 50}, false},
                      FrameSizeCase{"fullSensor", {2592, 1944}, 0.2 * 1280 / 2592, {810, 203}, false},
                      FrameSizeCase{"otherAspect", {1920, 1080}, 0.2, {400, 100}, true},
                      FrameSizeCase{"regionOfInterest", {800, 600}, 0.2, {400, 100}, true}),
    [](const auto& info) { return std::string(info.param.szName); });

// X10 calibrated in mm on a 1280 x 960 frame: 400 pixels for 5 mm, and X10 last used.
// Each case spoils one value; that value alone takes its default, which replaces it in
// the file (a frame size has none: its keys go).
struct BadSettingsCase {
    const char* szName;
    const char* szKey;
    const char* szValue;
    // Turns the valid entry into the one expected after loading. A plain function pointer is
    // enough, since a lambda without captures converts to it.
    void (*toExpected)(CalibrationEntry&);
    // Index expected in the dialog after loading; 0 where the stored rate itself is spoilt,
    // otherwise 1.
    int nRate;
    const char* szWrittenBack; // nullptr: the key is removed
};

// For a spoilt rate: the X10 entry must load untouched even though X4 becomes current.
void KeepAll(CalibrationEntry&) {}
void DefaultUnit(CalibrationEntry& entry) { entry.m_rtUnit = 0; }
void DefaultLength(CalibrationEntry& entry) { entry.realLen = 10.0; }
void DefaultStartX(CalibrationEntry& entry) { entry.start.setX(100); }
void DefaultEndY(CalibrationEntry& entry) { entry.end.setY(250); }
// Setting endPX to 10 makes the end (10, 20) equal to the start. Neither point is wrong by itself,
// so the whole ruler takes its default, and the file gets 400 for endPX.
void DefaultRuler(CalibrationEntry& entry)
{
    entry.start = {100, 250};
    entry.end = {400, 250};
}
// One bad dimension discards the pair, since a width without a height describes no frame.
void NoFrameSize(CalibrationEntry& entry) { entry.frameSize = {}; }
// Without a readable calibrated flag the rest of the entry is dropped too, although its other
// values are valid.
void Uncalibrated(CalibrationEntry& entry) { entry = CalibrationEntry(); }

class MeasureCalibrationBadSettings : public MeasureCalibrationFlow,
                                      public ::testing::WithParamInterface<BadSettingsCase> {
protected:
    // The good entry every case starts from: 5 mm over 400 pixels, 0.0125 mm per pixel. Its values
    // differ from the defaults, so a fallback shows.
    static CalibrationEntry Stored()
    {
        CalibrationEntry entry;
        entry.bIsInited = true;
        entry.m_rtUnit = 1;
        entry.realLen = 5.0;
        entry.start = {10, 20};
        entry.end = {410, 20};
        entry.frameSize = {1280, 960};
        return entry;
    }
};

TEST_P(MeasureCalibrationBadSettings, InvalidValuesTakeTheirDefaultAndReplaceIt)
{
    const BadSettingsCase& c = GetParam();
    m_controller.m_calibTable[1] = Stored();
    // A complete valid entry is saved before one key is overwritten, so that whatever differs
    // after loading comes from that key.
    m_controller.m_calibTable.SaveEntry(settings(), 1);
    CalibrationTable::SaveRate(settings(), 1);
    settings().setValue(c.szKey, c.szValue);
    restart();
    m_controller.LoadCalibration(Views());
    // The second restart makes the check on the stored key see what LoadCalibration wrote, not the
    // spoilt value set above.
    restart();

    CalibrationEntry expected = Stored();
    c.toExpected(expected);
    const CalibrationEntry& loaded = m_controller.m_calibTable[1];
    EXPECT_EQ(loaded.bIsInited, expected.bIsInited);
    EXPECT_EQ(loaded.m_rtUnit, expected.m_rtUnit);
    EXPECT_DOUBLE_EQ(loaded.realLen, expected.realLen);
    EXPECT_EQ(loaded.start, expected.start);
    EXPECT_EQ(loaded.end, expected.end);
    EXPECT_EQ(loaded.frameSize, expected.frameSize);
    EXPECT_EQ(m_dialog.rateBox()->currentIndex(), c.nRate);
    // The view must follow the rate finally chosen, which for a spoilt rate is X4 with its default
    // entry, not the stored X10.
    EXPECT_EQ(m_view.GetElemMgr()->m_nUnit, m_controller.m_calibTable[c.nRate].m_rtUnit);
    // Whatever was spoilt, the factor must stay usable: a length of "0" falls back to 10, giving
    // 10 / 400 = 0.025.
    EXPECT_TRUE(std::isfinite(m_view.GetElemMgr()->m_dUnitPerPixelX));
    EXPECT_GT(m_view.GetElemMgr()->m_dUnitPerPixelX, 0.0);
    const QVariant written = settings().value(c.szKey);
    if (c.szWrittenBack)
        EXPECT_EQ(written.toString(), c.szWrittenBack);
    else
        EXPECT_TRUE(written.isNull()) << written.toString().toStdString();
}

// The values probe different checks. "nan" and "inf" parse as doubles, and 1e300 is finite, so
// parsing and a finiteness test are not enough. 2147483647 fits an int but is no usable
// coordinate, and 4294967296 is 2 to the 32nd, which would become 0 if cut to 32 bits. The first
// case is a control that must load unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureCalibrationBadSettings,
    ::testing::Values(
        BadSettingsCase{"valid", "x10/realLen", "7.5",
                        [](CalibrationEntry& entry) { entry.realLen = 7.5; }, 1, "7.5"},
        BadSettingsCase{"rateTooHigh", "currenRate", "9", KeepAll, 0, "0"},
        BadSettingsCase{"rateNegative", "currenRate", "-1", KeepAll, 0, "0"},
        BadSettingsCase{"rateNotANumber", "currenRate", "X40", KeepAll, 0, "0"},
        BadSettingsCase{"unitTooHigh", "x10/m_rtUnit", "17", DefaultUnit, 1, "0"},
        BadSettingsCase{"unitNegative", "x10/m_rtUnit", "-1", DefaultUnit, 1, "0"},
        BadSettingsCase{"unitNotANumber", "x10/m_rtUnit", "mm", DefaultUnit, 1, "0"},
        BadSettingsCase{"lengthNaN", "x10/realLen", "nan", DefaultLength, 1, "10"},
        BadSettingsCase{"lengthInfinite", "x10/realLen", "inf", DefaultLength, 1, "10"},
        BadSettingsCase{"lengthNegative", "x10/realLen", "-5", DefaultLength, 1, "10"},
        BadSettingsCase{"lengthZero", "x10/realLen", "0", DefaultLength, 1, "10"},
        BadSettingsCase{"lengthHuge", "x10/realLen", "1e300", DefaultLength, 1, "10"},
        BadSettingsCase{"lengthNotANumber", "x10/realLen", "five", DefaultLength, 1, "10"},
        BadSettingsCase{"rulerPointHuge", "x10/startPX", "2147483647", DefaultStartX, 1, "100"},
        BadSettingsCase{"rulerPointHugeNegative", "x10/endPY", "-99999999999", DefaultEndY, 1, "250"},
        BadSettingsCase{"rulerPointNotANumber", "x10/startPX", "1e3", DefaultStartX, 1, "100"},
        BadSettingsCase{"rulerOfNoLength", "x10/endPX", "10", DefaultRuler, 1, "400"},
        BadSettingsCase{"frameWidthZero", "x10/frameWidth", "0", NoFrameSize, 1, nullptr},
        BadSettingsCase{"frameHeightNegative", "x10/frameHeight", "-960", NoFrameSize, 1, nullptr},
        BadSettingsCase{"frameWidthHuge", "x10/frameWidth", "4294967296", NoFrameSize, 1, nullptr},
        BadSettingsCase{"frameHeightNaN", "x10/frameHeight", "nan", NoFrameSize, 1, nullptr},
        BadSettingsCase{"initedNotABool", "x10/bIsInited", "maybe", Uncalibrated, 1, "false"}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(MeasureCalibrationFlow, UncalibratedRateShowsTheNoticeAndStillApplies)
{
    // Starting from 1.0 makes the change visible: the default entry has 10 for 300 pixels, which
    // is 0.0333333. The notice informs but does not stop the switch.
    m_view.GetElemMgr()->m_dUnitPerPixelX = 1.0;
    AnswerNotices();
    m_controller.RateChanged(1, Views(), m_notice, nullptr);
    EXPECT_EQ(m_notices, QStringList{"Not calibrated"});
    EXPECT_EQ(settings().value("currenRate").toInt(), 1);
    EXPECT_NEAR(m_view.GetElemMgr()->m_dUnitPerPixelX, 0.0333333, 1e-7);
}

TEST_F(MeasureCalibrationFlow, RateWithoutSelectionChangesNothing)
{
    // -1 is the index a QComboBox reports when nothing is selected; it must not be stored as the
    // last used rate.
    m_controller.RateChanged(-1, Views(), m_notice, nullptr);
    EXPECT_TRUE(settings().value("currenRate").isNull());
}

TEST_F(MeasureCalibrationFlow, CalibrationActionShowsTheRulerAndFillsTheDialog)
{
    // The default ruler runs from (100, 250) to (400, 250), hence 300 pixels and 10 / 300. The
    // factor box holds this rounded to nine decimals.
    m_view.ApplyCalibration(CalibrationEntry());
    m_controller.ShowCalibrationRuler(Views());
    EXPECT_EQ(m_view.GetElemMgr()->m_pRuler->m_bVisible, 1);
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_DOUBLE_EQ(m_dialog.realLengthBox()->value(), 10.0);
    EXPECT_DOUBLE_EQ(m_dialog.pixelBox()->value(), 300.0);
    EXPECT_DOUBLE_EQ(m_dialog.factorBox()->value(), 0.033333333);
    EXPECT_EQ(m_dialog.factorUnitLabel()->text(), "微米/像素数");
    // Changing the unit in the dialog alone must update the label, with no save in between.
    m_dialog.unitBox()->setCurrentIndex(1);
    EXPECT_EQ(m_dialog.factorUnitLabel()->text(), "毫米/像素");
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int m_nPaints = 0;

protected:
    // Returning false passes the event on, so the widget still paints while it is counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }
};

// A picture gets no new frames, so nothing but the calibration itself repaints it.
TEST_F(MeasureCalibrationFlow, CalibrationActionShowsTheRulerAtOnce)
{
    m_view.resize(400, 300);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    // Paints still pending from showing the window are flushed before the counter exists, so they
    // cannot pass for the calibration's own.
    QApplication::processEvents();
    PaintCounter paints(m_view);
    m_controller.ShowCalibrationRuler(Views());
    m_dialog.hide();
    QApplication::processEvents();
    EXPECT_GT(paints.m_nPaints, 0);
}

TEST_F(MeasureCalibrationFlow, RulerDragUpdatesTheDialog)
{
    CGVLElemMgr* pMgr = m_view.GetElemMgr();
    pMgr->m_dRealLen = 1.0;
    pMgr->m_pRuler->m_bVisible = 1;
    pMgr->m_pRuler->m_ptStart = {0, 0};
    pMgr->m_pRuler->m_ptEnd = {40, 40};
    pMgr->SetDrawType(DrawType::Move);
    // The press lands exactly on the ruler's end and takes hold of it. Dragging it to (1, 1)
    // leaves a length of sqrt(2), so the dialog shows values rounded to nine decimals while the
    // manager keeps full precision.
    pMgr->OnLButtonDown({40, 40});
    pMgr->OnMouseMove({1, 1});
    m_controller.UpdateRulerValue(&m_view);
    EXPECT_DOUBLE_EQ(m_dialog.pixelBox()->value(), 1.414213562);
    EXPECT_DOUBLE_EQ(m_dialog.factorBox()->value(), 0.707106781);
    EXPECT_DOUBLE_EQ(pMgr->m_dUnitPerPixelX, 1.0 / std::sqrt(2.0));
}

TEST_F(MeasureCalibrationFlow, RealLengthEditsShowTheFactorOnly)
{
    m_view.ApplyCalibration(CalibrationEntry());
    // The dialog previews 30 / 300 = 0.1, but the view keeps 10 / 300 because an edit is not yet a
    // calibration.
    m_controller.RealLengthEdited(30.0, Views());
    EXPECT_DOUBLE_EQ(m_dialog.factorBox()->value(), 0.1);
    EXPECT_NEAR(m_view.GetElemMgr()->m_dUnitPerPixelX, 0.0333333, 1e-7);
    // With both ends on one point there is no length to divide by, and the dialog must show 0
    // instead of an infinite factor.
    m_view.GetElemMgr()->m_pRuler->m_ptEnd = m_view.GetElemMgr()->m_pRuler->m_ptStart;
    m_controller.RealLengthEdited(30.0, Views());
    EXPECT_DOUBLE_EQ(m_dialog.factorBox()->value(), 0.0);
}

TEST_F(MeasureCalibrationFlow, RulerActionTogglesEachTime)
{
    m_controller.ToggleRulers(Views());
    EXPECT_EQ(m_view.GetElemMgr()->m_pRuler->m_bVisible, 1);
    m_controller.ToggleRulers(Views());
    EXPECT_EQ(m_view.GetElemMgr()->m_pRuler->m_bVisible, 0);
}

TEST_F(MeasureCalibrationFlow, NewViewsTakeTheToolbarEntry)
{
    // The entry keeps its default 300-pixel ruler, so applying it gives 3 / 300 = 0.01.
    m_controller.m_calibTable[2].realLen = 3.0;
    m_rateCombo.setCurrentIndex(2);
    GVLWidget view;
    // Copying brings over the real length but leaves the new view's factor at 0.2;
    // ApplyCurrentEntry is what recomputes it.
    view.CopyCalibration(m_controller.CurrentEntry());
    EXPECT_DOUBLE_EQ(view.GetElemMgr()->m_dRealLen, 3.0);
    EXPECT_DOUBLE_EQ(view.GetElemMgr()->m_dUnitPerPixelX, 0.2);
    m_controller.ApplyCurrentEntry({&view});
    EXPECT_DOUBLE_EQ(view.GetElemMgr()->m_dUnitPerPixelX, 0.01);
}

} // namespace
