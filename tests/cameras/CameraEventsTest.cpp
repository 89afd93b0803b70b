// The camera libraries' notifications as signals: from any thread, one GUI update per
// kind however many arrive, on the GUI thread.
#include "CameraEvents.h"
#include "CameraHub.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <thread>

namespace {

// Finds a code by asking CameraHub::isResolutionReport about 0 to 255 in turn, so the tests hold
// no codes of their own; -1 if none of them gives the wanted answer.
int firstCode(bool resolution)
{
    for (int code = 0; code < 256; ++code)
        if (CameraHub::isResolutionReport(code) == resolution)
            return code;
    return -1;
}

// The spies count from their construction on, so they must exist before the first notification.
struct Spies {
    explicit Spies(CameraEvents& events)
        : devices(&events, &CameraEvents::deviceSetChanged),
          parameters(&events, &CameraEvents::wifiParametersReported),
          resolution(&events, &CameraEvents::wifiResolutionReported)
    {
    }
    QSignalSpy devices, parameters, resolution;
};

// What a camera library does from a thread of its own: many notifications in a row.
void notifyFromAnotherThread(CameraEvents& events, int times)
{
    std::thread library([&] {
        for (int i = 0; i < times; ++i) {
            // Alternates events 1 and 2: both count as a change of the device set and must share
            // one update.
            CameraEvents::deviceEventCallback(1 + i % 2, &events);
            CameraEvents::wifiParamCallback(&events, firstCode(false), i, 0, 0, 0);
            CameraEvents::wifiParamCallback(&events, firstCode(true), i, 0, 0, 0);
        }
    });
    // Once joined, all 150 calls have been made, while the GUI thread has not yet run its event
    // loop.
    library.join();
}

TEST(CameraEventsTest, EachKindQueuesOneUpdateOnTheGuiThreadHoweverManyArrive)
{
    CameraEvents events;
    Spies spies(events);
    QThread* deliveredOn = nullptr;
    QObject::connect(&events, &CameraEvents::wifiParametersReported, [&] { deliveredOn = QThread::currentThread(); });
    // The second burst shows that delivery makes room for a new update: the count goes from 1 to
    // 2, not staying at 1.
    for (int burst = 1; burst <= 2; ++burst) {
        notifyFromAnotherThread(events, 50);
        EXPECT_EQ(spies.devices.count(), burst - 1) << "nothing runs on the library's thread";
        // Runs the event loop, which delivers what is queued for this thread.
        QTest::qWait(50);
        EXPECT_EQ(spies.devices.count(), burst);
        EXPECT_EQ(spies.parameters.count(), burst);
        EXPECT_EQ(spies.resolution.count(), burst);
    }
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

TEST(CameraEventsTest, OtherDeviceEventsAndAMissingContextChangeNothing)
{
    CameraEvents events;
    Spies spies(events);
    for (int event : {0, 3, 4, -1})
        EXPECT_EQ(CameraEvents::deviceEventCallback(event, &events), 0) << event;
    EXPECT_EQ(CameraEvents::deviceEventCallback(1, nullptr), 0);
    EXPECT_EQ(CameraEvents::wifiParamCallback(nullptr, firstCode(false), 1, 0, 0, 0), 0);
    QTest::qWait(50);
    // Counts cannot be negative, so a sum of 0 means that none of the three signals came.
    EXPECT_EQ(spies.devices.count() + spies.parameters.count() + spies.resolution.count(), 0);
}

} // namespace
