// The dialog whose Return key only reports itself.
#include "MyDialog.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(MyDialogTest, ReturnIsReportedAndEscapeDoesNotClose)
{
    MyDialog dialog;
    dialog.show();
    // The spy listens through both keys, so a count of 1 after Return also confirms that Escape
    // reported nothing.
    QSignalSpy rejected(&dialog, &MyDialog::rejectSignal);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rejected.count(), 0);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_TRUE(dialog.isVisible());
}
