// One-shot white balance: channel gains that turn the neutral parts of a frame grey.
#pragma once

#include "ColorScience.h"

#include <cstdint>
#include <optional>

namespace zelcam {

struct ChannelGains {
    int red;
    int green;
    int blue;
};

// Gains in hundredths (green 100) for a raw RGGB frame, given the colour-temperature
// correction the pipeline applies on top of them. The neutral reference is the
// brightest unsaturated part of the frame: in bright-field microscopy, the clear glass
// around the specimen. Empty when the frame has no usable neutral area.
std::optional<ChannelGains> oneShotWhiteBalance(const uint8_t* raw, int width, int height,
                                                const Rgb& temperatureGains);

}  // namespace zelcam
