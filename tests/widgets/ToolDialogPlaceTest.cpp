// Tool dialogs open beside the view, then where the user left them, also after a restart.
#include "SettingsFixture.h"
#include "ToolDialogPlace.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace {

// Checks where keepToolDialogPlace() lets a dialog appear, relative to a main window at a known
// position. Each test gets its dialog from dialog(), which names and sizes it before handing it
// over with the fixture's settings. Moving, hiding and showing it then play the user, and a second
// dialog of the same name after restart() plays the next run of the program.
class ToolDialogPlaceTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_window.setGeometry(100, 50, 1000, 700);
        m_window.show();
    }
    // A dialog of the window, as the calibration dialog is.
    std::unique_ptr<QDialog> dialog()
    {
        auto made = std::make_unique<QDialog>(&m_window);
        made->setObjectName(QStringLiteral("SetScaleDialog"));
        made->resize(300, 200);
        keepToolDialogPlace(*made, settings());
        return made;
    }

    QMainWindow m_window;
};

} // namespace

TEST_F(ToolDialogPlaceTest, OpensAtTheRightOfTheWindowNotOverItsMiddle)
{
    auto shown = dialog();
    shown->show();
    const QRect frame = shown->frameGeometry();
    EXPECT_TRUE(m_window.frameGeometry().contains(frame));
    EXPECT_GT(frame.left(), m_window.frameGeometry().center().x()) << "clear of the middle of the picture";
}

TEST_F(ToolDialogPlaceTest, OpensWhereTheUserLeftItAlsoAfterARestart)
{
    auto shown = dialog();
    shown->show();
    shown->move(140, 400);
    shown->hide();
    shown->show();
    EXPECT_EQ(shown->frameGeometry().topLeft(), QPoint(140, 400));
    shown->hide();
    // The dialog was given the settings, so it is destroyed before they are restarted.
    shown.reset();

    restart();
    auto again = dialog();
    again->show();
    EXPECT_EQ(again->frameGeometry().topLeft(), QPoint(140, 400));
}

TEST_F(ToolDialogPlaceTest, APlaceOffEveryScreenIsNotUsed)
{
    auto shown = dialog();
    shown->show();
    // The hide that follows is the moment the user leaves the dialog there; showing it again must
    // choose a visible place.
    shown->move(-5000, -5000);
    shown->hide();
    shown->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(shown->frameGeometry()));
}
