/*
 * Maps three radio buttons to the camera's power-frequency codes. A click writes its code at once.
 * refreshFromCamera goes the other way, checking the button for the code read and then writing
 * that code back.
 */
#include "LightSourceFrequency.h"
#include "ui_LightSourceFrequency.h"

#include "PanelCamera.h"
#include "PanelStyle.h"

namespace {

// The camera's power-frequency codes.
constexpr int kDirectCurrent = 0;
constexpr int kMains50Hz = 1;
constexpr int kMains60Hz = 2;

} // namespace

LightSourceFrequency::LightSourceFrequency(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::LightSourceFrequency>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyPanelStyle(ui->widget);
}

LightSourceFrequency::~LightSourceFrequency() = default;

QWidget* LightSourceFrequency::contentWidget() const
{
    return ui->widget;
}

// The return value comes from the range query alone. A value query left unanswered yields 0, which
// selects the DC button, so the caller needs the result to tell whether the control exists.
bool LightSourceFrequency::refreshFromCamera()
{
    // What the camera holds now (on UVC cameras the range alone gives the model default).
    const PropertyRange range = readRangeAndValue(VideoProperty_PowerFrequency);
    const int64_t frequency = range.current;
    QRadioButton* button = nullptr;
    switch (frequency) {
    case kDirectCurrent: button = ui->radioButton_DC; break;
    case kMains60Hz: button = ui->radioButton_AC60; break;
    case kMains50Hz: button = ui->radioButton_AC50; break;
    default: return range.present; // an unknown code (a UVC camera's "auto") checks nothing
    }
    button->setChecked(true);
    // setChecked does not emit clicked, so the write is explicit. An unknown code returned earlier
    // and is not written.
    writeProperty(VideoProperty_PowerFrequency, frequency);
    return range.present;
}

void LightSourceFrequency::on_radioButton_AC50_clicked(bool)
{
    writeProperty(VideoProperty_PowerFrequency, kMains50Hz);
}

void LightSourceFrequency::on_radioButton_AC60_clicked(bool)
{
    writeProperty(VideoProperty_PowerFrequency, kMains60Hz);
}

void LightSourceFrequency::on_radioButton_DC_clicked(bool)
{
    writeProperty(VideoProperty_PowerFrequency, kDirectCurrent);
}
