// Frame delivery: headers, resolution changes, and stopping with frames in flight.
#include "DemoCameraSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(ZelcamStream, FramesCarryHeadersOfTheCurrentResolution) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ASSERT_TRUE(camera.waitForFrames(3));
    const RawFrame frame = camera.latest();
    // The start values cannot pass for an answer: a getter that wrote nothing would leave the size
    // at 0 by 0 and fail the comparisons below.
    int width = 0, height = 0, index = -1;
    ZelCamera_Get_ResolutionIndex(camera.handle(), &index);
    ZelCamera_Get_ResolutionByIndex(camera.handle(), index, &width, &height);
    EXPECT_EQ(frame.header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(frame.width(), width);
    EXPECT_EQ(frame.height(), height);
    EXPECT_EQ(frame.header.biBitCount, 8);
    EXPECT_EQ(frame.header.biCompression, ZELCAM_FOURCC_RGGB);
    // With 8 bits per pixel each mosaic sample takes one byte, so the image size is width times
    // height with no row padding counted.
    EXPECT_EQ(frame.header.biSizeImage, uint32_t(width * height));
    EXPECT_EQ(frame.header.biXPelsPerMeter, ZELCAM_PIXELS_PER_DIVISION_2 * 100000);
}

TEST(ZelcamStream, ResolutionChangeWhilePlayingDeliversTheNewSize) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ASSERT_TRUE(camera.waitForFrames(2));
    // Neighbouring entries differ, so each step after the first asks for a real change, both up
    // and down the index range.
    for (int index : {3, 0, 4, 1}) {
        int width = 0, height = 0;
        ZelCamera_Get_ResolutionByIndex(camera.handle(), index, &width, &height);
        ASSERT_EQ(ZelCamera_Set_ResolutionIndex(camera.handle(), index), 0);
        // A return of 0 from the setter does not prove that the next frame has the new size, so
        // the test waits for a matching header before it reads latest().
        ASSERT_TRUE(camera.waitForFrameSize(width, height)) << index;
        ASSERT_TRUE(camera.waitForFrames(1));
        const RawFrame frame = camera.latest();
        EXPECT_EQ(frame.width(), width);
        EXPECT_EQ(frame.header.biSizeImage, uint32_t(width * height));
        EXPECT_EQ(camera.process(frame).bgra.size(), size_t(width) * height * 4);
    }
    // Every frame's header named one of the sensor's sizes.
    for (const auto& size : camera.headerSizes()) {
        bool known = false;
        for (int i = 0; i < ZELCAM_RESOLUTION_COUNT; ++i) {
            int w = 0, h = 0;
            ZelCamera_Get_ResolutionByIndex(camera.handle(), i, &w, &h);
            // Width and height are compared as a pair, so a header that mixed the old width with
            // the new height would fail unless that pair is itself a listed size.
            known = known || (size.first == w && size.second == h);
        }
        EXPECT_TRUE(known) << size.first << "x" << size.second;
    }
}

// A consumer slower than the camera, so a frame is in its callback when the camera stops.
struct SlowConsumer {
    // The callback reads this plain pointer, so a test must store the result of ZelCamera_Init
    // here before it calls ZelCamera_Play.
    ZelCameraHandle handle = nullptr;
    std::atomic<int> frames{0};
    std::atomic<bool> inCallback{false};
    std::atomic<int> processed{0};

    // The flag is up for the whole body and the count rises only after the 30 ms sleep, so a
    // callback still at work shows in inCallback and not yet in frames.
    static int onFrame(int, unsigned char* raw, BITMAPINFOHEADER* header, void* user) {
        auto* self = static_cast<SlowConsumer*>(user);
        self->inCallback = true;
        if (ZelCameraISP(self->handle, raw, header)) ++self->processed;
        std::this_thread::sleep_for(30ms);
        ++self->frames;
        self->inCallback = false;
        return 1;
    }
    // Polls at most 2000 times at 10 ms, about 20 s, and returns silently when time runs out, so a
    // caller that depends on the count has to check it.
    void waitForFrames(int count) const {
        for (int i = 0; i < 2000 && frames < count; ++i) std::this_thread::sleep_for(10ms);
    }
};

TEST(ZelcamStream, NoCallbackRunsAfterStopOrUnInitReturns) {
    DemoSdk sdk(1);
    for (bool closeInsteadOfStop : {false, true}) {
        SlowConsumer consumer;
        consumer.handle = ZelCamera_Init(0, &SlowConsumer::onFrame, &consumer);
        ASSERT_NE(consumer.handle, nullptr);
        ZelCamera_Set_ResolutionIndex(consumer.handle, 3);
        ZelCamera_Play(consumer.handle);
        // Three callbacks finish first; the loop below then spins until another one is inside its
        // sleep, so that the stop begins with a frame in flight.
        consumer.waitForFrames(3);
        while (!consumer.inCallback) std::this_thread::yield();
        ASSERT_EQ(closeInsteadOfStop ? ZelCamera_UnInit(consumer.handle) : ZelCamera_Stop(consumer.handle), 0);
        EXPECT_FALSE(consumer.inCallback);
        const int framesAtStop = consumer.frames;
        // A callback that started late would need 30 ms to raise the count, so 200 ms leaves it
        // ample time to show up.
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(consumer.frames, framesAtStop);
        EXPECT_GT(consumer.processed, 0);
        if (!closeInsteadOfStop) {
            // Stopped, not closed: it plays again.
            ASSERT_EQ(ZelCamera_Play(consumer.handle), 0);
            // The counter is not reset by the stop, so the target is set relative to the old
            // count.
            consumer.waitForFrames(framesAtStop + 2);
            EXPECT_GT(consumer.frames, framesAtStop);
            EXPECT_EQ(ZelCamera_UnInit(consumer.handle), 0);
        }
        // Both passes have closed the camera by now, the first through the UnInit just above and
        // the second in place of the stop, so Play reports 1.
        EXPECT_EQ(ZelCamera_Play(consumer.handle), 1);
    }
}

TEST(ZelcamStream, UnInitApiClosesPlayingCameras) {
    // Declared outside the block so that it outlives the DemoSdk, whose end comes while the camera
    // is still playing and may still call back into it.
    SlowConsumer consumer;
    {
        DemoSdk sdk(2);
        consumer.handle = ZelCamera_Init(1, &SlowConsumer::onFrame, &consumer);
        ZelCamera_Set_ResolutionIndex(consumer.handle, 3);
        ZelCamera_Play(consumer.handle);
        consumer.waitForFrames(2);
    }
    EXPECT_FALSE(consumer.inCallback);
    const int framesAtShutdown = consumer.frames;
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(consumer.frames, framesAtShutdown);
    EXPECT_EQ(ZelCamera_Play(consumer.handle), 1);
}

// Stopping waits for the frame thread, so the frame thread itself must not stop or
// close its camera; the call is refused instead of hanging.
struct SelfStopper {
    ZelCameraHandle handle = nullptr;
    // Minus one marks a call not made yet, distinct from both 0 for success and 1 for refusal.
    std::atomic<int> stopResult{-1};
    std::atomic<int> unInitResult{-1};
    std::atomic<int> unInitApiResult{-1};
    static int onFrame(int, unsigned char*, BITMAPINFOHEADER*, void* user) {
        auto* self = static_cast<SelfStopper*>(user);
        // Only the first callback tries the calls. stopResult is written last because the test
        // polls it: once it is no longer negative, the other two results are already in place.
        if (self->stopResult < 0) {
            self->unInitResult = ZelCamera_UnInit(self->handle);
            self->unInitApiResult = ZelCamera_UnInitApi();
            self->stopResult = ZelCamera_Stop(self->handle);
        }
        return 1;
    }
};

TEST(ZelcamStream, FrameCallbackCannotStopItsOwnCamera) {
    DemoSdk sdk(1);
    SelfStopper stopper;
    stopper.handle = ZelCamera_Init(0, &SelfStopper::onFrame, &stopper);
    ZelCamera_Play(stopper.handle);
    for (int i = 0; i < 2000 && stopper.stopResult < 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(stopper.stopResult, 1);
    EXPECT_EQ(stopper.unInitResult, 1);
    EXPECT_EQ(stopper.unInitApiResult, 1);
    // The same calls succeed from the test's thread, which shows that the refused UnInit left the
    // handle usable.
    EXPECT_EQ(ZelCamera_Stop(stopper.handle), 0);
    EXPECT_EQ(ZelCamera_UnInit(stopper.handle), 0);
}

TEST(ZelcamStream, FrameRatesArePublishedWhilePlaying) {
    DemoSdk sdk(1);
    SlowConsumer consumer;
    consumer.handle = ZelCamera_Init(0, &SlowConsumer::onFrame, &consumer);
    ZelCamera_Set_ResolutionIndex(consumer.handle, 3);
    EXPECT_EQ(ZelCamera_Get_CaptureFrameRate(consumer.handle), 0.0f);
    ZelCamera_Play(consumer.handle);
    // Fifty callbacks of at least 30 ms each keep the camera playing for at least 1.5 s before the
    // rates are read.
    consumer.waitForFrames(50);
    EXPECT_GT(ZelCamera_Get_CaptureFrameRate(consumer.handle), 0.0f);
    EXPECT_GT(ZelCamera_Get_DisplayFrameRate(consumer.handle), 0.0f);
    ZelCamera_UnInit(consumer.handle);
}

}  // namespace
