#pragma once

#include "CameraProperty.h"

#include <cstdint>

class QSlider;

// What a panel asks the open camera, always through g_pCameraHub. A query the camera
// does not answer leaves the zeros in place.
struct PropertyRange {
    int64_t min = 0;
    int64_t max = 0;
    int64_t current = 0; // the camera's current value, or the model default on UVC cameras
    bool present = true; // false when the camera lacks the control: its slider stays disabled
};

PropertyRange readPropertyRange(ZelCamVideoProperty property);
int64_t readProperty(ZelCamVideoProperty property);
// The range, with the value the camera holds now as current (on UVC cameras the range
// alone reports the model default).
PropertyRange readRangeAndValue(ZelCamVideoProperty property);
void writeProperty(ZelCamVideoProperty property, int64_t value);

// Range min to max, value current; the slider's change slot runs and writes the value back.
void showRangeOnSlider(QSlider* slider, const PropertyRange& range);
// Moves the slider to value; its change slot runs and writes it even where the slider
// already stood (the camera may hold another value), and its label and spin box follow.
void showValueOnSlider(QSlider* slider, int value);
