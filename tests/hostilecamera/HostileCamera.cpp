/*
 * Plays a network camera on the local machine that misbehaves in one chosen way, to try a client
 * against bad servers. start() binds a port and lets a thread of its own serve the routes, whose
 * handlers choose their answer by m_behaviour. Handlers that stall or stream wait in pause(),
 * which stop() and the end of the lifetime cut short; that is what lets stop() join the thread.
 */
#include "HostileCamera.h"

#include "JpegEncoder.h"

#include <vector>

namespace {

const std::string kBoundary = "hostile";

std::string deviceList()
{
    return std::string(R"({"devices": [{"name": ")") + HostileCamera::kName + R"(", "params": [)"
           R"({"code": 11, "value": 4, "default": 1, "min": 1, "max": 16},)"
           R"({"code": 1, "value": 50, "default": 50, "min": 0, "max": 100},)"
           R"({"code": 8, "value": 0, "default": 1, "min": 0, "max": 1}]}]})";
}

std::string pictureJpeg()
{
    // Plain grey at 320 x 240, the one size the resolution answer offers.
    std::vector<std::uint8_t> rgb(320 * 240 * 3, 128);
    std::string jpeg;
    JpegEncoder().encode(rgb, 320, 240, &jpeg);
    return jpeg;
}

} // namespace

HostileCamera::HostileCamera(Behaviour behaviour, int port) : m_behaviour(behaviour), m_requestedPort(port)
{
    // Unanswered requests each hold a server thread until the camera stops.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    installRoutes();
}

HostileCamera::~HostileCamera()
{
    stop();
}

bool HostileCamera::start()
{
    if (m_requestedPort > 0)
        m_port = m_server.bind_to_port("127.0.0.1", m_requestedPort) ? m_requestedPort : 0;
    else
        m_port = m_server.bind_to_any_port("127.0.0.1");
    // A fixed port that cannot be bound gives 0 and a failed free choice gives a negative number,
    // so both end here.
    if (m_port <= 0)
        return false;
    // Set before the thread starts, because pause() reads it from the server's threads.
    m_end = std::chrono::steady_clock::now() + kLifetime;
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    return true;
}

void HostileCamera::stop()
{
    {
        // The flag changes under the mutex so that a handler about to sleep cannot miss the
        // wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

// Returns false once a stream should end. With 3 s of lifetime left, a delay of 10 s waits 3 s and
// returns false.
bool HostileCamera::pause(std::chrono::milliseconds delay)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto until = std::min(std::chrono::steady_clock::now() + delay, m_end);
    m_wake.wait_until(lock, until, [this] { return m_stopping; });
    return !m_stopping && std::chrono::steady_clock::now() < m_end;
}

void HostileCamera::installRoutes()
{
    m_server.Get("/api/devices", [this](const httplib::Request&, httplib::Response& response) {
        ++m_deviceListRequests;
        response.set_content(deviceList(), "application/json");
    });
    m_server.Get("/api/events", [this](const httplib::Request&, httplib::Response& response) {
        serveEvents(response);
    });
    m_server.Get("/api/resolution", [this](const httplib::Request&, httplib::Response& response) {
        serveSlowly(response, m_behaviour == Behaviour::NoResolutions
                                  ? R"({"current": 0, "resolutions": []})"
                                  : R"({"current": 0, "resolutions": [{"width": 320, "height": 240}]})");
    });
    m_server.Post("/api/param", [this](const httplib::Request&, httplib::Response& response) {
        serveSlowly(response, R"({"result": 0})");
    });
    m_server.Get("/stream", [this](const httplib::Request&, httplib::Response& response) {
        ++m_streamConnections;
        serveStream(response);
    });
}

void HostileCamera::serveEvents(httplib::Response& response)
{
    response.set_chunked_content_provider("text/event-stream", [this](std::size_t, httplib::DataSink& sink) {
        switch (m_behaviour) {
        case Behaviour::DeviceFlood: {
            // Built once and sent whole: 200 events in each write, with 1 ms between writes.
            static const std::string burst = [] {
                std::string events;
                for (int i = 0; i < 100; ++i)
                    events += "event: device\ndata: {\"event\": 0}\n\n"
                              "event: param\ndata: {\"device\": \"Hostile Camera\", \"code\": 11, \"value\": 5}\n\n";
                return events;
            }();
            return sink.write(burst.data(), burst.size()) && pause(std::chrono::milliseconds(1));
        }
        case Behaviour::EndlessEventLine: {
            // No line break ever follows, so a client that collects a whole line keeps growing its
            // buffer.
            static const std::string line(64 * 1024, 'x');
            return sink.write(line.data(), line.size()) && pause(std::chrono::milliseconds(1));
        }
        default: {
            // A line that begins with a colon is a comment in an event stream, so this keeps the
            // connection busy without an event.
            static const std::string keepAlive = ": keep-alive\n\n";
            return sink.write(keepAlive.data(), keepAlive.size()) && pause(std::chrono::milliseconds(500));
        }
        }
    });
}

void HostileCamera::serveSlowly(httplib::Response& response, const std::string& body)
{
    if (m_behaviour == Behaviour::NoAnswer) {
        pause(std::chrono::seconds(10));
        response.status = 503;
        return;
    }
    if (m_behaviour != Behaviour::TrickledAnswers) {
        response.set_content(body, "application/json");
        return;
    }
    // Each byte comes well within any read time-out, the whole answer takes a minute.
    response.set_chunked_content_provider("application/json", [this, body](std::size_t offset, httplib::DataSink& sink) {
        // body is captured by value because this runs after the method has returned. Past the end
        // the last byte is repeated until pause() ends it: for the 13 bytes of {"result": 0},
        // offsets 12 and 20 both send the closing brace.
        const std::size_t at = std::min(offset, body.size() - 1);
        return sink.write(body.data() + at, 1) && pause(std::chrono::milliseconds(500));
    });
}

void HostileCamera::serveStream(httplib::Response& response)
{
    response.set_chunked_content_provider("multipart/x-mixed-replace; boundary=" + kBoundary,
                                          [this](std::size_t offset, httplib::DataSink& sink) {
        switch (m_behaviour) {
        // Only the first call has offset 0, so the oversized header goes out once and junk
        // follows.
        case Behaviour::HugePart: return junkStream(sink, offset == 0);
        case Behaviour::EndlessJunk: return junkStream(sink, false);
        default: return pictureStream(sink);
        }
    });
}

bool HostileCamera::pictureStream(httplib::DataSink& sink)
{
    static const std::string jpeg = pictureJpeg();
    // Content-Length counts the JPEG alone; the line break after it belongs to the next boundary.
    const std::string part = "--" + kBoundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: "
                             + std::to_string(jpeg.size()) + "\r\n\r\n" + jpeg + "\r\n";
    return sink.write(part.data(), part.size()) && pause(std::chrono::milliseconds(100));
}

bool HostileCamera::junkStream(httplib::DataSink& sink, bool startHugePart)
{
    static const std::string junk(256 * 1024, '\xA5');
    // The length is 2^31, one more than a signed 32-bit integer holds.
    static const std::string hugePart =
        "--" + kBoundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: 2147483648\r\n\r\n";
    if (startHugePart && !sink.write(hugePart.data(), hugePart.size()))
        return false;
    // A delay of 0 does not wait but still ends the stream after stop().
    return sink.write(junk.data(), junk.size()) && pause(std::chrono::milliseconds(0));
}
