/*
 * Turns camera callbacks, which may come on other threads, into Qt signals on this object's own
 * thread. listen registers two static callbacks with the object as context; they sort reports into
 * three kinds, and postOnce queues a signal for each kind.
 */
#include "CameraEvents.h"

#include "CameraHub.h"

#include <QMetaObject>

CameraEvents::CameraEvents(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("cameraEvents"));
}

void CameraEvents::listen(CameraHub& hub)
{
    hub.SetEventCall(&CameraEvents::deviceEventCallback, &CameraEvents::wifiParamCallback, this);
}

int CameraEvents::deviceEventCallback(int event, void* context)
{
    auto* events = static_cast<CameraEvents*>(context);
    if (events && (event == 1 || event == 2))
        events->postOnce(events->m_bDeviceRefreshPending, &CameraEvents::deviceSetChanged);
    return 0;
}

int CameraEvents::wifiParamCallback(void* context, int code, int, int, int, int)
{
    auto* events = static_cast<CameraEvents*>(context);
    if (!events)
        return 0;
    if (CameraHub::isResolutionReport(code))
        events->postOnce(events->m_bResolutionRefreshPending, &CameraEvents::wifiResolutionReported);
    else
        events->postOnce(events->m_bWifiSyncPending, &CameraEvents::wifiParametersReported);
    return 0;
}

void CameraEvents::postOnce(std::atomic<bool>& pending, void (CameraEvents::*signal)())
{
    // exchange returns the previous value, so ten reports before the event loop runs give one
    // signal.
    if (pending.exchange(true))
        return;
    QMetaObject::invokeMethod(this, [this, &pending, signal] {
        // Cleared before emitting, so a report arriving while the slots run queues another signal.
        pending = false;
        (this->*signal)();
    }, Qt::QueuedConnection);
}
