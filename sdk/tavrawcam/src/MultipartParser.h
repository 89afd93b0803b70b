#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrawcam {

// Incremental reader of a multipart/x-mixed-replace body: hands out the body of every
// complete part whose content type is image/jpeg. Parts with a Content-Length must be
// followed by CRLF right after that many bytes; parts without one end at the next
// delimiter. A part that breaks a rule or outgrows kMaxJpegBytes is dropped with a log
// line and the reader resynchronises on the next delimiter.
class MultipartParser {
public:
    using PartHandler = std::function<void(const std::uint8_t* data, std::size_t size)>;

    // boundary: from the response's Content-Type; empty to take it from the first
    // delimiter line of the body.
    MultipartParser(std::string boundary, PartHandler handler);

    void feed(const char* bytes, std::size_t size);

    // The boundary parameter of a Content-Type value ("" when there is none).
    static std::string boundaryOf(std::string_view contentType);

private:
    enum class State { SeekDelimiter, Headers, SizedBody, OpenBody, AfterBody };

    std::size_t seekDelimiter(const char* bytes, std::size_t size);
    std::size_t readHeaders(const char* bytes, std::size_t size);
    std::size_t readSizedBody(const char* bytes, std::size_t size);
    std::size_t readOpenBody(const char* bytes, std::size_t size);
    std::size_t readAfterBody(const char* bytes, std::size_t size);
    bool takeLine(const char* bytes, std::size_t size, std::size_t* used, std::string* line);
    bool isDelimiter(std::string_view line);
    void headerLine(std::string_view line);
    void startBody();
    void emitPart();
    void dropPart(const char* why);

    std::string m_boundary;
    PartHandler m_handler;
    State m_state = State::SeekDelimiter;
    std::string m_line;
    bool m_lineOverlong = false;
    std::size_t m_headerBytes = 0;
    long long m_contentLength = -1;
    bool m_isJpeg = true;
    std::vector<std::uint8_t> m_body;
    std::string m_trailer; // bytes after a sized body, expected to be CRLF
};

} // namespace tavrawcam
