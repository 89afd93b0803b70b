#pragma once

// The ids of a camera's controls (brightness, exposure time, gains, ...) as the facade
// takes them. Panels name controls through this header, never through a camera library's.
#include <uvcbridge/UVCCamera.h>
