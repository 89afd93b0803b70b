/*
 * Copies screen pixels from an X server into shared memory and sends it key presses. A grab first
 * has attach() provide a segment of the right size, then lets the server fill it, and returns a
 * view that points into it without a copy. The whole screen and the single row have a segment
 * each, so switching between them rebuilds neither. The connection must be open before any grab or
 * key press.
 */
#include "XScreen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace latency {

XScreen::XScreen(const std::string& display)
{
    m_display = XOpenDisplay(display.c_str());
    if (!m_display)
        return;
    // Without the shared memory extension the object counts as not open, the same as without a
    // connection.
    if (!XShmQueryExtension(m_display)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    m_root = DefaultRootWindow(m_display);
}

XScreen::~XScreen()
{
    if (!m_display)
        return;
    // Detaching talks to the server, so it has to come before the connection closes.
    detach(m_screen);
    detach(m_row);
    XCloseDisplay(m_display);
}

bool XScreen::attach(Segment& segment, int width, int height)
{
    // Polling with one size reuses the segment. Another size replaces it, and views into the old
    // one become invalid.
    if (segment.image && segment.image->width == width && segment.image->height == height)
        return true;
    detach(segment);
    const int screen = DefaultScreen(m_display);
    segment.image = XShmCreateImage(m_display, DefaultVisual(m_display, screen), unsigned(DefaultDepth(m_display, screen)),
                                    ZPixmap, nullptr, &segment.info, unsigned(width), unsigned(height));
    if (!segment.image)
        return false;
    // The row length, padding included, is known only from the image, so the image is created
    // before the memory.
    segment.info.shmid = shmget(IPC_PRIVATE, size_t(segment.image->bytes_per_line) * unsigned(height), IPC_CREAT | 0600);
    segment.info.shmaddr = segment.image->data = static_cast<char*>(shmat(segment.info.shmid, nullptr, 0));
    segment.info.readOnly = False;
    XShmAttach(m_display, &segment.info);
    // Waits until the server has handled the attach. Marked for removal earlier, the segment could
    // be gone before the server got to it.
    XSync(m_display, False);
    shmctl(segment.info.shmid, IPC_RMID, nullptr); // goes once both sides detached
    return true;
}

void XScreen::detach(Segment& segment)
{
    if (!segment.image)
        return;
    XShmDetach(m_display, &segment.info);
    XDestroyImage(segment.image);
    shmdt(segment.info.shmaddr);
    // The null image makes a second detach do nothing and the next attach() build a new segment.
    segment.image = nullptr;
}

BgraView XScreen::grab(Segment& segment, int x, int y)
{
    // Returns after the server's reply, so the pixels are in place by then. A failure gives a view
    // with null pixels.
    if (!XShmGetImage(m_display, m_root, segment.image, x, y, AllPlanes))
        return {};
    return {reinterpret_cast<const uint8_t*>(segment.image->data), segment.image->width, segment.image->height,
            size_t(segment.image->bytes_per_line)};
}

BgraView XScreen::grabScreen()
{
    XWindowAttributes root{};
    // The size is asked for on each grab, so a resized screen gets a segment that fits.
    XGetWindowAttributes(m_display, m_root, &root);
    if (!attach(m_screen, root.width, root.height))
        return {};
    return grab(m_screen, 0, 0);
}

BgraView XScreen::grabRow(int x, int y, int width)
{
    if (!attach(m_row, width, 1))
        return {};
    return grab(m_row, x, y);
}

void XScreen::pressControlKeyAt(int x, int y, const char* keyName)
{
    int inX = 0, inY = 0;
    Window window = 0;
    // Translating from the root to itself changes no coordinates; the call is made for window, the
    // root's child under the point, or 0 when there is none.
    if (XTranslateCoordinates(m_display, m_root, m_root, x, y, &inX, &inY, &window) && window) {
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
        usleep(300000); // the window takes the focus and becomes active
    }
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    const KeyCode key = XKeysymToKeycode(m_display, XStringToKeysym(keyName));
    // Control goes down before the key and up after it, so the key arrives as a shortcut and
    // Control is not left held. The flush sends the events but does not wait for the window to act
    // on them.
    XTestFakeKeyEvent(m_display, control, True, 0);
    XTestFakeKeyEvent(m_display, key, True, 0);
    XTestFakeKeyEvent(m_display, key, False, 0);
    XTestFakeKeyEvent(m_display, control, False, 0);
    XFlush(m_display);
}

} // namespace latency
