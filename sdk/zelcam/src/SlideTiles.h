// The slide of one sensor mode, rendered tile by tile as the stage comes over it and kept
// while the field stays near, so a frame only copies what the specimen lets through.
#pragma once

#include "SensorModes.h"
#include "SpecimenScene.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace zelcam {

class SlideTiles {
public:
    SlideTiles(const SlideLayout& layout, int modeIndex);

    // Writes `width` sites of slide row y from slide column x on: what the specimen lets
    // through with the microscope focused at focusUm, or with every depth sharp without one.
    void readRow(int x, int y, int width, std::optional<double> focusUm, uint16_t* out);
    // Renders now the tiles a window of the slide needs, so a later frame is not delayed.
    void prepare(int x, int y, int width, int height, double focusUm);
    // Lets go of the tiles used longest ago beyond what a few fields need.
    void trim();

private:
    struct Tile {
        std::unique_ptr<SpecimenLayers> layers;
        std::unique_ptr<SceneImage> focused;
        double focusUm = 0.0;
        std::unique_ptr<SceneImage> sharp;
        uint64_t lastUse = 0;
    };
    const SceneImage& sceneOf(int tileX, int tileY, std::optional<double> focusUm);

    const SlideLayout& m_layout;
    const SensorMode& m_mode;
    const int m_tileSites;
    const size_t m_keptTiles;
    std::map<std::pair<int, int>, Tile> m_tiles;
    uint64_t m_uses = 0;
};

}  // namespace zelcam
