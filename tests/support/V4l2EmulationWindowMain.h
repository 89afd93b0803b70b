#pragma once

#include "V4l2EmulationMain.h"

#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

// The main() of a window test program whose cameras are emulated uvcvideo nodes only:
// no demo cameras, and an offscreen window unless a display is asked for.
inline int runWindowTestsUnderV4l2Emulation(int argc, char** argv, const char* emulationLibrary,
                                            const char* descriptionFile)
{
    if (!runUnderV4l2Emulation(argv, emulationLibrary, descriptionFile))
        return 127;
    qputenv("KORVEX_DEMO_CAMERAS", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
