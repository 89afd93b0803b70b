#include "BlockFusion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A frame must be clearly sharper than the one holding a block to take it over, so
// frames of nearly equal focus (clear glass, noise) do not flicker against each other.
constexpr int kTakeOverShift = 4;  // 1/16 sharper

inline int pixelLuma(const uint8_t* p) { return p[0] + 2 * p[1] + p[2]; }

}  // namespace

void BlockFusion::start(const BgraView& frame) {
    m_width = frame.width;
    m_height = frame.height;
    m_blockColumns = (m_width + kBlock - 1) / kBlock;
    m_blockRows = (m_height + kBlock - 1) / kBlock;
    // About the size of a fine structure at any resolution: wide enough to judge focus
    // on, narrow enough not to carry one object's sharpness onto its neighbours.
    m_radius = std::max(2, int(std::lround(m_width / 320.0)));
    const size_t blocks = size_t(m_blockColumns) * m_blockRows;
    m_picture.resize(size_t(m_width) * m_height * 4);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(&m_picture[size_t(y) * m_width * 4], frame.pixel(0, y), size_t(m_width) * 4);
    m_luma.assign(blocks, 0);
    m_detail.assign(blocks, 0);
    m_best.assign(blocks, 0);
    m_columnSums.assign(size_t(m_blockColumns), 0);
    m_prefix.assign(size_t(m_blockColumns) + 1, 0);
    m_focus.assign(size_t(m_blockColumns), 0);
    blockLuma(frame, 0, 0);
    laplacian();
    // The first frame holds every block, however flat: the picture needs a colour there.
    smoothRows([this](int by, const uint32_t* focus) {
        std::copy(focus, focus + m_blockColumns, &m_best[size_t(by) * m_blockColumns]);
    });
    m_frames = 1;
}

void BlockFusion::add(const BgraView& frame, int dx, int dy) {
    if (!started() || frame.width != m_width || frame.height != m_height) return;
    const Range columns = coveredBlocks(m_width, dx);
    const Range rows = coveredBlocks(m_height, dy);
    blockLuma(frame, dx, dy);
    laplacian();
    smoothRows([&](int by, const uint32_t* focus) {
        if (by < rows.first || by >= rows.last) return;
        uint32_t* best = &m_best[size_t(by) * m_blockColumns];
        for (int bx = columns.first; bx < columns.last; ++bx) {
            if (focus[bx] <= best[bx] + (best[bx] >> kTakeOverShift)) continue;
            best[bx] = focus[bx];
            copyBlock(frame, bx, by, dx, dy);
        }
    });
    ++m_frames;
}

// The blocks whose every pixel the displaced frame shows.
BlockFusion::Range BlockFusion::coveredBlocks(int size, int shift) {
    const int blocks = (size + kBlock - 1) / kBlock;
    Range range{blocks, blocks};
    for (int b = 0; b < blocks; ++b) {
        const int first = b * kBlock + shift;
        const int last = std::min(b * kBlock + kBlock - 1, size - 1) + shift;
        const bool covered = first >= 0 && last <= size - 1;
        if (covered && range.first == blocks) range.first = b;
        if (covered) range.last = b + 1;
    }
    return range;
}

// Sum of the luma of each block's pixels; places off the frame repeat its edge.
void BlockFusion::blockLuma(const BgraView& frame, int dx, int dy) {
    const auto clampX = [&](int x) { return std::clamp(x, 0, frame.width - 1); };
    const auto clampY = [&](int y) { return std::clamp(y, 0, frame.height - 1); };
    for (int by = 0; by < m_blockRows; ++by) {
        const uint8_t* top = frame.pixel(0, clampY(by * kBlock + dy));
        const uint8_t* bottom = frame.pixel(0, clampY(by * kBlock + 1 + dy));
        uint16_t* out = &m_luma[size_t(by) * m_blockColumns];
        for (int bx = 0; bx < m_blockColumns; ++bx) {
            const size_t left = size_t(clampX(bx * kBlock + dx)) * 4;
            const size_t right = size_t(clampX(bx * kBlock + 1 + dx)) * 4;
            out[bx] = uint16_t(pixelLuma(top + left) + pixelLuma(top + right) +
                               pixelLuma(bottom + left) + pixelLuma(bottom + right));
        }
    }
}

// Local detail: the absolute Laplacian of the block luma.
void BlockFusion::laplacian() {
    const int columns = m_blockColumns;
    for (int by = 0; by < m_blockRows; ++by) {
        const uint16_t* row = &m_luma[size_t(by) * columns];
        const uint16_t* up = &m_luma[size_t(std::max(by - 1, 0)) * columns];
        const uint16_t* down = &m_luma[size_t(std::min(by + 1, m_blockRows - 1)) * columns];
        uint16_t* out = &m_detail[size_t(by) * columns];
        for (int bx = 0; bx < columns; ++bx) {
            const int left = row[std::max(bx - 1, 0)];
            const int right = row[std::min(bx + 1, columns - 1)];
            out[bx] = uint16_t(std::abs(4 * int(row[bx]) - left - right - up[bx] - down[bx]));
        }
    }
}

// The detail summed over a square window around each block (zero beyond the edges),
// handed over row by row: the smoothing that keeps neighbouring blocks' choices together.
template <typename RowSink>
void BlockFusion::smoothRows(RowSink sink) {
    const int columns = m_blockColumns;
    std::fill(m_columnSums.begin(), m_columnSums.end(), 0u);
    const auto addRow = [&](int by, int sign) {
        if (by < 0 || by >= m_blockRows) return;
        const uint16_t* row = &m_detail[size_t(by) * columns];
        for (int bx = 0; bx < columns; ++bx) m_columnSums[size_t(bx)] += uint32_t(sign * int(row[bx]));
    };
    for (int by = 0; by < m_radius; ++by) addRow(by, 1);
    for (int by = 0; by < m_blockRows; ++by) {
        addRow(by + m_radius, 1);
        addRow(by - m_radius - 1, -1);
        for (int bx = 0; bx < columns; ++bx) m_prefix[size_t(bx) + 1] = m_prefix[size_t(bx)] + m_columnSums[size_t(bx)];
        for (int bx = 0; bx < columns; ++bx)
            m_focus[size_t(bx)] = m_prefix[size_t(std::min(bx + m_radius + 1, columns))] -
                                  m_prefix[size_t(std::max(bx - m_radius, 0))];
        sink(by, m_focus.data());
    }
}

void BlockFusion::copyBlock(const BgraView& frame, int bx, int by, int dx, int dy) {
    const int x0 = bx * kBlock;
    const int pixels = std::min(kBlock, m_width - x0);
    for (int y = by * kBlock; y < std::min(by * kBlock + kBlock, m_height); ++y)
        std::memcpy(&m_picture[(size_t(y) * m_width + x0) * 4], frame.pixel(x0 + dx, y + dy), size_t(pixels) * 4);
}
