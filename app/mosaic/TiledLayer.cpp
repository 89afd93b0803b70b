/*
 * Tiles start zero-filled, so pixels not yet drawn on have weight 0.
 */
#include "TiledLayer.h"

TiledLayer::TiledLayer(int channels, int tileSize) : m_channels(channels), m_tileSize(tileSize) {}

uint8_t* TiledLayer::tile(uint64_t key) {
    auto& pixels = m_tiles[key];
    if (!pixels) {
        pixels.reset(new uint8_t[tileBytes()]());
        // The casts restore negative indices: 0xFFFFFFFF becomes column -1.
        const int row = int32_t(uint32_t(key >> 32)), column = int32_t(uint32_t(key));
        m_bounds |= QRect(column * m_tileSize, row * m_tileSize, m_tileSize, m_tileSize);
    }
    return pixels.get();
}
