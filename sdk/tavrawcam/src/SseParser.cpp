#include "SseParser.h"

#include "Limits.h"
#include "Log.h"

namespace tavrawcam {

SseParser::SseParser(EventHandler handler) : m_handler(std::move(handler)) {}

void SseParser::feed(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        // A line ends with CR, LF or CRLF; the LF of a CRLF split across chunks is skipped here.
        if (c == '\n' && m_afterCarriageReturn) {
            m_afterCarriageReturn = false;
            continue;
        }
        m_afterCarriageReturn = (c == '\r');
        if (c == '\r' || c == '\n') {
            endLine();
            continue;
        }
        m_lineIsBlank = false;
        if (m_discarding) {
            ++m_discardedBytes;
            continue;
        }
        if (m_line.size() >= kMaxEventLineBytes) {
            logLine("event line too long, event dropped");
            discardEvent();
            continue;
        }
        m_line += c;
    }
}

void SseParser::endLine()
{
    const bool blank = m_lineIsBlank;
    m_lineIsBlank = true;
    if (m_discarding) {
        // Only the blank line that ends the oversized event brings the reader back.
        m_discarding = !blank;
        if (!m_discarding)
            m_discardedBytes = 0;
        m_line.clear();
        return;
    }
    if (blank) {
        dispatch();
        return;
    }
    processLine(m_line);
    m_line.clear();
}

void SseParser::processLine(std::string_view line)
{
    if (line.front() == ':')
        return; // a comment keeps the connection alive and carries nothing
    const auto colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value;
    if (colon != std::string_view::npos) {
        value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
    }
    if (field == "event") {
        m_event.assign(value);
    } else if (field == "data") {
        if (m_data.size() + value.size() + 1 > kMaxEventLineBytes) {
            logLine("event data too long, event dropped");
            discardEvent();
            return;
        }
        m_data.append(value);
        m_data += '\n';
    }
}

void SseParser::dispatch()
{
    if (!m_data.empty()) {
        m_data.pop_back(); // the newline after the last data line is not part of the data
        m_handler(m_event.empty() ? std::string("message") : m_event, m_data);
    }
    m_event.clear();
    m_data.clear();
}

void SseParser::discardEvent()
{
    m_discarding = true;
    m_line.clear();
    m_event.clear();
    m_data.clear();
}

} // namespace tavrawcam
