#pragma once

#include "Endpoint.h"

#include <httplib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavrawcam {

struct HttpReply {
    int status = 0;
    std::string body;
};

// A client for one endpoint with the library's connect and read timeouts.
std::unique_ptr<httplib::Client> makeClient(const Endpoint& endpoint,
                                            std::chrono::seconds readTimeout);

// One request whose answer body may be at most kMaxJsonBytes long; nullopt when the
// camera does not answer in time or sends more.
std::optional<HttpReply> fetchBounded(httplib::Client& client, const std::string& method,
                                      const std::string& path, const std::string& body = {});

// Receives a long-lived response: accept sees the status and headers first, then data
// gets every chunk until it or keepGoing answers false or the connection ends.
// Returns true when accept took the response.
bool receiveStream(httplib::Client& client, const std::string& path,
                   const std::function<bool(const httplib::Response&)>& accept,
                   const std::function<bool(const char*, std::size_t)>& data);

} // namespace tavrawcam
