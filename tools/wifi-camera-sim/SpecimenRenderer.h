#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A stained blood smear as seen through a microscope: red cells with pale centres, a few
// white cells with lobed nuclei and some platelets on a light background. Rendered once
// per frame size, larger than the frame so the stage can drift across it.
struct SpecimenImage {
    int width = 0;
    int height = 0;
    int margin = 0;                        // extra pixels on every side for the drift
    std::vector<std::uint8_t> rgb;         // width * height * 3
    std::vector<std::uint16_t> fieldStop;  // frame-sized mask, 0..256: the round field of view
    std::array<double, 3> channelMean{};   // mean red, green, blue inside the field of view
};

// The colour of the empty slide, which white balance makes neutral.
constexpr std::array<double, 3> kSlideBackground{246.0, 240.0, 232.0};

SpecimenImage renderSpecimen(int frameWidth, int frameHeight);
