// Extended depth of field: frames of one field at different focus, fused into a
// picture that keeps, for each place, mostly the frame in which that place is sharpest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// 4-byte pixels in blue, green, red, spare order, rows of `stride` bytes.
struct BgraView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    const uint8_t* pixel(int x, int y) const { return pixels + size_t(y) * stride + size_t(x) * 4; }
};

// Each frame's focus is its squared Laplacian, smoothed at two widths and the larger
// kept: the narrow one keeps objects at different depths apart, the wide one lets a
// sharp edge claim the ring round it, where a blurred frame shows only the spread of
// that same edge (the pale halo). A frame then takes each place over in proportion to
// how much sharper it is there, so the transitions between frames are blended, not cut.
class FocusFusion {
public:
    FocusFusion();
    ~FocusFusion();
    FocusFusion(const FocusFusion&) = delete;
    FocusFusion& operator=(const FocusFusion&) = delete;

    // Starts a new picture: the first frame, everywhere.
    void start(const BgraView& frame);
    // Fuses a frame whose content stands (dx, dy) from the picture's: frame pixel
    // (x + dx, y + dy) shows picture pixel (x, y). Places outside the frame keep what
    // they have. The frame must have the picture's size.
    void add(const BgraView& frame, int dx, int dy);

    bool started() const { return m_frames > 0; }
    int width() const;
    int height() const;
    int frames() const { return m_frames; }
    BgraView picture() const;
    // Which frame holds most of each pixel, as colours: the first frame blue, the last red.
    std::vector<uint8_t> depthMapBgra() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_frames = 0;
};
