// libFuzzer target for everything libTavraWCam reads from the network: the event stream and
// its JSON events, the picture stream and its JPEG pictures, the device list, the resolution
// answer and the camera address. Built and run by scripts/fuzz-wifi.
#include "Endpoint.h"
#include "JpegDecoder.h"
#include "Limits.h"
#include "MultipartParser.h"
#include "Protocol.h"
#include "SseParser.h"

#include <cstddef>
#include <cstdint>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

using namespace tavrawcam;

namespace {

// Traps instead of using assert, which NDEBUG would remove; the fuzzer then records the input as a
// crash.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Feeds the data in chunks whose sizes come from the input, like a network would.
template <typename Parser>
void feedInChunks(Parser& parser, const std::uint8_t* data, std::size_t size, std::uint8_t chunkSeed)
{
    // Between 1 and 97 bytes: a seed of 96 gives 97, and 97 wraps round to 1. It is never 0, which
    // would keep the loop from advancing.
    const std::size_t chunk = 1 + chunkSeed % 97;
    for (std::size_t at = 0; at < size; at += chunk)
        parser.feed(reinterpret_cast<const char*>(data) + at, std::min(chunk, size - at));
}

void checkDevices(std::string_view text)
{
    // Rejecting the text is a correct outcome; the rules below bind only a list that was accepted.
    const auto devices = parseDeviceList(text);
    if (!devices)
        return;
    require(devices->size() <= TAVRAWCAM_MAX_DEVICES);
    for (const auto& device : *devices)
        require(isUsableDeviceName(device.name));
}

void checkResolution(std::string_view text)
{
    const auto info = parseResolution(text);
    if (!info)
        return;
    require(info->count >= 0 && info->count <= TAVRAWCAM_MAX_RESOLUTIONS);
    // With no resolutions there is no valid index, so current need only be non-negative; otherwise
    // it must point into the table.
    require(info->current >= 0 && (info->count == 0 || info->current < info->count));
    for (int i = 0; i < info->count; ++i)
        require(info->width[i] >= 1 && info->width[i] <= kMaxFrameSide && info->height[i] >= 1
                && info->height[i] <= kMaxFrameSide);
}

void fuzzEvents(const std::uint8_t* data, std::size_t size, std::uint8_t chunkSeed)
{
    SseParser parser([](const std::string& event, const std::string& payload) {
        require(payload.size() <= kMaxEventLineBytes);
        // Device events are parsed only to see that they do no harm. Every other event name goes
        // to the parameter parser, so the fuzzer gets there without having to spell the right
        // name.
        if (event == "device")
            parseDeviceEvent(payload);
        else if (const auto param = parseParamEvent(payload))
            require(isUsableDeviceName(param->device));
    });
    feedInChunks(parser, data, size, chunkSeed);
}

void fuzzPictures(const std::uint8_t* data, std::size_t size, std::uint8_t chunkSeed)
{
    // One decoder serves all parts of an input, so whatever state a damaged picture leaves behind
    // meets the next one.
    JpegDecoder decoder;
    // The low bit of the seed also chooses the boundary, which ties it to the chunk size: seed 1
    // means "b" in chunks of 2 bytes.
    MultipartParser parser(chunkSeed & 1 ? "b" : "", [&](const std::uint8_t* part, std::size_t bytes) {
        require(bytes <= kMaxJpegBytes);
        if (decoder.decode(part, bytes))
            require(decoder.width() >= 1 && decoder.width() <= kMaxFrameSide && decoder.height() >= 1
                    && decoder.height() <= kMaxFrameSide);
    });
    feedInChunks(parser, data, size, chunkSeed);
}

bool isHexDigit(char c)
{
    // Capitals only, so an escape such as %2f fails the check while %2F passes.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void fuzzAddress(std::string_view text)
{
    if (const auto endpoint = parseEndpoint(text)) {
        require(endpoint->port >= 1 && endpoint->port <= 65535);
        require(endpoint->host.find_first_of("/?#@ :%") == std::string::npos);
    }
    // Whatever a name holds, its encoded form can only be unreserved characters and escapes.
    const std::string encoded = encodeQueryValue(text);
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            // The length test comes first, so an escape cut off at the end fails instead of being
            // read past. The two digits are then skipped together with the loop's own step: "%20"
            // at 0 continues at 3.
            require(i + 2 < encoded.size() && isHexDigit(encoded[i + 1]) && isHexDigit(encoded[i + 2]));
            i += 2;
        } else {
            require(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '~');
        }
    }
}

} // namespace

// Byte 0 picks the parser, byte 1 seeds the chunking, and the rest is the payload: a first byte of
// 7 gives 7 % 5 = 2, the device list. Changing the modulus gives stored inputs another meaning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const std::uint8_t chunkSeed = data[1];
    data += 2;
    size -= 2;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    switch (mode % 5) {
    case 0: fuzzEvents(data, size, chunkSeed); break;
    case 1: fuzzPictures(data, size, chunkSeed); break;
    case 2: checkDevices(text); break;
    case 3: checkResolution(text); break;
    case 4: fuzzAddress(text); break;
    }
    return 0;
}
