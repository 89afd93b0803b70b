// The earlier fusion, kept as the baseline FocusFusion is measured against: each 2 x 2
// block goes whole to the frame with the most detail in a small window round it.
#pragma once

#include "FocusFusion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BlockFusion {
public:
    // Focus is judged on blocks of kBlock x kBlock pixels: fine enough for seams not to
    // show, four times cheaper than per pixel.
    static constexpr int kBlock = 2;

    // Starts a new picture: the first frame, everywhere.
    void start(const BgraView& frame);
    // Fuses a frame whose content stands (dx, dy) from the picture's: frame pixel
    // (x + dx, y + dy) shows picture pixel (x, y). Places outside the frame keep what
    // they have. The frame must have the picture's size.
    void add(const BgraView& frame, int dx, int dy);

    bool started() const { return m_frames > 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int frames() const { return m_frames; }
    BgraView picture() const { return {m_picture.data(), m_width, m_height, m_width * 4}; }

private:
    struct Range {
        int first, last;  // blocks first .. last - 1
    };
    static Range coveredBlocks(int size, int shift);
    void blockLuma(const BgraView& frame, int dx, int dy);
    void laplacian();
    template <typename RowSink> void smoothRows(RowSink sink);
    void copyBlock(const BgraView& frame, int bx, int by, int dx, int dy);

    int m_width = 0;
    int m_height = 0;
    int m_blockColumns = 0;
    int m_blockRows = 0;
    int m_radius = 2;  // of the smoothing window, in blocks
    int m_frames = 0;
    std::vector<uint8_t> m_picture;
    std::vector<uint32_t> m_best;     // focus of the winning frame per block
    // Working rows of the current frame, per block.
    std::vector<uint16_t> m_luma;
    std::vector<uint16_t> m_detail;
    std::vector<uint32_t> m_focus;
    std::vector<uint32_t> m_columnSums;
    std::vector<uint32_t> m_prefix;
};
