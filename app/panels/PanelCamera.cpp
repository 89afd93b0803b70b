#include "PanelCamera.h"

#include "CameraGlobals.h"
#include "CameraHub.h"

#include <QSlider>

PropertyRange readPropertyRange(ZelCamVideoProperty property)
{
    PropertyRange range;
    g_pCameraHub->GetPropertyRange(property, &range.min, &range.max, &range.current);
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
    slider->setRange(int(range.min), int(range.max));
    if (slider->value() == int(range.current)) {
        // A slider already standing there would keep its label's old text.
        emit slider->valueChanged(slider->value());
        return;
    }
    slider->setValue(int(range.current));
}
