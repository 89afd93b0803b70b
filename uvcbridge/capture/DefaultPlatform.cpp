/*
 * Chooses the camera platform from the environment at each call: the exact value "synthetic" gives
 * an in-process one, while an unset or different value gives V4L2.
 */
#include "CapturePlatform.h"

#include "SyntheticPlatform.h"
#include "SyntheticPortFolder.h"
#include "V4L2Platform.h"

#include <cstdlib>
#include <cstring>

namespace uvcbridge {

std::unique_ptr<CapturePlatform> makeDefaultCapturePlatform()
{
    const char* choice = std::getenv("KORVEX_UVC_PLATFORM");
    if (choice && std::strcmp(choice, "synthetic") == 0) {
        // Read only after "synthetic" was chosen; alone it has no effect.
        if (const char* ports = std::getenv("KORVEX_UVC_SYNTHETIC_PORTS"))
            return std::make_unique<SyntheticPortFolder>(ports);
        return std::make_unique<SyntheticPlatform>(SyntheticPlatform::defaultCameras());
    }
    return std::make_unique<V4L2Platform>();
}

}  // namespace uvcbridge
