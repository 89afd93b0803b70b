#pragma once

#include "SpecimenRenderer.h"

#include <tavrawcam.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One simulated WiFi microscope camera: its parameter table, its resolutions and the
// picture it produces. Automatic exposure and white balance really run on the picture;
// every parameter change, whoever made it, is reported through the change handler.
class SimCamera {
public:
    struct Resolution {
        int width;
        int height;
    };
    // (code, value) of every change, called without the camera's lock held.
    using ChangeHandler = std::function<void(int code, int value)>;

    explicit SimCamera(std::string name);

    const std::string& name() const { return m_name; }
    void setChangeHandler(ChangeHandler handler);

    std::array<TavraWCamParam, TAVRAWCAM_PARAM_COUNT> parameters() const;
    int parameter(int code) const;
    static const std::vector<Resolution>& resolutions();
    int resolutionIndex() const;

    // A request of the client: false for a code or resolution index the camera does not know.
    // Values are clamped to the parameter's range.
    bool set(int code, int value);

    // Renders the next frame into rgb (width * height * 3) at the given stage time.
    void renderFrame(double seconds, std::vector<std::uint8_t>* rgb, int* width, int* height);

private:
    using Changes = std::vector<std::pair<int, int>>;

    void store(int code, int value, Changes* changes);
    void runAutoExposure(Changes* changes);
    void runAutoWhiteBalance(Changes* changes);
    std::array<int, 3> balancedGains(bool includeColorTemperature) const;
    std::array<double, 3> channelFactors() const;
    void report(const Changes& changes);
    const SpecimenImage& specimen();

    const std::string m_name;
    mutable std::mutex m_mutex;
    std::array<TavraWCamParam, TAVRAWCAM_PARAM_COUNT> m_params;
    int m_resolution = 0;
    std::map<int, std::unique_ptr<SpecimenImage>> m_specimens; // by resolution index
    ChangeHandler m_onChange;
};
