/*
 * Cuts a multipart byte stream into parts and hands the JPEG ones to the handler, however the
 * bytes are split across feed() calls. The states run from SeekDelimiter to Headers, then through
 * SizedBody and AfterBody if the part has a Content-Length or through OpenBody if not, and back to
 * SeekDelimiter. m_line holds an unfinished line between chunks and also returns bytes read too
 * far to the delimiter search. A bad part is logged and dropped, and parsing resumes at the next
 * delimiter.
 */
#include "MultipartParser.h"

#include "Limits.h"
#include "Log.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tavrawcam {

namespace {

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Returns -1 for anything but 1 to 12 digits; twelve digits fit a long long, so the sum cannot
// overflow.
long long parseLength(std::string_view text)
{
    if (text.empty() || text.size() > 12)
        return -1;
    long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

MultipartParser::MultipartParser(std::string boundary, PartHandler handler)
    : m_boundary(std::move(boundary)), m_handler(std::move(handler))
{
}

// The value is cut at the next ';', trimmed, unquoted and freed of two leading dashes, so
// boundary="--frame"; a=b gives frame. An empty result means none was usable; a parser built with
// an empty boundary learns it in isDelimiter().
std::string MultipartParser::boundaryOf(std::string_view contentType)
{
    const std::string lower = lowerCase(contentType);
    const auto at = lower.find("boundary=");
    if (at == std::string::npos)
        return {};
    std::string_view value = contentType.substr(at + 9);
    value = value.substr(0, value.find(';'));
    value = trimmed(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    // Some servers already put the two leading dashes into the parameter.
    if (value.substr(0, 2) == "--")
        value.remove_prefix(2);
    if (value.size() > 70)
        return {};
    return std::string(value);
}

// Each step returns how many bytes it used. Zero is possible, for a Content-Length of 0 or a
// delimiter begun in an earlier chunk, but the state changes with it, so the loop still advances.
void MultipartParser::feed(const char* bytes, std::size_t size)
{
    while (size > 0) {
        std::size_t used = 0;
        switch (m_state) {
        case State::SeekDelimiter: used = seekDelimiter(bytes, size); break;
        case State::Headers: used = readHeaders(bytes, size); break;
        case State::SizedBody: used = readSizedBody(bytes, size); break;
        case State::OpenBody: used = readOpenBody(bytes, size); break;
        case State::AfterBody: used = readAfterBody(bytes, size); break;
        }
        bytes += used;
        size -= used;
    }
}

// Returns true once a newline arrives, with the line stripped of LF or CRLF; until then the
// fragment waits in m_line for the next chunk.
bool MultipartParser::takeLine(const char* bytes, std::size_t size, std::size_t* used,
                               std::string* line)
{
    const void* newline = std::memchr(bytes, '\n', size);
    const std::size_t take = newline ? static_cast<const char*>(newline) - bytes + 1 : size;
    *used = take;
    // No delimiter or header line is this long: remember only that the line is overlong.
    if (m_line.size() + take > kMaxHeaderBlockBytes) {
        m_lineOverlong = true;
        m_line.clear();
    }
    if (!m_lineOverlong)
        m_line.append(bytes, take);
    if (!newline)
        return false;
    if (m_lineOverlong) {
        // Reported as an empty line, which no caller mistakes for a delimiter; the header
        // reader has already dropped the part by its byte count.
        m_lineOverlong = false;
        line->clear();
        return true;
    }
    m_line.pop_back();
    if (!m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    line->swap(m_line);
    m_line.clear();
    return true;
}

bool MultipartParser::isDelimiter(std::string_view line)
{
    line = trimmed(line);
    if (line.size() < 3 || line.substr(0, 2) != "--")
        return false;
    // With no boundary given, the first suitable line that starts with two dashes sets it: "--cam"
    // stores "cam", and later "--cam" and "--cam--" both match.
    if (m_boundary.empty()) {
        std::string_view learned = line.substr(2);
        if (learned.size() > 70)
            return false;
        m_boundary.assign(learned);
        return true;
    }
    const std::string_view rest = line.substr(2);
    return rest == m_boundary || rest == m_boundary + "--";
}

std::size_t MultipartParser::seekDelimiter(const char* bytes, std::size_t size)
{
    std::size_t used = 0;
    std::string line;
    if (takeLine(bytes, size, &used, &line) && isDelimiter(line)) {
        m_state = State::Headers;
        m_headerBytes = 0;
        // -1 stands for no Content-Length; a part without a Content-Type counts as JPEG.
        m_contentLength = -1;
        m_isJpeg = true;
    }
    return used;
}

std::size_t MultipartParser::readHeaders(const char* bytes, std::size_t size)
{
    std::size_t used = 0;
    std::string line;
    const bool complete = takeLine(bytes, size, &used, &line);
    m_headerBytes += used;
    if (m_headerBytes > kMaxHeaderBlockBytes) {
        dropPart("part headers too long");
        return used;
    }
    if (!complete)
        return used;
    if (line.empty())
        startBody();
    else
        headerLine(line);
    return used;
}

void MultipartParser::headerLine(std::string_view line)
{
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    const std::string name = lowerCase(trimmed(line.substr(0, colon)));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (name == "content-length") {
        m_contentLength = parseLength(value);
        if (m_contentLength < 0)
            m_contentLength = -2; // present but unreadable
    } else if (name == "content-type") {
        m_isJpeg = lowerCase(value).rfind("image/jpeg", 0) == 0;
    }
}

void MultipartParser::startBody()
{
    m_body.clear();
    // Tested ahead of the size, or -2 would fall through to OpenBody as if no length had been
    // sent.
    if (m_contentLength == -2) {
        dropPart("unreadable Content-Length");
        return;
    }
    if (m_contentLength > static_cast<long long>(kMaxJpegBytes)) {
        dropPart("part larger than allowed");
        return;
    }
    if (m_contentLength >= 0) {
        // Grow with the data rather than trusting the announced size up front.
        m_body.reserve(std::min(static_cast<std::size_t>(m_contentLength), std::size_t(1) << 20));
        m_state = State::SizedBody;
    } else {
        m_state = State::OpenBody;
    }
}

// Takes no more than the part still lacks: with a length of 5 and chunks of 3 and 4 bytes it uses
// 3, then 2, and leaves the last 2 to readAfterBody().
std::size_t MultipartParser::readSizedBody(const char* bytes, std::size_t size)
{
    const std::size_t missing = static_cast<std::size_t>(m_contentLength) - m_body.size();
    const std::size_t take = std::min(missing, size);
    m_body.insert(m_body.end(), bytes, bytes + take);
    if (m_body.size() == static_cast<std::size_t>(m_contentLength)) {
        m_trailer.clear();
        m_state = State::AfterBody;
    }
    return take;
}

// The part is emitted only after CRLF has followed it, which confirms the announced length; the
// two bytes may come in separate chunks.
std::size_t MultipartParser::readAfterBody(const char* bytes, std::size_t size)
{
    const std::size_t take = std::min<std::size_t>(2 - m_trailer.size(), size);
    m_trailer.append(bytes, take);
    if (m_trailer.size() < 2)
        return take;
    if (m_trailer == "\r\n") {
        emitPart();
        m_state = State::SeekDelimiter;
        return take;
    }
    dropPart("part size disagrees with its Content-Length");
    // The bytes just read may already belong to the next delimiter line.
    const auto newline = m_trailer.find('\n');
    // Must follow dropPart(), which clears m_line. A trailer of two dashes is kept whole, while a
    // newline and one dash leave just the dash.
    m_line = newline == std::string::npos ? m_trailer : m_trailer.substr(newline + 1);
    return take;
}

std::size_t MultipartParser::readOpenBody(const char* bytes, std::size_t size)
{
    const std::string delimiter = "\r\n--" + m_boundary;
    // Steps back by one delimiter length to catch a delimiter split between chunks without
    // scanning the whole body again: for the boundary "frame" that is 9 bytes, so a body of 100 is
    // searched from 91.
    const std::size_t searchFrom = m_body.size() > delimiter.size() ? m_body.size() - delimiter.size() : 0;
    m_body.insert(m_body.end(), bytes, bytes + size);
    const auto found = std::search(m_body.begin() + static_cast<std::ptrdiff_t>(searchFrom),
                                   m_body.end(), delimiter.begin(), delimiter.end());
    if (found == m_body.end()) {
        if (m_body.size() > kMaxJpegBytes)
            dropPart("part larger than allowed");
        return size;
    }
    // The delimiter line ("--boundary...") goes back to the delimiter search; its first
    // bytes may have arrived with an earlier chunk.
    const std::size_t oldSize = m_body.size() - size;
    // With 100 old bytes and the delimiter found at 97, next is 99: the one old dash is carried in
    // m_line, the body shrinks to 97 and 0 bytes count as used. Found at 120, next is 122, nothing
    // is carried and 22 are used.
    const std::size_t next = static_cast<std::size_t>(found - m_body.begin()) + 2;
    std::string carried;
    if (next < oldSize)
        carried.assign(m_body.begin() + static_cast<std::ptrdiff_t>(next),
                       m_body.begin() + static_cast<std::ptrdiff_t>(oldSize));
    m_body.resize(next - 2);
    emitPart();
    m_state = State::SeekDelimiter;
    m_line = carried;
    m_lineOverlong = false;
    return next > oldSize ? next - oldSize : 0;
}

// The handler gets a pointer into m_body, which is cleared right after, so it must copy what it
// wants to keep. Empty parts and other content types are discarded silently.
void MultipartParser::emitPart()
{
    if (m_isJpeg && !m_body.empty())
        m_handler(m_body.data(), m_body.size());
    m_body.clear();
}

void MultipartParser::dropPart(const char* why)
{
    logLine(std::string("stream part dropped: ") + why);
    m_body.clear();
    m_body.shrink_to_fit();
    m_line.clear();
    m_lineOverlong = false;
    m_state = State::SeekDelimiter;
}

} // namespace tavrawcam
