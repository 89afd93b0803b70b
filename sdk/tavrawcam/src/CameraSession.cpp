/*
 * Runs one camera's picture stream on a thread of its own and sends parameter and resolution
 * requests on the callers' threads. play() starts streamLoop(), which makes a new client for each
 * attempt and lets readStream() pass the received bytes through the parser and decoder to the
 * frame callback. stop() raises the stop signal, cuts the socket until the loop has ended, then
 * joins. Requests use separate clients, listed so that abortRequests() can cut them. Control,
 * stream client, request list and resolution answer each have their own mutex, so a slow request
 * does not hold up stop().
 */
#include "CameraSession.h"

#include "JpegDecoder.h"
#include "Limits.h"
#include "Log.h"
#include "MultipartParser.h"
#include "Protocol.h"

#include <algorithm>

namespace tavrawcam {

namespace {

constexpr std::chrono::seconds kResolutionReuse{1};

// Accepts 0 to 18 and 24; the gap from 19 to 23 is refused before anything is sent.
bool isSettableCode(int code)
{
    return (code >= 0 && code < TAVRAWCAM_PARAM_COUNT) || code == TAVRAWCAM_PARAM_RESOLUTION;
}

} // namespace

CameraSession::CameraSession(Endpoint endpoint, std::string name, TavraWCamFrameCallback callback,
                             void* context)
    : m_endpoint(std::move(endpoint)), m_name(std::move(name)), m_callback(callback),
      m_context(context)
{
}

CameraSession::~CameraSession()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    stop();
}

std::string CameraSession::streamPath(const std::string& name)
{
    return "/stream?device=" + encodeQueryValue(name);
}

int CameraSession::play()
{
    std::lock_guard<std::mutex> lock(m_controlMutex);
    // The thread stays joinable until stop() joins it, so a second play() changes nothing and
    // succeeds.
    if (m_thread.joinable())
        return 0;
    // Both are set before the thread starts: an earlier stop() left the wait stopped, which would
    // end the new loop at once, and stop() relies on m_streamEnded to know that it must cut the
    // socket.
    m_wait.reset();
    m_streamEnded = false;
    m_thread = std::thread([this] {
        // Stored by the new thread itself before it streams, so isOwnThread() is already right in
        // the first frame callback.
        m_threadId = std::this_thread::get_id();
        streamLoop();
    });
    return 0;
}

// Must not be called from the frame callback, where it would wait for its own thread. The control
// mutex is held until the join, so a concurrent play() starts only after the old thread is gone.
int CameraSession::stop()
{
    std::lock_guard<std::mutex> lock(m_controlMutex);
    if (!m_thread.joinable())
        return 0;
    // Signalled before the socket is cut; otherwise the loop would take the cut for a broken
    // stream and reconnect.
    m_wait.stop();
    // The stream may be connecting right now; keep cutting its socket until the thread ends.
    while (!m_streamEnded.load()) {
        {
            std::lock_guard<std::mutex> clientLock(m_clientMutex);
            if (m_streamClient)
                m_streamClient->stop();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_thread.join();
    m_threadId = std::thread::id();
    return 0;
}

httplib::Client* CameraSession::replaceStreamClient()
{
    // The lock keeps the old client from being destroyed while stop() is using it. The returned
    // pointer may be used without the lock because the stream thread alone replaces the client.
    std::lock_guard<std::mutex> lock(m_clientMutex);
    m_streamClient = makeClient(m_endpoint, kStreamIdleTimeout);
    return m_streamClient.get();
}

void CameraSession::streamLoop()
{
    Backoff backoff;
    while (!m_wait.stopped()) {
        // One delivered picture is enough to start again from the shortest delay; attempts without
        // any let it grow.
        if (readStream(*replaceStreamClient()))
            backoff.reset();
        if (!m_wait.waitFor(backoff.next()))
            break;
        logLine("reopening the picture stream of \"" + m_name + "\"");
    }
    m_streamEnded = true;
}

bool CameraSession::readStream(httplib::Client& client)
{
    JpegDecoder decoder;
    std::unique_ptr<MultipartParser> parser;
    bool delivered = false;
    auto lastPicture = std::chrono::steady_clock::now();
    std::size_t bytesWithoutPicture = 0;
    const auto deliver = [&](const std::uint8_t* jpeg, std::size_t size) {
        // An undecodable picture is skipped without ending the stream, but it resets neither
        // limit, so a run of them still leads to a reopening.
        if (m_wait.stopped() || !decoder.decode(jpeg, size))
            return;
        delivered = true;
        lastPicture = std::chrono::steady_clock::now();
        bytesWithoutPicture = 0;
        const int bytes = decoder.width() * decoder.height() * 3;
        if (m_callback)
            m_callback(m_context, 0, decoder.pixels(), bytes, decoder.width(), decoder.height());
    };
    const auto accept = [&](const httplib::Response& response) {
        const std::string type = response.get_header_value("Content-Type");
        // Some streaming servers (ffmpeg's among them) label the stream as plain bytes;
        // the boundary is then learnt from the first delimiter line.
        const bool multipart = type.rfind("multipart/", 0) == 0;
        if (response.status != 200 || (!multipart && type.rfind("application/octet-stream", 0) != 0)) {
            logLine("picture stream refused: status " + std::to_string(response.status));
            return false;
        }
        parser = std::make_unique<MultipartParser>(multipart ? MultipartParser::boundaryOf(type) : std::string(),
                                                   deliver);
        return true;
    };
    receiveStream(client, streamPath(m_name), accept, [&](const char* bytes, std::size_t size) {
        if (m_wait.stopped())
            return false;
        bytesWithoutPicture += size;
        parser->feed(bytes, size);
        // Checked as data arrives, so a completely silent connection is left to the idle timeout
        // given to makeClient.
        if (bytesWithoutPicture > kMaxBytesWithoutPicture
            || std::chrono::steady_clock::now() - lastPicture > kNoPictureTimeout) {
            logLine("picture stream of \"" + m_name + "\" yields no pictures, reopening it");
            return false;
        }
        // Asked again because the frame callback ran inside feed() and stop() may have been called
        // meanwhile.
        return !m_wait.stopped();
    });
    return delivered;
}

void CameraSession::abortRequests()
{
    std::lock_guard<std::mutex> lock(m_requestsMutex);
    // Set under the lock that request() registers with, so a request is either listed and cut here
    // or sees the flag and is refused. It is never cleared.
    m_closing = true;
    for (httplib::Client* client : m_requests)
        client->stop();
}

std::optional<HttpReply> CameraSession::request(const std::string& method, const std::string& path,
                                                const std::string& body)
{
    auto client = makeClient(m_endpoint, kRequestTimeout);
    {
        std::lock_guard<std::mutex> lock(m_requestsMutex);
        if (m_closing)
            return std::nullopt;
        m_requests.push_back(client.get());
    }
    // Runs without the lock, so abortRequests() can reach the client while it waits for the
    // answer.
    auto reply = fetchBounded(*client, method, path, body);
    std::lock_guard<std::mutex> lock(m_requestsMutex);
    // The pointer leaves the list before the client is destroyed on return, so abortRequests()
    // never meets a dangling one.
    m_requests.erase(std::find(m_requests.begin(), m_requests.end(), client.get()));
    return reply;
}

int CameraSession::setParameter(int code, int value, unsigned char flag)
{
    if (!isSettableCode(code))
        return -1;
    const auto reply = request("POST", "/api/param", paramRequestBody(m_name, code, value, flag));
    if (!reply || reply->status != 200)
        return -1;
    const auto result = parseParamResult(reply->body);
    // The stored answer is dropped even if the camera reported a failure, so the next query asks
    // for the actual state.
    if (code == TAVRAWCAM_PARAM_RESOLUTION) {
        std::lock_guard<std::mutex> lock(m_resolutionMutex);
        m_resolutionKnown = false;
    }
    return result && *result == 0 ? 0 : -1;
}

std::optional<TavraWCamResolution> CameraSession::fetchResolution()
{
    const auto reply = request("GET", "/api/resolution?device=" + encodeQueryValue(m_name));
    if (!reply || reply->status != 200)
        return std::nullopt;
    return parseResolution(reply->body);
}

int CameraSession::getResolution(TavraWCamResolution* info)
{
    // Held during the fetch, so simultaneous callers wait and share one answer. The time is taken
    // before the request: if that lasts 0.4 s, the answer is reused for another 0.6 s.
    std::lock_guard<std::mutex> lock(m_resolutionMutex);
    const auto now = std::chrono::steady_clock::now();
    if (!m_resolutionKnown || now - m_resolutionTime > kResolutionReuse) {
        m_resolution = fetchResolution();
        m_resolutionTime = now;
        // Set after a failure too; the empty m_resolution then gives -1 without a new request
        // until the reuse time is over.
        m_resolutionKnown = true;
    }
    if (!m_resolution)
        return -1;
    *info = *m_resolution;
    return 0;
}

} // namespace tavrawcam
