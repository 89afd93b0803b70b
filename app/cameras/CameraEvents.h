#pragma once

#include <QObject>

#include <atomic>

class CameraHub;

// The camera libraries' notifications, as signals on the GUI thread. The libraries call
// back on threads of their own, and a camera may report many times in a row: each kind of
// notification queues one GUI update at a time, however many arrive.
class CameraEvents : public QObject {
    Q_OBJECT
public:
    explicit CameraEvents(QObject* parent = nullptr);

    // Registers both callbacks with the hub, this object as their context.
    void listen(CameraHub& hub);

    // Device events: 1 and 2 mean the set of cameras changed, others are ignored.
    static int deviceEventCallback(int event, void* context);
    // A parameter report of the WiFi camera.
    static int wifiParamCallback(void* context, int code, int value, int value1, int value2, int value3);

signals:
    void deviceSetChanged();
    // The WiFi camera reported a parameter other than its picture size.
    void wifiParametersReported();
    // The WiFi camera's picture size changed.
    void wifiResolutionReported();

private:
    // Emits signal on the GUI thread unless an emission of it is still queued.
    void postOnce(std::atomic<bool>& pending, void (CameraEvents::*signal)());

    std::atomic<bool> m_bDeviceRefreshPending{false};
    std::atomic<bool> m_bWifiSyncPending{false};
    std::atomic<bool> m_bResolutionRefreshPending{false};
};
