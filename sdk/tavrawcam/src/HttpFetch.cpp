/*
 * Sends bounded requests and opens long-lived streams to a camera through httplib. fetchBounded()
 * limits the answer by size in its content receiver and by time with a RequestDeadline, whose
 * watcher thread cuts the client's connection. receiveStream() sets no overall deadline and relies
 * on the client's read timeout and its two callbacks to end a stream.
 */
#include "HttpFetch.h"

#include "Limits.h"
#include "Log.h"

namespace tavrawcam {

std::unique_ptr<httplib::Client> makeClient(const Endpoint& endpoint,
                                            std::chrono::seconds readTimeout)
{
    auto client = std::make_unique<httplib::Client>(endpoint.host, endpoint.port);
    client->set_connection_timeout(kConnectTimeout);
    client->set_read_timeout(readTimeout);
    client->set_write_timeout(kRequestTimeout);
    client->set_keep_alive(false);
    client->set_follow_location(false); // the camera must not send us anywhere else
    return client;
}

// The watcher keeps a reference to the client, which must therefore outlive this object.
RequestDeadline::RequestDeadline(httplib::Client& client, std::chrono::milliseconds deadline)
{
    m_watcher = std::thread([this, &client, deadline] {
        if (!m_done.waitFor(deadline))
            return;
        // Set before the first cut, so a request that fails because of the cut already finds
        // expired() true.
        m_expired = true;
        // The request may still be connecting, when there is no socket to cut yet.
        do
            client.stop();
        while (m_done.waitFor(std::chrono::milliseconds(20)));
    });
}

RequestDeadline::~RequestDeadline()
{
    m_done.stop();
    m_watcher.join();
}

std::optional<HttpReply> fetchBounded(httplib::Client& client, const std::string& method,
                                      const std::string& path, const std::string& body)
{
    HttpReply reply;
    bool tooLarge = false;
    httplib::Request request;
    request.method = method;
    request.path = path;
    if (!body.empty()) {
        request.body = body;
        request.set_header("Content-Type", "application/json");
    }
    request.content_receiver = [&](const char* bytes, std::size_t size, uint64_t, uint64_t) {
        // Checked before appending, so the body never exceeds the limit; returning false makes
        // send() fail.
        if (reply.body.size() + size > kMaxJsonBytes) {
            tooLarge = true;
            return false;
        }
        reply.body.append(bytes, size);
        return true;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    bool sent = false;
    bool late = false;
    {
        // Leaving this block joins the watcher, so it cannot cut the client after fetchBounded()
        // has returned.
        const RequestDeadline deadline(client, kRequestDeadline);
        sent = client.send(request, response, error);
        late = deadline.expired();
    }
    // A cut connection and an oversized answer make send() fail as well, so they are tested first
    // to log the real cause.
    if (late) {
        logLine(method + " " + path + ": no complete answer in time");
        return std::nullopt;
    }
    if (tooLarge) {
        logLine(method + " " + path + ": answer too large");
        return std::nullopt;
    }
    if (!sent) {
        logLine(method + " " + path + ": " + httplib::to_string(error));
        return std::nullopt;
    }
    reply.status = response.status;
    return reply;
}

bool receiveStream(httplib::Client& client, const std::string& path,
                   const std::function<bool(const httplib::Response&)>& accept,
                   const std::function<bool(const char*, std::size_t)>& data)
{
    // Stays false when the connection fails before any headers arrive, as accept is not called
    // then.
    bool accepted = false;
    client.Get(
        path,
        [&](const httplib::Response& response) {
            accepted = accept(response);
            return accepted;
        },
        [&](const char* bytes, std::size_t size) { return data(bytes, size); });
    return accepted;
}

} // namespace tavrawcam
