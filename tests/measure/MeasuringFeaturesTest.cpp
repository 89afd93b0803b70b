// The measuring features on their own, over a bare window with tabs of views: no main
// window and no camera, so they build and run without the rest of the program.
#include "BareWindowFixture.h"
#include "CalibrationControl.h"
#include "GVLElemMgr.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "MeasureTypes.h"
#include "MeasuringTools.h"
#include "ViewTabs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with tabs of views and the toolbar actions the form would hold.
struct BareWindow {
    explicit BareWindow(QSettings& store) : settings(store)
    {
        // The window takes ownership of the tabs and deletes them. Members are destroyed in
        // reverse order, so views goes first, while the tab widget it was given still exists.
        window.setCentralWidget(tabs);
        // The loop variable is a reference to the pointer, so each new action lands in the array;
        // a plain copy would leave all 19 entries null.
        for (QAction*& action : toolActions) {
            action = new QAction(&window);
            action->setCheckable(true);
        }
    }

    GVLWidget* addPictureView(const QString& key)
    {
        auto* overlay = new GVLWidget;
        views.prepare(overlay, false);
        QPixmap picture(400, 300);
        picture.fill(Qt::darkGray);
        overlay->setPixmap(picture);
        overlay->setFixedSize(picture.size());
        views.addView(overlay, key, QIcon(), key);
        return overlay;
    }

    MeasuringToolActions actions() const
    {
        const auto& a = toolActions;
        // Position decides the role: entry 0 fills the first place in the struct, entry 18 the
        // last. Repeated calls give the same pointers, so a test can trigger an action it passed
        // to the tools earlier.
        return {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                a[13], a[14], a[15], a[16], a[17], a[18]};
    }

    QSettings& settings;
    QMainWindow window;
    QTabWidget* tabs = new QTabWidget;
    LanguageTexts texts;
    // Members are initialised in declaration order, so tabs and texts have to stand above views,
    // which takes both.
    ViewTabs views{tabs, texts};
    QLabel message;
    QAction* toolActions[19] = {};
    QAction* calibrationRuler = new QAction(&window);
    QAction* showRuler = new QAction(&window);
};

// Answers the next message box with the given button, keeping its text.
void answerNextBox(QMessageBox::StandardButton answer, QObject* context)
{
    // Call this before the step that opens the box: a modal box holds up the caller, and the timer
    // then fires inside its event loop. With no box up yet it tries again after another 10 ms,
    // until one appears or context is destroyed. The box must offer the given button.
    QTimer::singleShot(10, context, [answer, context] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(answer)->click();
        else
            answerNextBox(answer, context);
    });
}

void drag(GVLWidget* overlay, QPoint from, QPoint to)
{
    QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, from);
    // A move names no changed button but reports the left one as held, which marks it as a drag.
    // sendEvent delivers it at once, so it is handled before the release.
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(overlay, &move);
    QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, to);
}

using MeasuringFeatures = BareWindowFixture<BareWindow>;

TEST_F(MeasuringFeatures, ToolsDrawDeleteAllAndUndoOnTheCurrentView)
{
    MeasuringTools tools(m_bare->views, m_bare->window, m_bare->actions());
    GVLWidget* overlay = m_bare->addPictureView(QStringLiteral("picture"));
    const MeasuringToolActions actions = m_bare->actions();
    actions.line->trigger();
    drag(overlay, {50, 50}, {250, 50});
    ASSERT_EQ(overlay->GetElemMgr()->ElemCount(), 1);

    answerNextBox(QMessageBox::Yes, &tools);
    actions.deleteAll->trigger();
    EXPECT_EQ(overlay->GetElemMgr()->ElemCount(), 0);
    EXPECT_TRUE(actions.line->isChecked());
    // One undo has to bring back the line that delete-all removed, taking the count from 0 to 1.
    tools.undoRedoActions().first()->trigger();
    EXPECT_EQ(overlay->GetElemMgr()->ElemCount(), 1);

    GVLWidget* second = m_bare->addPictureView(QStringLiteral("second"));
    EXPECT_EQ(second->GetElemMgr()->m_nDrawType, DrawType::Line) << "a new tab takes the tool in use";
    EXPECT_EQ(second->cursor().shape(), Qt::CrossCursor);
}

TEST_F(MeasuringFeatures, APictureWithItsOwnScaleKeepsItAndGetsNoNotice)
{
    CalibrationControl calibration(m_bare->window, settings(), m_bare->views, m_bare->texts, m_bare->message,
                                   {m_bare->calibrationRuler, m_bare->showRuler});
    GVLWidget* overlay = m_bare->addPictureView(QStringLiteral("x10.png"));
    overlay->SetPictureScale({0.2, QStringLiteral("um"), QStringLiteral("X10")});
    int notices = 0;
    QTimer answerer;
    // This timer repeats, unlike answerNextBox, because the test counts boxes and expects none at
    // first. Closing each with done(0) also lets the blocked selector call return.
    QObject::connect(&answerer, &QTimer::timeout, [&notices] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++notices;
            box->done(0);
        }
    });
    answerer.start(10);
    calibration.magnificationSelector()->setCurrentIndex(2); // X20, never calibrated
    EXPECT_EQ(notices, 0);
    EXPECT_DOUBLE_EQ(overlay->GetElemMgr()->m_dUnitPerPixelX, 0.2);
    EXPECT_TRUE(m_bare->message.text().contains(QStringLiteral("X10"))) << m_bare->message.text().toStdString();

    GVLWidget* plain = m_bare->addPictureView(QStringLiteral("plain.png"));
    calibration.magnificationSelector()->setCurrentIndex(3); // X40, never calibrated either
    EXPECT_EQ(notices, 1) << "a picture without a scale of its own follows the toolbar";
    // The second view reads 10 / 300, about 0.0333 per pixel, so the 0.2 set on the first picture
    // has not spread to it.
    EXPECT_NEAR(plain->GetElemMgr()->m_dUnitPerPixelX, 10.0 / 300, 1e-12);
}

} // namespace
