/*
 * Checks that SIGTERM closes an open modal dialog, both before the application's event loop has
 * started and while it runs. The handling is installed once for the suite; a polling timer then
 * raises the signal from within the dialog's own loop.
 */
#include "SignalQuit.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Far longer than a signal needs to be taken; only a signal left unanswered waits this long.
constexpr int kGiveUpMs = 10000;

class SignalQuitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quitEventLoopOnTerminationSignals(); }
    // Sends SIGTERM once dialog shows, as a logout or systemctl stop would.
    static void terminateOnceShown(QDialog& dialog)
    {
        // As a child of the dialog, the timer cannot outlive the reference it polls.
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, &dialog, [poll, &dialog] {
            if (!dialog.isVisible())
                return;
            poll->stop();
            std::raise(SIGTERM);
        });
        poll->start(10);
    }
};

} // namespace

TEST_F(SignalQuitTest, SignalDuringADialogBeforeTheEventLoopClosesTheDialogAndIsKept)
{
    QDialog dialog;
    terminateOnceShown(dialog);
    // Giving up accepts the dialog, so a Rejected result can be told apart from a run where the
    // signal had no effect.
    QTimer::singleShot(kGiveUpMs, &dialog, &QDialog::accept);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_LT(clock.elapsed(), kGiveUpMs);
    EXPECT_TRUE(terminationRequested()) << "the program's loop, which has not run yet, is to be skipped";
}

TEST_F(SignalQuitTest, SignalDuringADialogInTheEventLoopEndsTheLoop)
{
    QDialog dialog;
    int answer = -1;
    // The zero timer fires once QApplication::exec() is running, so the dialog's loop is nested in
    // the program's.
    QTimer::singleShot(0, &dialog, [&dialog, &answer] { answer = dialog.exec(); });
    terminateOnceShown(dialog);
    // An unanswered signal ends the loop with 1, which fails the check for 0.
    QTimer::singleShot(kGiveUpMs, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(answer, QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}
