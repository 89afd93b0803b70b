// Reads what a camera's control holds now, telling a failed read from a value: the
// exported readers report 0 for both, which must never reach the user's settings.
#pragma once

#include <uvcbridge/ZelUVCCameraControl.h>

namespace uvcbridge {

// The control's current value of a control channel (ZelUVCCameraControl_Init);
// false when the camera does not answer (it is gone, or lacks the control).
bool readCurrentValue(void* handle, ZelCamVideoProperty property, long* value);

}  // namespace uvcbridge
