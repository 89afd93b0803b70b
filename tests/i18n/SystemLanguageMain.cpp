// GoogleTest entry that runs its tests on a system whose locale is
// KORVEX_TEST_SYSTEM_LOCALE: the locale is read from the environment once, before the
// application object exists.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("LC_ALL", KORVEX_TEST_SYSTEM_LOCALE);
    qputenv("LANG", KORVEX_TEST_SYSTEM_LOCALE);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
