// The parsers of everything a WiFi camera sends: event stream, picture stream, JSON, JPEG.
#include "Endpoint.h"
#include "JpegDecoder.h"
#include "MultipartParser.h"
#include "Protocol.h"
#include "SseParser.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <string>
#include <utility>
#include <vector>

using namespace tavrawcam;

namespace {

// Feeds hand-made input to the parsers and the JPEG decoder, without network or camera. The
// helpers build that input, encoding a small picture or wrapping a body in part headers, and cut
// streams into chunks of a given size, because a socket may split data anywhere and the parsers
// have to give the same results whatever the cuts. The tests then check that good input comes
// through whole, that bad input is refused or dropped, and that good input after it is still read.
std::string encodeJpeg(int width, int height)
{
    std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 7);
    tjhandle handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer TurboJPEG allocates the output itself, so it has to go back through
    // tjFree. Pitch 0 means rows of width * 3 bytes without padding.
    tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &buffer, &size, TJSAMP_420, 80, 0);
    std::string jpeg(reinterpret_cast<char*>(buffer), size);
    tjFree(buffer);
    tjDestroy(handle);
    return jpeg;
}

using Events = std::vector<std::pair<std::string, std::string>>;

Events readEvents(const std::string& stream, std::size_t chunk)
{
    Events events;
    SseParser parser([&](const std::string& e, const std::string& d) { events.emplace_back(e, d); });
    // The last chunk may be shorter: 10 bytes in chunks of 4 go in as 4, 4 and 2. A chunk of 0
    // would never end.
    for (std::size_t at = 0; at < stream.size(); at += chunk)
        parser.feed(stream.data() + at, std::min(chunk, stream.size() - at));
    return events;
}

std::vector<std::string> readParts(const std::string& boundary, const std::string& body, std::size_t chunk)
{
    std::vector<std::string> parts;
    MultipartParser parser(boundary, [&](const std::uint8_t* d, std::size_t n) {
        parts.emplace_back(reinterpret_cast<const char*>(d), n);
    });
    for (std::size_t at = 0; at < body.size(); at += chunk)
        parser.feed(body.data() + at, std::min(chunk, body.size() - at));
    return parts;
}

std::string sizedPart(const std::string& body, std::size_t declared)
{
    return "--b\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(declared) + "\r\n\r\n"
           + body + "\r\n";
}

} // namespace

TEST(WifiSseParser, EventsSurviveEveryChunkingAndLineEnding)
{
    // The comment line yields no event, two data lines join with a newline, and an event without a
    // name is called message.
    const std::string lf = ": keep-alive\n\nevent: param\ndata: {\"a\":1}\n\ndata: x\ndata: y\n\n";
    std::string crlf;
    std::string cr;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    const Events expected{{"param", "{\"a\":1}"}, {"message", "x\ny"}};
    // A CR at the very end could be the first half of a CRLF pair, so the CR form gets one LF
    // more.
    for (const std::string& stream : {lf, crlf, cr + "\n"}) {
        for (std::size_t chunk : {1u, 2u, 3u, 7u, 1000u})
            EXPECT_EQ(readEvents(stream, chunk), expected) << "chunk " << chunk;
    }
}

TEST(WifiSseParser, OversizedEventIsDroppedAndTheNextOneStillArrives)
{
    const std::string huge(200 * 1024, 'x');
    const std::string stream = "event: param\ndata: " + huge + "\ndata: more\n\nevent: device\ndata: ok\n\n";
    EXPECT_EQ(readEvents(stream, 4096), (Events{{"device", "ok"}}));
    // Here each line is small, but together they hold 100000 bytes, so the limit on the whole
    // event is hit rather than the one on a line.
    std::string longEvent = "event: param\n";
    for (int i = 0; i < 100; ++i)
        longEvent += "data: " + std::string(1000, 'y') + "\n";
    EXPECT_EQ(readEvents(longEvent + "\nevent: device\ndata: ok\n\n", 999), (Events{{"device", "ok"}}));
}

TEST(WifiSseParser, OnlyAnEndlessEventFloodsTheReader)
{
    // An oversized event that ends in a blank line is merely dropped. The last two never end: one
    // has no line break at all, the other ends its line but not the event.
    const struct {
        std::string stream;
        bool flooded;
    } cases[] = {
        {"event: param\ndata: " + std::string(200 * 1024, 'x') + "\n\n", false},
        {std::string(200 * 1024, 'x') + "\n\n" + std::string(200 * 1024, 'x') + "\n\n", false},
        {std::string(tavrawcam::kMaxDiscardedEventBytes + tavrawcam::kMaxEventLineBytes + 16, 'x'), true},
        {"data: " + std::string(tavrawcam::kMaxDiscardedEventBytes + tavrawcam::kMaxEventLineBytes, 'y') + "\n", true},
    };
    for (const auto& c : cases) {
        tavrawcam::SseParser parser([](const std::string&, const std::string&) {});
        parser.feed(c.stream.data(), c.stream.size());
        EXPECT_EQ(parser.flooded(), c.flooded) << c.stream.size();
    }
}

TEST(WifiMultipartParser, PartsSurviveEveryChunking)
{
    const std::string body = "preamble\r\n" + sizedPart("first", 5) + sizedPart("second!", 7)
                             + "--b\r\nContent-Type: image/jpeg\r\n\r\nopen\r\nended\r\n--b--\r\n";
    // Trying every size up to the whole body puts a cut at every position, inside delimiters and
    // headers too. The third part has no length, so it runs to the next delimiter; the line break
    // inside it is kept, the one before the delimiter is not.
    for (std::size_t chunk = 1; chunk <= body.size(); ++chunk)
        EXPECT_EQ(readParts("b", body, chunk), (std::vector<std::string>{"first", "second!", "open\r\nended"}))
            << "chunk " << chunk;
}

TEST(WifiMultipartParser, BrokenPartsAreDroppedAndTheStreamRecovers)
{
    // With a length of 3, abcdef is not followed by a line break where one is due. With a length
    // of 5, abc swallows its own line break, and the next delimiter comes straight after. Both
    // must cost just the broken part.
    const struct {
        const char* name;
        std::string broken;
    } cases[] = {
        {"length too short", sizedPart("abcdef", 3)},
        {"length too long", sizedPart("abc", 5)},
        {"length not a number", "--b\r\nContent-Length: 12x\r\n\r\nabc\r\n"},
        {"length beyond the limit", "--b\r\nContent-Length: 99999999999\r\n\r\nabc\r\n"},
        {"endless headers", "--b\r\n" + std::string(20000, 'h') + "\r\n\r\n"},
        {"not a picture", "--b\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nabc\r\n"},
        {"garbage before the delimiter", std::string(50000, 'g') + "\r\n"},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : {1u, 5u, 4096u}) {
            const auto parts = readParts("b", c.broken + sizedPart("good", 4), chunk);
            ASSERT_FALSE(parts.empty()) << c.name;
            EXPECT_EQ(parts.back(), "good") << c.name;
            EXPECT_EQ(parts.size(), 1u) << c.name << ", chunk " << chunk;
        }
    }
}

TEST(WifiMultipartParser, LearnsTheBoundaryAndReadsContentTypes)
{
    // The boundary is taken from the first delimiter line, the header name matches despite its
    // lower-case letter, and the declared length completes the part without a closing delimiter.
    EXPECT_EQ(readParts("", "--ffmpeg\r\nContent-length: 2\r\n\r\nok\r\n", 3),
              std::vector<std::string>{"ok"});
    EXPECT_EQ(MultipartParser::boundaryOf("multipart/x-mixed-replace; boundary=frame"), "frame");
    EXPECT_EQ(MultipartParser::boundaryOf("multipart/x-mixed-replace;boundary=\"--frame\""), "frame");
    EXPECT_EQ(MultipartParser::boundaryOf("image/jpeg"), "");
}

TEST(WifiMultipartParser, OpenPartLargerThanAllowedIsDropped)
{
    // Without a length the parser cannot know the size beforehand; it has to give up partway
    // through these 17825792 bytes and still find the next delimiter.
    std::string body = "--b\r\n\r\n" + std::string(17u << 20, 'j') + "\r\n--b\r\n\r\nsmall\r\n--b--\r\n";
    EXPECT_EQ(readParts("b", body, 1u << 16), std::vector<std::string>{"small"});
}

TEST(WifiProtocol, DeviceListKeepsUsableDevicesOnly)
{
    // Seven entries go in and two remain; the others have no usable name or are no objects. The
    // 1.5 costs only that one value, not the device.
    const auto list = parseDeviceList(R"({"devices":[
        {"name":"Scope A","params":[{"code":9,"value":1234,"default":20000,"min":100,"max":500000},
                                     {"code":19,"value":1,"default":1,"min":0,"max":1},
                                     {"code":2,"value":1.5,"default":0,"min":-64,"max":64}]},
        {"name":""}, {"name":7}, "text", {"params":[]},
        {"name":"Line\nbreak"}, {"name":"Scope B"}]})");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].name, "Scope A");
    const TavraWCamParam& exposure = (*list)[0].params[9];
    EXPECT_EQ(exposure.value, 1234);
    EXPECT_EQ(exposure.defaultValue, 20000);
    EXPECT_EQ(exposure.minimum, 100);
    EXPECT_EQ(exposure.maximum, 500000);
    EXPECT_EQ((*list)[0].params[2].value, 0) << "a float value is not an int";
    EXPECT_EQ((*list)[1].name, "Scope B");
}

TEST(WifiProtocol, UnusableDocumentsAreRefused)
{
    const std::string tooBig = "{\"devices\":[],\"pad\":\"" + std::string(2u << 20, ' ') + "\"}";
    for (const std::string& body : {std::string("{"), std::string("[]"), std::string("null"),
                                    std::string("{\"devices\":{}}"), std::string("{}"), tooBig})
        EXPECT_FALSE(parseDeviceList(body)) << body.substr(0, 40);
    EXPECT_FALSE(parseParamEvent(R"({"device":"A","code":"9","value":1})"));
    // 4294967296 is 2 to the 32nd and would turn into 0 if cut to 32 bits, so it is refused.
    EXPECT_FALSE(parseParamEvent(R"({"device":"A","code":9,"value":4294967296})"));
    EXPECT_FALSE(parseParamEvent(R"({"code":9,"value":1})"));
    EXPECT_FALSE(parseDeviceEvent(R"({"values":[1,2,3,4]})"));
    EXPECT_FALSE(parseParamResult("{\"result\":true}"));
}

TEST(WifiProtocol, ManyDevicesAreCutToSixtyFour)
{
    std::string body = "{\"devices\":[";
    for (int i = 0; i < 70; ++i)
        body += std::string(i ? "," : "") + "{\"name\":\"cam " + std::to_string(i) + "\"}";
    body += "]}";
    const auto list = parseDeviceList(body);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 64u);
}

TEST(WifiProtocol, NamesLongerThan255BytesAreRefused)
{
    EXPECT_TRUE(isUsableDeviceName(std::string(255, 'n')));
    EXPECT_FALSE(isUsableDeviceName(std::string(256, 'n')));
}

TEST(WifiProtocol, ResolutionsAreCheckedAgainstTheLimits)
{
    const auto good = parseResolution(R"({"current":1,"resolutions":[{"width":640,"height":480},{"width":2592,"height":2592}]})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->count, 2);
    EXPECT_EQ(good->current, 1);
    EXPECT_EQ(good->width[1], 2592);
    EXPECT_EQ(good->height[0], 480);
    // 2593 is one above the limit that 2592 still meets, and current has to be an index into the
    // list, so 2 fails with one entry.
    const char* bad[] = {
        R"({"current":0,"resolutions":[{"width":2593,"height":480}]})",
        R"({"current":0,"resolutions":[{"width":0,"height":480}]})",
        R"({"current":2,"resolutions":[{"width":640,"height":480}]})",
        R"({"current":0,"resolutions":[{"width":640}]})",
        R"({"current":0,"resolutions":[1,2,3,4,5,6,7,8,9]})",
    };
    for (const char* body : bad)
        EXPECT_FALSE(parseResolution(body)) << body;
}

TEST(WifiProtocol, EventsCarryTheirFurtherValues)
{
    const auto param = parseParamEvent(R"({"device":"A","code":15,"value":1,"values":[4,5,6]})");
    ASSERT_TRUE(param);
    EXPECT_EQ(param->code, 15);
    EXPECT_EQ(param->values, (std::array<int, 3>{4, 5, 6}));
    // Missing and non-integer values become 0 and the event is still accepted, so x and the two
    // absent places give 1, 0, 0, 0.
    const auto device = parseDeviceEvent(R"({"event":3,"values":[1,"x"]})");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->event, 3);
    EXPECT_EQ(device->values, (std::array<int, 4>{1, 0, 0, 0}));
}

TEST(WifiJpegDecoder, DecodesToRgbAndRefusesOversizedOrBrokenPictures)
{
    JpegDecoder decoder;
    const std::string good = encodeJpeg(64, 48);
    ASSERT_TRUE(decoder.decode(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()));
    EXPECT_EQ(decoder.width(), 64);
    EXPECT_EQ(decoder.height(), 48);

    const std::string wide = encodeJpeg(2600, 8);
    EXPECT_FALSE(decoder.decode(reinterpret_cast<const std::uint8_t*>(wide.data()), wide.size()));
    // libjpeg by itself only warns about cut-off data and fills in the rest, so the decoder has to
    // treat this as a failure.
    const std::string truncated = good.substr(0, good.size() / 2);
    EXPECT_FALSE(decoder.decode(reinterpret_cast<const std::uint8_t*>(truncated.data()), truncated.size()));
    const std::string noise(500, '\x55');
    EXPECT_FALSE(decoder.decode(reinterpret_cast<const std::uint8_t*>(noise.data()), noise.size()));
    EXPECT_TRUE(decoder.decode(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()))
        << "the decoder stays usable";
}

TEST(WifiEndpoint, AddressesAreParsedStrictly)
{
    const auto plain = parseEndpoint("127.0.0.2");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host, "127.0.0.2");
    EXPECT_EQ(plain->port, 80);
    const auto withPort = parseEndpoint("127.0.0.1:8080");
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->port, 8080);
    // Ports run from 1 to 65535, so 0 and 65536 fail; paths, spaces, queries and user names are no
    // part of an address.
    for (const char* bad : {"", ":80", "host:", "host:0", "host:65536", "host:8x", "a/b", "a b",
                            "a?x=1", "user@host", "host:80:81"})
        EXPECT_FALSE(parseEndpoint(bad)) << bad;
}

TEST(WifiEndpoint, QueryValuesAreEncoded)
{
    // A space becomes %20, not a plus, and the percent sign itself is encoded, so decoding gives
    // back the exact name.
    EXPECT_EQ(encodeQueryValue("Scope 1/2?&#%"), "Scope%201%2F2%3F%26%23%25");
    EXPECT_EQ(encodeQueryValue("a-b_c.d~"), "a-b_c.d~");
}
