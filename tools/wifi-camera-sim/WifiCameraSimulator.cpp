/*
 * Serves simulated cameras over HTTP: device list, resolutions, parameter requests, an event
 * stream and a motion JPEG stream. A parameter change travels from the camera's change handler to
 * publish, which queues it for every open event stream. One mutex guards the camera list,
 * subscribers, request log and stop flag, and m_wake rouses the streams waiting on it. Code that
 * calls into set or renderFrame must not hold that mutex, because both report back through
 * publish, which takes it.
 */
#include "WifiCameraSimulator.h"

#include "JpegEncoder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

using nlohmann::json;

namespace {

// Appears in the content type and before each picture; a client can split the stream only if both
// match.
constexpr const char* kBoundary = "korvexframe";
constexpr std::size_t kMaxQueuedEvents = 1024;
constexpr std::size_t kMaxRequestBody = 64 * 1024;

// Gives nothing for a missing key, for a non-integer such as 1.5 or "5", and for a number beyond
// int: 5000000000 is refused, not cut down to another value.
std::optional<int> intField(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int(value);
}

void answerJson(httplib::Response& response, int status, const json& body)
{
    response.status = status;
    // The replace handler swaps invalid UTF-8 for a substitute character; by default dump would
    // throw.
    response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

json parametersJson(const SimCamera& camera)
{
    json list = json::array();
    const auto params = camera.parameters();
    for (int code = 0; code < TAVRAWCAM_PARAM_COUNT; ++code) {
        const TavraWCamParam& p = params[std::size_t(code)];
        list.push_back({{"code", code}, {"value", p.value}, {"default", p.defaultValue},
                        {"min", p.minimum}, {"max", p.maximum}});
    }
    return list;
}

} // namespace

// One open event stream. The queue holds complete event texts and is guarded by the simulator's
// mutex.
struct WifiCameraSimulator::Subscriber {
    std::deque<std::string> queue;
};

WifiCameraSimulator::WifiCameraSimulator(SimulatorOptions options) : m_options(std::move(options))
{
    m_server.set_payload_max_length(kMaxRequestBody);
    m_server.set_read_timeout(5, 0);
    m_server.set_write_timeout(5, 0);
    // Idle connections are closed after a second, so they do not hold a worker thread for long.
    m_server.set_keep_alive_timeout(1);
    installRoutes();
}

WifiCameraSimulator::~WifiCameraSimulator()
{
    // The server has to be down first, since its threads use this object. Callers may still own
    // cameras from addCamera, whose handlers point here, so these are removed afterwards.
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& camera : m_cameras)
        camera->setChangeHandler(nullptr);
}

std::shared_ptr<SimCamera> WifiCameraSimulator::addCamera(const std::string& name)
{
    auto camera = std::make_shared<SimCamera>(name);
    // Set before the camera is listed, so no change made through a request goes unreported.
    camera->setChangeHandler([this, name](int code, int value) { publishParam(name, code, value); });
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cameras.push_back(camera);
    }
    // Sent after the camera is listed, so a client that reacts by reading the device list finds
    // it. It must also follow the unlock, as publish takes the same mutex.
    sendDeviceEvent(TAVRAWCAM_EVENT_ARRIVED);
    return camera;
}

void WifiCameraSimulator::removeCamera(const std::string& name)
{
    {
        // The handler is cleared with this mutex held, so the lock order is simulator, then
        // camera. The camera reports with its own lock released, which keeps the opposite order
        // from arising. An unknown name sends no event.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = std::find_if(m_cameras.begin(), m_cameras.end(),
                                     [&](const auto& c) { return c->name() == name; });
        if (it == m_cameras.end())
            return;
        (*it)->setChangeHandler(nullptr);
        m_cameras.erase(it);
    }
    sendDeviceEvent(TAVRAWCAM_EVENT_REMOVED);
}

// Names are not checked for duplicates; the camera added first wins. The shared pointer keeps the
// camera alive if it is removed meanwhile.
std::shared_ptr<SimCamera> WifiCameraSimulator::camera(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& camera : m_cameras) {
        if (camera->name() == name)
            return camera;
    }
    return nullptr;
}

bool WifiCameraSimulator::start()
{
    if (m_options.port == 0) {
        m_port = m_server.bind_to_any_port(m_options.host);
        if (m_port <= 0)
            return false;
    } else {
        if (!m_server.bind_to_port(m_options.host, m_options.port))
            return false;
        m_port = m_options.port;
    }
    // Set only once the port is bound, so stop does nothing after a failed start.
    m_serving = true;
    m_thread = std::thread([this] {
        m_server.listen_after_bind();
        // Ends the wait below when listening fails at once and the server never reports itself
        // running.
        m_listenReturned = true;
    });
    // A stop before the server runs would be lost and leave the thread serving forever.
    while (!m_server.is_running() && !m_listenReturned)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void WifiCameraSimulator::stop()
{
    // The exchange lets only one caller shut down; a repeated stop returns here, so the thread is
    // joined once.
    if (!m_serving.exchange(false))
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that a stream between checking the flag and falling asleep cannot
        // miss the wake-up. The flag ends the otherwise endless responses, which would keep the
        // join waiting.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server.stop();
    m_thread.join();
}

void WifiCameraSimulator::sendDeviceEvent(int event, std::array<int, 4> values)
{
    publish("device", json{{"event", event}, {"values", values}}.dump());
}

std::vector<WifiCameraSimulator::ParamRequest> WifiCameraSimulator::paramRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paramRequests;
}

// Sends the event alone; no camera's table changes.
void WifiCameraSimulator::sendParamEvent(const std::string& device, int code, int value)
{
    publishParam(device, code, value);
}

// The server runs these handlers on its worker threads, several at a time, so shared state needs
// the mutex in each of them.
void WifiCameraSimulator::installRoutes()
{
    m_server.Get("/api/devices", [this](const httplib::Request&, httplib::Response& response) {
        serveDevices(response);
    });
    m_server.Get("/api/events", [this](const httplib::Request&, httplib::Response& response) {
        serveEvents(response);
    });
    m_server.Get("/api/resolution", [this](const httplib::Request& request, httplib::Response& response) {
        serveResolution(request, response);
    });
    m_server.Post("/api/param", [this](const httplib::Request& request, httplib::Response& response) {
        serveParam(request, response);
    });
    m_server.Get("/stream", [this](const httplib::Request& request, httplib::Response& response) {
        serveStream(request, response);
    });
}

void WifiCameraSimulator::serveDevices(httplib::Response& response) const
{
    std::vector<std::shared_ptr<SimCamera>> cameras;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The copy lets the parameters, which need each camera's own lock, be read with the
        // simulator's mutex free.
        cameras = m_cameras;
    }
    json devices = json::array();
    for (const auto& camera : cameras)
        devices.push_back({{"name", camera->name()}, {"params", parametersJson(*camera)}});
    answerJson(response, 200, {{"devices", devices}});
}

void WifiCameraSimulator::serveEvents(httplib::Response& response)
{
    auto subscriber = std::make_shared<Subscriber>();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Registered before the response starts, so events from here on wait in the queue until
        // the first write.
        m_subscribers.push_back(subscriber);
    }
    response.set_header("Cache-Control", "no-cache");
    response.set_content_provider(
        "text/event-stream",
        [this, subscriber](std::size_t, httplib::DataSink& sink) {
            std::string out;
            {
                // Waits up to a second for news and empties the queue under the lock, but writes
                // after releasing it, so a slow client does not hold up publish.
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait_for(lock, std::chrono::seconds(1),
                                [&] { return m_stopping || !subscriber->queue.empty(); });
                if (m_stopping)
                    return false;
                for (const auto& message : subscriber->queue)
                    out += message;
                subscriber->queue.clear();
            }
            if (out.empty())
                out = ": keep-alive\n\n"; // lets the client tell a quiet camera from a dead link
            return sink.write(out.data(), out.size());
        },
        [this, subscriber](bool) {
            // Runs when the response ends, for whatever reason; otherwise publish would go on
            // filling a queue nobody reads.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_subscribers.erase(std::remove(m_subscribers.begin(), m_subscribers.end(), subscriber),
                                m_subscribers.end());
        });
}

void WifiCameraSimulator::serveResolution(const httplib::Request& request, httplib::Response& response) const
{
    const auto camera = this->camera(request.get_param_value("device"));
    if (!camera) {
        answerJson(response, 404, {{"result", -1}});
        return;
    }
    json sizes = json::array();
    for (const auto& size : SimCamera::resolutions())
        sizes.push_back({{"width", size.width}, {"height", size.height}});
    answerJson(response, 200, {{"current", camera->resolutionIndex()}, {"resolutions", sizes}});
}

void WifiCameraSimulator::serveParam(const httplib::Request& request, httplib::Response& response)
{
    // With exceptions off, malformed JSON yields a discarded value that is not an object, so it
    // ends in the 400 below.
    const json body = json::parse(request.body, nullptr, false);
    const auto device = body.is_object() && body.contains("device") && body["device"].is_string()
                            ? std::optional<std::string>(body["device"].get<std::string>())
                            : std::nullopt;
    const auto code = body.is_object() ? intField(body, "code") : std::nullopt;
    const auto value = body.is_object() ? intField(body, "value") : std::nullopt;
    if (!device || !code || !value) {
        answerJson(response, 400, {{"result", -1}});
        return;
    }
    const int flag = intField(body, "flag").value_or(1);
    {
        // Logged before the device is looked up, so requests for unknown devices or codes are
        // recorded too. The flag is only logged, not passed to the camera.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paramRequests.push_back({*device, *code, *value, flag});
    }
    const auto camera = this->camera(*device);
    if (!camera) {
        answerJson(response, 404, {{"result", -1}});
        return;
    }
    // An out-of-range value is clamped and still answers 200; 400 here means an unknown code or
    // resolution index.
    const bool applied = camera->set(*code, *value);
    answerJson(response, applied ? 200 : 400, {{"result", applied ? 0 : -1}});
}

void WifiCameraSimulator::serveStream(const httplib::Request& request, httplib::Response& response)
{
    const auto camera = this->camera(request.get_param_value("device"));
    if (!camera) {
        answerJson(response, 404, {{"result", -1}});
        return;
    }
    // Belongs to one connection, so each viewer has its own encoder, clock and buffers. It is held
    // by shared pointer because the provider must be copyable and the encoder is not.
    struct StreamState {
        JpegEncoder encoder;
        std::vector<std::uint8_t> rgb;
        std::string jpeg;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point next = start;
    };
    auto state = std::make_shared<StreamState>();
    // 30 frames per second give 33333 microseconds; a rate of zero or less counts as 1.
    const auto interval = std::chrono::microseconds(1000000 / std::max(1, m_options.framesPerSecond));
    sendDeviceEvent(TAVRAWCAM_EVENT_STREAM_STARTED);
    response.set_header("Cache-Control", "no-cache");
    response.set_content_provider(
        std::string("multipart/x-mixed-replace; boundary=") + kBoundary,
        [this, camera, state, interval](std::size_t, httplib::DataSink& sink) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Publishing also signals m_wake, but the condition looks only at the stop flag,
                // so events do not bring a frame forward.
                m_wake.wait_until(lock, state->next, [&] { return m_stopping; });
                if (m_stopping)
                    return false;
                // Compares the camera object, not its name, so a new camera of the same name does
                // not keep an old stream going.
                if (std::find(m_cameras.begin(), m_cameras.end(), camera) == m_cameras.end())
                    return false; // the camera was removed
            }
            const auto now = std::chrono::steady_clock::now();
            // A late stream drops the missed frames instead of sending a burst. With a 100 ms
            // interval, a frame due at 1000 but served at 1250 sets the next to 1250, not 1100.
            state->next = std::max(state->next + interval, now);
            int width = 0;
            int height = 0;
            const double seconds = std::chrono::duration<double>(now - state->start).count();
            camera->renderFrame(seconds, &state->rgb, &width, &height);
            if (!state->encoder.encode(state->rgb, width, height, &state->jpeg))
                return false;
            const std::string header = std::string("--") + kBoundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: "
                                       + std::to_string(state->jpeg.size()) + "\r\n\r\n";
            // The first failed write skips the rest and ends the stream. The closing line break
            // separates the picture from the next boundary.
            return sink.write(header.data(), header.size())
                   && sink.write(state->jpeg.data(), state->jpeg.size()) && sink.write("\r\n", 2);
        },
        [this](bool) { sendDeviceEvent(TAVRAWCAM_EVENT_STREAM_STOPPED); });
}

void WifiCameraSimulator::publish(const std::string& event, const std::string& data)
{
    // The blank line ends an event, so the data must stay on one line; compact JSON does, as it
    // escapes line breaks.
    const std::string message = "event: " + event + "\ndata: " + data + "\n\n";
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& subscriber : m_subscribers) {
            // Checked before each push, so a queue never holds more than 1024 events.
            if (subscriber->queue.size() == kMaxQueuedEvents)
                subscriber->queue.pop_front(); // a client that does not read loses the oldest news
            subscriber->queue.push_back(message);
        }
    }
    m_wake.notify_all();
}

void WifiCameraSimulator::publishParam(const std::string& device, int code, int value)
{
    publish("param", json{{"device", device}, {"code", code}, {"value", value}, {"values", {0, 0, 0}}}
                         .dump(-1, ' ', false, json::error_handler_t::replace));
}
