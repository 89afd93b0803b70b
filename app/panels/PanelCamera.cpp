#include "PanelCamera.h"

#include "CameraGlobals.h"
#include "CameraHub.h"

#include <QSignalBlocker>
#include <QSlider>

PropertyRange readPropertyRange(ZelCamVideoProperty property)
{
    PropertyRange range;
    range.present = g_pCameraHub->GetPropertyRange(property, &range.min, &range.max, &range.current) == 0;
    return range;
}

int64_t readProperty(ZelCamVideoProperty property)
{
    int64_t value = 0;
    g_pCameraHub->GetProperty(property, &value, nullptr);
    return value;
}

PropertyRange readRangeAndValue(ZelCamVideoProperty property)
{
    PropertyRange range = readPropertyRange(property);
    range.current = readProperty(property);
    return range;
}

void writeProperty(ZelCamVideoProperty property, int64_t value)
{
    g_pCameraHub->SetProperty(property, value, true);
}

void showRangeOnSlider(QSlider* slider, const PropertyRange& range)
{
    {
        // A narrower range would move the slider, and a moved slider writes to the camera.
        const QSignalBlocker quiet(slider);
        slider->setRange(int(range.min), int(range.max));
        slider->setValue(int(range.current));
    }
    // Once each, with the camera's own range and value, so labels and spin boxes show them.
    emit slider->rangeChanged(slider->minimum(), slider->maximum());
    emit slider->valueChanged(slider->value());
}

void showValueOnSlider(QSlider* slider, int value)
{
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    emit slider->valueChanged(slider->value());
}
