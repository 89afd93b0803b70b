#pragma once

#include "Endpoint.h"
#include "HttpFetch.h"
#include "StoppableWait.h"

#include <tavrawcam.h>

#include <httplib.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavrawcam {

// One opened camera: its parameter and resolution requests, and while it plays a thread
// that reads the MJPEG stream, decodes every picture to RGB and hands it to the frame
// callback. A broken stream, or one that yields no picture for kNoPictureTimeout or
// kMaxBytesWithoutPicture, is reopened with a growing delay until stop().
class CameraSession {
public:
    CameraSession(Endpoint endpoint, std::string name, TavraWCamFrameCallback callback,
                  void* context);
    ~CameraSession();
    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    int play();
    int stop();
    // Cuts the requests in flight and refuses further ones: the camera is being closed.
    void abortRequests();
    int setParameter(int code, int value, unsigned char flag);
    int getResolution(TavraWCamResolution* info);

    // True on the stream's own thread, that is inside the frame callback.
    bool isOwnThread() const { return std::this_thread::get_id() == m_threadId.load(); }
    // The request path of the picture stream of a device.
    static std::string streamPath(const std::string& name);

private:
    std::optional<HttpReply> request(const std::string& method, const std::string& path,
                                     const std::string& body = {});
    std::optional<TavraWCamResolution> fetchResolution();
    void streamLoop();
    // True when the stream delivered at least one picture.
    bool readStream(httplib::Client& client);
    httplib::Client* replaceStreamClient();

    const Endpoint m_endpoint;
    const std::string m_name;
    const TavraWCamFrameCallback m_callback;
    void* const m_context;

    std::mutex m_controlMutex; // serialises play and stop
    StoppableWait m_wait;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> m_streamEnded{true};
    std::mutex m_clientMutex;
    std::unique_ptr<httplib::Client> m_streamClient;

    std::mutex m_requestsMutex;
    std::vector<httplib::Client*> m_requests; // in flight, on the callers' threads
    bool m_closing = false;

    // The resolution panel asks for count, index and every size in a row: one answer
    // (or one failure) serves them all for a moment.
    std::mutex m_resolutionMutex;
    std::optional<TavraWCamResolution> m_resolution;
    std::chrono::steady_clock::time_point m_resolutionTime;
    bool m_resolutionKnown = false;
};

} // namespace tavrawcam
