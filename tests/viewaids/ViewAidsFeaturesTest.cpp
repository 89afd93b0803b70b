// The view aids on their own, over a bare window with tabs of views: no main window and
// no camera, so these features build and run without the rest of the program.
#include "BareWindowFixture.h"
#include "CalibrationController.h"
#include "FrameAnalysis.h"
#include "FrameAnalysisPanel.h"
#include "FullScreenView.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "SaveTargets.h"
#include "ScaleBarControl.h"
#include "SetScaleDialog.h"
#include "SettingDialog.h"
#include "SettingsStore.h"
#include "ViewGuidesControl.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The colour of every test picture here, so a pixel that differs from it shows that something was
// drawn there.
const QColor kPictureGrey(90, 90, 90);

// A window with a toolbar, a dock, a status bar and tabs of views, and the context the
// features take.
struct BareWindow {
    // The store is kept by reference and must outlive this window. The toolbar, dock, status bar
    // and tabs are created without a parent and pass to the window here, which then deletes them.
    explicit BareWindow(QSettings& store) : settings(store)
    {
        window.setCentralWidget(tabs);
        window.addToolBar(toolbar);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.setStatusBar(statusBar);
        // The order sets the indexes: 0 is X4 and 1 is X10.
        rates->addItems({QStringLiteral("X4"), QStringLiteral("X10")});
    }

    // A picture view in a tab of its own, as the features see it arrive.
    GVLWidget* addPictureView(const QString& key)
    {
        auto* overlay = new GVLWidget;
        views.prepare(overlay, false);
        QPixmap picture(200, 100);
        picture.fill(kPictureGrey);
        overlay->setPixmap(picture);
        overlay->setScaledContents(true);
        // Widget and pixmap have the same size, so a point in a grab of the view is the same point
        // in the picture.
        overlay->setFixedSize(picture.size());
        views.addView(overlay, key, QIcon(), key);
        return overlay;
    }

    QSettings& settings;
    QMainWindow window;
    QTabWidget* tabs = new QTabWidget;
    QToolBar* toolbar = new QToolBar;
    QDockWidget* dock = new QDockWidget;
    QStatusBar* statusBar = new QStatusBar;
    LanguageTexts texts;
    ViewTabs views{tabs, texts};
    SaveTargets saveTargets;
    QLabel message;
    SetScaleDialog scaleDialog;
    // A child of the window, which deletes it; the window has to be declared earlier for that.
    QComboBox* rates = new QComboBox(&window);
    CalibrationController calibration{&scaleDialog, rates, settings};
    PictureFileDialogs fileDialogs = qtFileDialogs();
    // Members are initialised in the order of their declaration. The context refers to nearly all
    // the others, so it stays last, just as the views need the tabs and texts, and the calibration
    // needs the dialog, the rates and the settings.
    WindowContext context{window, views, texts, saveTargets, message, calibration, fileDialogs, settings};
};

using ViewAidsFeatures = BareWindowFixture<BareWindow>;

TEST_F(ViewAidsFeatures, GuidesReachEveryViewAndASavedPictureOnlyWhileShown)
{
    // Created before any view exists, so the control has to reach views that arrive later, both
    // before and after the guide is switched on.
    ViewGuidesControl guides(m_bare->context);
    GVLWidget* before = m_bare->addPictureView(QStringLiteral("before"));
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(kPictureGrey);
    guides.paintGuidesOnPicture(picture);
    // In a picture 200 wide the vertical line of a centred crosshair runs at x = 100. At y = 10
    // the point is far from the horizontal line at 50, so only the vertical one can change it.
    EXPECT_EQ(picture.pixel(100, 10), kPictureGrey.rgb());
    EXPECT_FALSE(guides.askDrawGuidesInto()) << "nothing to ask while no guide is shown";

    guides.actions().first()->trigger(); // the crosshair
    GVLWidget* after = m_bare->addPictureView(QStringLiteral("after"));
    for (GVLWidget* overlay : {before, after})
        EXPECT_NE(overlay->grab().toImage().pixel(100, 10), kPictureGrey.rgb()) << "the vertical line of the crosshair";
    // Paints on the same picture that stayed grey above; only the switched-on guide differs.
    guides.paintGuidesOnPicture(picture);
    EXPECT_NE(picture.pixel(100, 10), kPictureGrey.rgb());
}

TEST_F(ViewAidsFeatures, FullScreenHidesWhatSurroundsTheViewAndBringsItBack)
{
    QWidget* strip = new QWidget(m_bare->tabs);
    // Only the status bar and the strip are passed in. The toolbar, the dock and the tab bar are
    // expected to disappear as well, without being named here.
    FullScreenView fullScreen(m_bare->context, {m_bare->statusBar, strip});
    // A child of a hidden window never counts as visible, so without this the checks after leaving
    // full screen could not pass.
    m_bare->window.show();
    fullScreen.action()->trigger();
    EXPECT_FALSE(fullScreen.isOn()) << "no view to show";

    m_bare->addPictureView(QStringLiteral("picture"));
    const QList<QWidget*> around = {m_bare->toolbar, m_bare->dock, m_bare->statusBar, m_bare->tabs->tabBar(), strip};
    fullScreen.action()->trigger();
    ASSERT_TRUE(fullScreen.isOn());
    EXPECT_TRUE(m_bare->window.isFullScreen());
    for (QWidget* widget : around)
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();

    fullScreen.leave();
    EXPECT_FALSE(fullScreen.isOn());
    EXPECT_FALSE(m_bare->window.isFullScreen());
    for (QWidget* widget : around)
        EXPECT_TRUE(widget->isVisible()) << widget->metaObject()->className();
}

TEST_F(ViewAidsFeatures, ScaleBarNeedsTheSwitchAndAScaleAndKeepsItsPreferences)
{
    SettingDialog preferences;
    // Held by pointer so that it can be destroyed in the middle of the test, before the restart.
    auto scaleBar = std::make_unique<ScaleBarControl>(m_bare->context, preferences);
    GVLWidget* overlay = m_bare->addPictureView(QStringLiteral("picture"));
    // The view got this callback on its arrival. It is asked again at each call, so it follows
    // later changes of the switch and of the scale.
    ASSERT_TRUE(overlay->m_scaleBarSource);
    scaleBar->action()->setChecked(true);
    EXPECT_FALSE(overlay->m_scaleBarSource()) << "uncalibrated";
    overlay->SetPictureScale({0.5, QStringLiteral("mm"), QStringLiteral("X4")});
    ASSERT_TRUE(overlay->m_scaleBarSource());
    EXPECT_DOUBLE_EQ(overlay->m_scaleBarSource()->scale.unitsPerPixel, 0.5);
    scaleBar->action()->setChecked(false);
    // Asks the control itself; the view still has its scale, so only the switch can be the reason
    // for no bar.
    EXPECT_FALSE(scaleBar->scaleBarOf(*overlay)) << "switched off";

    ScaleBarStyle chosen;
    chosen.corner = ScaleBarCorner::TopLeft;
    chosen.colour = Qt::magenta;
    chosen.fontPixels = 30;
    preferences.setScaleBarStyle(chosen);
    // Accepting stores the chosen style. The default style set next is then rejected, so the
    // dialog has to fall back to the stored one.
    preferences.accept();
    preferences.setScaleBarStyle(ScaleBarStyle());
    preferences.reject();
    EXPECT_EQ(preferences.scaleBarStyle().corner, ScaleBarCorner::TopLeft) << "Cancel shows what is stored";

    scaleBar->action()->setChecked(true);
    scaleBar.reset();
    restart();
    // Nothing checks the action of this new control, so its checked state can only come from what
    // was kept across the restart.
    ScaleBarControl nextStart(m_bare->context, preferences);
    EXPECT_TRUE(nextStart.action()->isChecked());
    const std::optional<ScaleBarDrawing> bar = nextStart.scaleBarOf(*overlay);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->style.corner, ScaleBarCorner::TopLeft);
    EXPECT_EQ(bar->style.colour, QColor(Qt::magenta));
    EXPECT_EQ(bar->style.fontPixels, 30);
}

TEST_F(ViewAidsFeatures, StatusLineSaysWhenTheViewHasNoScaleForTheBar)
{
    const QString hint = QStringLiteral("No scale bar: calibrate first");
    // Puts a known text under the hint's key, so the messages below can be compared exactly.
    m_bare->texts.replace({{QStringLiteral("ids_scalebar_uncalibrated"), hint}});
    SettingDialog preferences;
    ScaleBarControl scaleBar(m_bare->context, preferences);
    GVLWidget* calibrated = m_bare->addPictureView(QStringLiteral("calibrated"));
    calibrated->SetPictureScale({0.5, QStringLiteral("mm"), QStringLiteral("X4")});
    QLabel& message = m_bare->message;
    scaleBar.action()->setChecked(true);
    EXPECT_TRUE(message.text().isEmpty()) << "this view has its bar";

    m_bare->addPictureView(QStringLiteral("uncalibrated"));
    EXPECT_EQ(message.text(), hint) << "a tab without a scale became current";
    // Emptied first, so the next check shows that going to the calibrated tab tells no hint of its
    // own.
    message.clear();
    m_bare->tabs->setCurrentIndex(0);
    EXPECT_TRUE(message.text().isEmpty());

    scaleBar.action()->setChecked(false);
    // Goes to the tab without a scale while the bar is off. Switching the bar on there, with no
    // change of tab, must then tell the hint too.
    m_bare->tabs->setCurrentIndex(1);
    EXPECT_TRUE(message.text().isEmpty()) << "no bar asked for";
    scaleBar.action()->setChecked(true);
    EXPECT_EQ(message.text(), hint);
}

// The live tab opens before the language is loaded: a hint told then follows the language.
TEST_F(ViewAidsFeatures, AHintToldBeforeTheLanguageCameFollowsIt)
{
    SettingDialog preferences;
    ScaleBarControl scaleBar(m_bare->context, preferences);
    scaleBar.action()->setChecked(true);
    m_bare->addPictureView(QStringLiteral("uncalibrated"));
    const QString builtIn = m_bare->message.text();
    // The built-in wording is not compared, only that there is one; the check after the new texts
    // needs a hint on display to replace.
    ASSERT_FALSE(builtIn.isEmpty());

    const QString hint = QStringLiteral("No scale bar: calibrate first");
    m_bare->texts.replace({{QStringLiteral("ids_scalebar_uncalibrated"), hint}});
    scaleBar.applyTexts(m_bare->texts);
    EXPECT_EQ(m_bare->message.text(), hint);

    // Another message now stands in the label. Applying the texts again may renew the hint only
    // where the hint is still what is shown.
    m_bare->message.setText(QStringLiteral("saved.png"));
    scaleBar.applyTexts(m_bare->texts);
    EXPECT_EQ(m_bare->message.text(), QStringLiteral("saved.png")) << "other news stays";
}

TEST_F(ViewAidsFeatures, HistogramMeasuresOnlyWhileItsDockIsOpen)
{
    FrameAnalysis analysis(m_bare->context);
    analysis.placeDock(*m_bare->toolbar, nullptr);
    m_bare->window.show();
    QSignalSpy shown(analysis.panel(), &FrameAnalysisPanel::statisticsShown);
    QPixmap frame(320, 240);
    frame.fill(kPictureGrey);
    analysis.offerFrame(QImage(), frame);
    // Results arrive later through the event loop, so a count taken at once would be 0 even if the
    // frame were being measured.
    QTest::qWait(200);
    EXPECT_EQ(shown.count(), 0);

    QAction* toggle = analysis.dock()->toggleViewAction();
    ASSERT_TRUE(m_bare->toolbar->actions().contains(toggle));
    toggle->trigger();
    ASSERT_TRUE(analysis.dock()->isVisible());
    // Offered again because the earlier frame came while the dock was closed and was dropped.
    analysis.offerFrame(QImage(), frame);
    ASSERT_TRUE(shown.wait(5000));
    // One score for one measured frame; the frame offered to the closed dock left no trace in the
    // history.
    EXPECT_EQ(analysis.panel()->focusHistory().size(), 1u);
    analysis.resetFocus();
    EXPECT_TRUE(analysis.panel()->focusHistory().empty());
}

} // namespace
