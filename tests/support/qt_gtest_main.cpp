// GoogleTest entry for tests that need a Qt application (queued signals, widgets, pixmaps).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // CTest lists the test cases by running this program without the test environment,
    // where no display may exist; tests are offscreen anyway unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
