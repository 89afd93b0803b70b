/*
 * Keeps a connection to one camera going on a background thread. run() repeats followEvents(),
 * which opens the event stream, fetches the device list once the stream is accepted and turns
 * later events into list updates and callbacks; when the stream ends, the list is cleared and the
 * thread waits before trying again. m_mutex covers the list and the client pointers, which stop()
 * uses from another thread, and is released before each callback, so a callback can call devices()
 * or isListed().
 */
#include "DeviceMonitor.h"

#include "HttpFetch.h"
#include "Limits.h"
#include "Log.h"
#include "SseParser.h"

#include <algorithm>

namespace tavrawcam {

// After a reset the delays run 250, 500, 1000, 2000, 4000 and then 5000 ms, where they stay.
std::chrono::milliseconds Backoff::next()
{
    m_delay = m_delay.count() == 0 ? kFirstRetryDelay : std::min(m_delay * 2, kLongestRetryDelay);
    return m_delay;
}

void Backoff::reset()
{
    m_delay = std::chrono::milliseconds{0};
}

DeviceMonitor::DeviceMonitor(Endpoint endpoint, Callbacks callbacks)
    : m_endpoint(std::move(endpoint)), m_callbacks(callbacks)
{
}

DeviceMonitor::~DeviceMonitor()
{
    stop();
}

void DeviceMonitor::start()
{
    m_finished = false;
    m_thread = std::thread([this] {
        m_threadId = std::this_thread::get_id();
        run();
    });
}

// Must not run on the monitor's own thread: the loop waits for run() to return, which it cannot do
// while a callback is still active. A monitor that was never started or is already stopped returns
// at once.
void DeviceMonitor::stop()
{
    if (!m_thread.joinable())
        return;
    // Comes before the sockets are cut, or run() would take the cut for a lost connection and
    // retry.
    m_wait.stop();
    // A request may be connecting right now; keep cutting the sockets until the thread ends.
    while (!m_finished.load()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_eventClient)
                m_eventClient->stop();
            if (m_requestClient)
                m_requestClient->stop();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_thread.join();
    // The system may reuse the id for a later thread, which isOwnThread() would then mistake for
    // this one.
    m_threadId = std::thread::id();
}

std::vector<DeviceDescription> DeviceMonitor::devices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices;
}

bool DeviceMonitor::isListed(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [&](const DeviceDescription& d) { return d.name == name; });
}

void DeviceMonitor::run()
{
    Backoff backoff;
    while (!m_wait.stopped()) {
        // An accepted stream that was not flooded resets the delay; refusals in a row keep
        // lengthening it.
        if (followEvents())
            backoff.reset();
        markGone();
        if (!m_wait.waitFor(backoff.next()))
            break;
    }
    m_finished = true;
}

bool DeviceMonitor::followEvents()
{
    httplib::Client* client = nullptr;
    {
        // Locked just while the pointer is replaced, since holding the mutex for the life of the
        // stream would block stop() and devices(). The raw pointer stays valid because this thread
        // alone replaces m_eventClient.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_eventClient = makeClient(m_endpoint, kStreamIdleTimeout);
        client = m_eventClient.get();
    }
    SseParser parser([this](const std::string& event, const std::string& data) { onEvent(event, data); });
    m_pendingChange.reset();
    const bool accepted = receiveStream(
        *client, "/api/events",
        [this](const httplib::Response& response) { return acceptEventStream(response); },
        [&](const char* bytes, std::size_t size) {
            if (m_wait.stopped())
                return false;
            parser.feed(bytes, size);
            // No timer drives this: a held announcement is looked at only when the stream delivers
            // bytes.
            catchUpRefresh();
            if (parser.flooded()) {
                logLine("event stream sends no readable events, reconnecting");
                return false;
            }
            return !m_wait.stopped();
        });
    return accepted && !parser.flooded();
}

bool DeviceMonitor::acceptEventStream(const httplib::Response& response)
{
    const std::string type = response.get_header_value("Content-Type");
    if (response.status != 200 || type.rfind("text/event-stream", 0) != 0) {
        logLine("event stream refused: status " + std::to_string(response.status));
        return false;
    }
    // The list is filled before the arrival is reported, so the callback can already query it; a
    // failed fetch turns the stream down.
    if (!refreshDevices())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_present = true;
    }
    reportDeviceEvent(TAVRAWCAM_EVENT_ARRIVED, {});
    return true;
}

void DeviceMonitor::onEvent(const std::string& event, const std::string& data)
{
    if (event == "device") {
        if (const auto message = parseDeviceEvent(data))
            onDeviceEvent(*message);
    } else if (event == "param") {
        if (const auto message = parseParamEvent(data))
            onParamEvent(*message);
    }
}

void DeviceMonitor::onDeviceEvent(const DeviceEventMessage& message)
{
    const bool setChanged = message.event == TAVRAWCAM_EVENT_ARRIVED
                            || message.event == TAVRAWCAM_EVENT_REMOVED;
    if (!setChanged) {
        reportDeviceEvent(message.event, message.values);
        return;
    }
    // A newer announcement overwrites the held one: after a refresh at 0 ms, those at 100 and 300
    // ms leave just the second in m_pendingChange.
    if (std::chrono::steady_clock::now() - m_lastRefresh < kMinDeviceRefreshInterval) {
        m_pendingChange = message;
        return;
    }
    m_pendingChange.reset();
    if (refreshDevices())
        reportDeviceEvent(message.event, message.values);
}

void DeviceMonitor::catchUpRefresh()
{
    if (m_pendingChange
        && std::chrono::steady_clock::now() - m_lastRefresh >= kMinDeviceRefreshInterval)
        onDeviceEvent(*m_pendingChange);
}

void DeviceMonitor::onParamEvent(const ParamEventMessage& message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto device = std::find_if(m_devices.begin(), m_devices.end(),
                                   [&](const DeviceDescription& d) { return d.name == message.device; });
        if (device == m_devices.end()) {
            logLine("parameter event for an unlisted device dropped");
            return;
        }
        // A code outside the table leaves the list alone but still reaches the callback.
        if (message.code >= 0 && message.code < TAVRAWCAM_PARAM_COUNT)
            device->params[static_cast<std::size_t>(message.code)].value = message.value;
    }
    if (m_callbacks.onParam)
        m_callbacks.onParam(m_callbacks.context, message.code, message.value, message.values[0],
                            message.values[1], message.values[2]);
}

bool DeviceMonitor::refreshDevices()
{
    httplib::Client* client = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requestClient = makeClient(m_endpoint, kRequestTimeout);
        client = m_requestClient.get();
    }
    // Stamped before the request, so a failed fetch counts towards the interval too.
    m_lastRefresh = std::chrono::steady_clock::now();
    const auto reply = fetchBounded(*client, "GET", "/api/devices");
    if (!reply || reply->status != 200)
        return false;
    auto list = parseDeviceList(reply->body);
    if (!list)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices = std::move(*list);
    return true;
}

// Reports a removal only after an arrival, so failed attempts in a row stay silent; when stop()
// ended the stream, the list is cleared without a callback.
void DeviceMonitor::markGone()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_present)
            return;
        m_present = false;
        m_devices.clear();
    }
    if (!m_wait.stopped())
        reportDeviceEvent(TAVRAWCAM_EVENT_REMOVED, {});
}

void DeviceMonitor::reportDeviceEvent(int event, const std::array<int, 4>& values)
{
    if (m_callbacks.onDeviceEvent)
        m_callbacks.onDeviceEvent(m_callbacks.context, event, values[0], values[1], values[2],
                                  values[3]);
}

} // namespace tavrawcam
