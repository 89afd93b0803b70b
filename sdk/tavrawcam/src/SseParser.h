#pragma once

#include "Limits.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tavrawcam {

// Incremental reader of a text/event-stream. Bytes arrive in arbitrary chunks; every
// complete event is handed out as (event type, data). A line or an event longer than
// kMaxEventLineBytes is dropped as a whole and the reader carries on with the next event.
class SseParser {
public:
    using EventHandler = std::function<void(const std::string& event, const std::string& data)>;

    explicit SseParser(EventHandler handler);

    void feed(const char* bytes, std::size_t size);
    // True once more than kMaxDiscardedEventBytes went into one dropped event: the
    // sender is not speaking the protocol.
    bool flooded() const { return m_discardedBytes > kMaxDiscardedEventBytes; }

private:
    void endLine();
    void processLine(std::string_view line);
    void dispatch();
    void discardEvent();

    EventHandler m_handler;
    std::string m_line;
    std::string m_event;
    std::string m_data;
    bool m_afterCarriageReturn = false;
    bool m_lineIsBlank = true;
    bool m_discarding = false;   // the current event outgrew its bound
    std::size_t m_discardedBytes = 0;
};

} // namespace tavrawcam
