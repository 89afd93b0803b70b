#pragma once

#include "Endpoint.h"
#include "StoppableWait.h"

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tavrawcam {

struct HttpReply {
    int status = 0;
    std::string body;
};

// A client for one endpoint with the library's connect and read timeouts.
std::unique_ptr<httplib::Client> makeClient(const Endpoint& endpoint,
                                            std::chrono::seconds readTimeout);

// One request whose answer body may be at most kMaxJsonBytes long; nullopt when the
// camera does not answer within kRequestDeadline or sends more.
std::optional<HttpReply> fetchBounded(httplib::Client& client, const std::string& method,
                                      const std::string& path, const std::string& body = {});

// Cuts the client's connection once the deadline passes, unless destroyed before: a
// camera that trickles bytes cannot stretch a request past it.
class RequestDeadline {
public:
    RequestDeadline(httplib::Client& client, std::chrono::milliseconds deadline);
    ~RequestDeadline();
    RequestDeadline(const RequestDeadline&) = delete;
    RequestDeadline& operator=(const RequestDeadline&) = delete;

    bool expired() const { return m_expired; }

private:
    StoppableWait m_done;
    std::atomic<bool> m_expired{false};
    std::thread m_watcher;
};

// Receives a long-lived response: accept sees the status and headers first, then data
// gets every chunk until it or keepGoing answers false or the connection ends.
// Returns true when accept took the response.
bool receiveStream(httplib::Client& client, const std::string& path,
                   const std::function<bool(const httplib::Response&)>& accept,
                   const std::function<bool(const char*, std::size_t)>& data);

} // namespace tavrawcam
