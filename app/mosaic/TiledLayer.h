// A picture without fixed bounds, kept in square tiles that are allocated when first
// drawn on, so a mosaic takes memory for what it covers only. Each pixel is `channels`
// bytes, the last of them the weight it was blended with (0 where nothing was drawn).
#pragma once

#include <QRect>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class TiledLayer {
public:
    TiledLayer(int channels, int tileSize);

    int channels() const { return m_channels; }
    // The rectangle of all tiles allocated so far, in layer pixels.
    QRect bounds() const { return m_bounds; }
    size_t bytes() const { return m_tiles.size() * tileBytes(); }

    // Calls visit(x, y, count, pixels) for every run of one row of `area` that lies in
    // one tile: `count` pixels from (x, y) on. Tiles are made as needed.
    template <typename Visit>
    void forRuns(const QRect& area, Visit visit) {
        forTileRuns(area, [&](int x, int y, int count, uint64_t key, size_t offset) {
            visit(x, y, count, tile(key) + offset);
        });
    }
    // The same for reading: pixels is null where no tile was made.
    template <typename Visit>
    void forRuns(const QRect& area, Visit visit) const {
        forTileRuns(area, [&](int x, int y, int count, uint64_t key, size_t offset) {
            const auto found = m_tiles.find(key);
            visit(x, y, count, found == m_tiles.end() ? nullptr : found->second.get() + offset);
        });
    }

private:
    template <typename Visit>
    void forTileRuns(const QRect& area, Visit visit) const {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const int row = floorDiv(y, m_tileSize);
            for (int x = area.left(); x <= area.right();) {
                const int column = floorDiv(x, m_tileSize);
                const int end = std::min(area.right() + 1, (column + 1) * m_tileSize);
                const size_t offset = (size_t(y - row * m_tileSize) * m_tileSize + size_t(x - column * m_tileSize)) *
                                      size_t(m_channels);
                visit(x, y, end - x, keyOf(column, row), offset);
                x = end;
            }
        }
    }
    static int floorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value - 1) / divisor) - 1; }
    static uint64_t keyOf(int column, int row) { return uint64_t(uint32_t(row)) << 32 | uint32_t(column); }
    size_t tileBytes() const { return size_t(m_tileSize) * m_tileSize * size_t(m_channels); }
    uint8_t* tile(uint64_t key);

    int m_channels, m_tileSize;
    std::unordered_map<uint64_t, std::unique_ptr<uint8_t[]>> m_tiles;
    QRect m_bounds;
};
