// The screen of an X server read through shared memory, whole or one row at a time.
#pragma once

#include "ScreenStamp.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <string>

namespace latency {

class XScreen {
public:
    // Connects to display (":12"); check isOpen().
    explicit XScreen(const std::string& display);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // The whole screen, valid until the next grab.
    BgraView grabScreen();
    // width pixels of screen row y from x on, valid until the next grab of a row.
    BgraView grabRow(int x, int y, int width);
    // Gives the keyboard to the window at (x, y), and presses and releases a key there with
    // Control held, as a user would (XTest). Without a window manager nothing else would
    // make the window active, and its shortcuts would not answer.
    void pressControlKeyAt(int x, int y, const char* keyName);

private:
    struct Segment {
        XImage* image = nullptr;
        XShmSegmentInfo info{};
    };
    bool attach(Segment& segment, int width, int height);
    void detach(Segment& segment);
    BgraView grab(Segment& segment, int x, int y);

    Display* m_display = nullptr;
    Window m_root = 0;
    Segment m_screen;
    Segment m_row;
};

} // namespace latency
