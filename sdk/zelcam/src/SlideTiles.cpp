/*
 * Serves rows of the slide from square tiles that are rendered on first need. A row request is cut
 * at tile borders and each piece is copied from the tile's composed scene, which is rebuilt from
 * the tile's cached layers when the focus differs from the last one. Preparing a window runs the
 * same lookup without copying. Every lookup stamps its tile with a rising count, by which trimming
 * finds the tiles used longest ago.
 */
#include "SlideTiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zelcam {
namespace {

// Rounds towards minus infinity, so positions left of or above the origin land in tile -1, not 0:
// floorDiv(-1, 100) is -((1 + 99) / 100) = -1.
int floorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// A tile more each way than a field of the mode touches, to move into.
size_t tilesKept(const SensorMode& mode, int tileSites) {
    const size_t across = size_t(mode.width / tileSites + 2);
    const size_t down = size_t(mode.height / tileSites + 2);
    return across * down;
}

}  // namespace

SlideTiles::SlideTiles(const SlideLayout& layout, int modeIndex)
    : m_layout(layout),
      m_mode(kSensorModes[size_t(modeIndex)]),
      m_tileSites(tileSites(m_mode)),
      m_keptTiles(tilesKept(m_mode, m_tileSites)) {}

const SceneImage& SlideTiles::sceneOf(int tileX, int tileY, std::optional<double> focusUm) {
    Tile& tile = m_tiles[{tileX, tileY}];
    tile.lastUse = ++m_uses;
    if (!tile.layers)
        tile.layers = std::make_unique<SpecimenLayers>(renderTileLayers(m_layout, m_mode, tileX, tileY));
    if (!focusUm) {
        if (!tile.sharp) tile.sharp = std::make_unique<SceneImage>(composeScene(*tile.layers, std::nullopt));
        return *tile.sharp;
    }
    // A tile keeps one focused scene; asking for another focus frees it, and with it the reference
    // returned before.
    if (!tile.focused || tile.focusUm != *focusUm) {
        tile.focused = std::make_unique<SceneImage>(composeScene(*tile.layers, focusUm));
        tile.focusUm = *focusUm;
    }
    return *tile.focused;
}

void SlideTiles::readRow(int x, int y, int width, std::optional<double> focusUm, uint16_t* out) {
    const int tileY = floorDiv(y, m_tileSites);
    const int row = y - tileY * m_tileSites;
    while (width > 0) {
        const int tileX = floorDiv(x, m_tileSites);
        const int column = x - tileX * m_tileSites;
        const int count = std::min(width, m_tileSites - column);
        const SceneImage& scene = sceneOf(tileX, tileY, focusUm);
        const uint16_t* source =
            &scene.pixels[size_t(row + scene.margin) * scene.width + size_t(column + scene.margin)];
        std::memcpy(out, source, size_t(count) * sizeof(uint16_t));
        out += count;
        x += count;
        width -= count;
    }
}

void SlideTiles::prepare(int x, int y, int width, int height, double focusUm) {
    for (int tileY = floorDiv(y, m_tileSites); tileY <= floorDiv(y + height - 1, m_tileSites); ++tileY)
        for (int tileX = floorDiv(x, m_tileSites); tileX <= floorDiv(x + width - 1, m_tileSites); ++tileX)
            sceneOf(tileX, tileY, focusUm);
}

void SlideTiles::trim() {
    if (m_tiles.size() <= m_keptTiles) return;
    std::vector<uint64_t> uses;
    uses.reserve(m_tiles.size());
    for (const auto& entry : m_tiles) uses.push_back(entry.second.lastUse);
    std::nth_element(uses.begin(), uses.end() - long(m_keptTiles), uses.end());
    // Stamps are unique, so exactly m_keptTiles tiles are at or above this one and stay.
    const uint64_t oldestKept = *(uses.end() - long(m_keptTiles));
    for (auto it = m_tiles.begin(); it != m_tiles.end();)
        it = it->second.lastUse < oldestKept ? m_tiles.erase(it) : std::next(it);
}

}  // namespace zelcam
