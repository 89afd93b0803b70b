/*
 * Finds the camera picture in a screen grab by its yellow and blue bars, then reads the frame
 * number from the light and dark cells above them. locatePicture tries rows from the top,
 * placeFromRow works out the geometry from one row, and readStamp confirms it by decoding a
 * number. The resulting StampPlace can then be reused for reading the stamp without another
 * search.
 */
#include "ScreenStamp.h"

#include <algorithm>
#include <cstdlib>

namespace latency {
namespace {

constexpr int kStampRows = 16;
// The six coloured bars between the grey and the black one, as decoders show 75 % bars.
struct Rgb {
    int r, g, b;
};
constexpr Rgb kYellow{191, 191, 0};
constexpr Rgb kBlue{0, 0, 191};
// The comparison is strict: a channel of 191 accepts 144 to 238, and one of 0 accepts up to 47.
constexpr int kTolerance = 48;

bool looksLike(const uint8_t* bgra, Rgb colour)
{
    return std::abs(bgra[2] - colour.r) < kTolerance && std::abs(bgra[1] - colour.g) < kTolerance
           && std::abs(bgra[0] - colour.b) < kTolerance;
}

// The first run of at least minimum pixels of colour in row y, from x on: [start, end).
std::optional<std::pair<int, int>> runIn(const BgraView& screen, int y, int x, Rgb colour, int minimum)
{
    while (x < screen.width) {
        if (!looksLike(screen.at(x, y), colour)) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < screen.width && looksLike(screen.at(x, y), colour))
            ++x;
        // A shorter run is passed over and the search goes on behind it, so a few stray pixels
        // don't count as a bar.
        if (x - start >= minimum)
            return std::make_pair(start, x);
    }
    return std::nullopt;
}

// Returns the last row, going by step, that still has the colour; the caller has checked that row
// y has it.
int verticalEdge(const BgraView& screen, int x, int y, int step, Rgb colour)
{
    while (y + step >= 0 && y + step < screen.height && looksLike(screen.at(x, y + step), colour))
        y += step;
    return y;
}

std::optional<StampPlace> placeFromRow(const BgraView& screen, int y, int frameWidth, int frameHeight)
{
    const auto yellow = runIn(screen, y, 0, kYellow, 8);
    if (!yellow)
        return std::nullopt;
    const auto blue = runIn(screen, y, yellow->second, kBlue, 8);
    if (!blue)
        return std::nullopt;
    // Yellow starts the second eighth of the picture, blue ends its seventh.
    const double eighth = double(blue->second - yellow->first) / 6.0;
    // Example at scale 1: a 1280 wide picture at x = 100 has yellow from 260 and blue up to 1220.
    // An eighth is 960 / 6 = 160, so left is 100 and width 1280.
    StampPlace place;
    place.left = int(yellow->first - eighth + 0.5);
    place.width = int(eighth * 8.0 + 0.5);
    const double scale = double(place.width) / frameWidth;
    place.height = int(frameHeight * scale + 0.5);
    const int middleOfYellow = (yellow->first + yellow->second) / 2;
    const int barsTop = verticalEdge(screen, middleOfYellow, y, -1, kYellow);
    // The stamp lies directly above the bars, so its scaled height is taken off their top edge.
    place.top = int(barsTop - kStampRows * scale + 0.5);
    place.row = int(place.top + kStampRows * scale / 2.0);
    // Left, top and right must be on screen; at the bottom only the stamp row must be.
    if (place.left < 0 || place.top < 0 || place.left + place.width > screen.width || place.row >= screen.height)
        return std::nullopt;
    for (int bit = 0; bit < kStampBits; ++bit) {
        // For a 1280 wide frame at scale 1, bit 0 has its middle at 26.67 and is read 26 pixels
        // from the left edge.
        const double middle = (bit + 0.5) * frameWidth / kStampBits;
        place.columns[size_t(bit)] = place.left + std::min(place.width - 1, int(middle * scale));
    }
    return place;
}

} // namespace

std::optional<StampPlace> locatePicture(const BgraView& screen, int frameWidth, int frameHeight)
{
    // Asks for at least 4 frame pixels per cell, and turns away the empty view of a failed grab.
    if (!screen.pixels || frameWidth < kStampBits * 4 || frameHeight < kStampRows)
        return std::nullopt;
    // Every fourth row is enough to hit the tall bars. Other yellow and blue areas on screen drop
    // out unless a stamp can be read there too.
    for (int y = 0; y < screen.height; y += 4) {
        if (auto place = placeFromRow(screen, y, frameWidth, frameHeight); place && readStamp(screen, *place) >= 0)
            return place;
    }
    return std::nullopt;
}

long readStamp(const BgraView& screen, const StampPlace& place)
{
    long number = 0;
    // The leftmost cell is the highest bit: 21 dark cells followed by light, dark, light give 5.
    // Green up to 80 is dark and from 176 light; one cell in between voids the whole number.
    for (int x : place.columns) {
        const int green = screen.at(x, place.row)[1];
        if (green > 80 && green < 176)
            return -1;
        number = (number << 1) | (green >= 176 ? 1 : 0);
    }
    return number;
}

} // namespace latency
