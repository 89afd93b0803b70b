// The image signal processor: raw RGGB frame in, 4-byte blue-green-red pixels out.
#pragma once

#include "CameraSettings.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zelcam {

// Works row by row through small ring buffers, so a frame stays in cache between
// the stages. Buffers are sized when the frame size changes, never per frame.
class ImagePipeline {
public:
    // Processes a width x height raw frame; the result holds width * height * 4 bytes
    // (blue, green, red, 255) and stays valid until the next call.
    uint8_t* process(const uint8_t* raw, int width, int height, const ImageSettings& settings);

private:
    void resize(int width, int height);
    void updateTables(const ImageSettings& settings);
    void toneRow(int y, const uint8_t* raw);
    void colourRow(int y, uint8_t* target);
    void emitRow(int y, const ImageSettings& settings);
    uint8_t* tonedRow(int y);
    uint8_t* colourRingRow(int y);
    uint8_t* outputRow(int y, const ImageSettings& settings);

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_output;

    // Raw rows after the per-channel tone curve, padded by two sites on each side.
    static constexpr int kTonedPad = 2;
    std::array<std::vector<uint8_t>, 3> m_toned;
    // Demosaiced rows (4 bytes per pixel), padded by one pixel on each side, kept for
    // the sharpening window.
    std::array<std::vector<uint8_t>, 3> m_colour;
    std::vector<uint8_t> m_red, m_green, m_blue;  // one demosaiced row, planar
    std::vector<uint8_t> m_evenMask;              // 0xFF on even columns
    std::vector<uint8_t> m_flipRow;

    bool m_tablesValid = false;
    ImageSettings m_tableSettings;
    std::array<std::array<uint8_t, 256>, 3> m_curve{};  // red, green, blue
    // The curves of two neighbouring sites, indexed by both raw bytes read as one
    // 16-bit value: even rows red and green, odd rows green and blue.
    std::array<std::vector<uint16_t>, 2> m_pairCurve;
    std::array<int8_t, 16> m_colourMatrix{};             // libyuv order: B, G, R, A rows
    bool m_colourMatrixIsIdentity = true;
    int m_sharpenAmount = 0;                              // sixteenths
};

}  // namespace zelcam
