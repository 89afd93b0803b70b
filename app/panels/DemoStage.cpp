/*
 * Drives the demo camera's stage from a slider and shows the focus as text. Positions are whole
 * tenths of a micrometre throughout and become micrometres just for display. A moved slider goes
 * through applyFocus to the stage and the label, while setStage goes the other way.
 */
#include "DemoStage.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

namespace {

// The knob turns in steps of 0.5 um over the specimen's depth and a little beyond.
constexpr int kStepTenths = 5;
// The slider runs from -12.0 to 12.0 µm.
constexpr int kRangeTenths = 120;

} // namespace

DemoStage::DemoStage(QWidget* parent) : QWidget(parent)
{
    m_pCaption = new QLabel(QStringLiteral("对焦："), this);
    m_pValue = new QLabel(this);
    m_pValue->setMinimumWidth(70);
    m_pValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pSlider = new QSlider(Qt::Horizontal, this);
    m_pSlider->setObjectName(QStringLiteral("slider_DemoFocus"));
    m_pSlider->setRange(-kRangeTenths, kRangeTenths);
    m_pSlider->setSingleStep(kStepTenths);
    m_pSlider->setPageStep(4 * kStepTenths);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pCaption, 0, 0);
    grid->addWidget(m_pValue, 0, 1);
    grid->addWidget(m_pSlider, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    connect(m_pSlider, &QSlider::valueChanged, this, &DemoStage::applyFocus);
    // The slider already stands at 0, so no signal has filled the label yet.
    showFocus(0);
}

void DemoStage::setStage(DemoStageControl stage)
{
    m_stage = stage;
    const int focus = m_stage.focus();
    // Without the blocker, setValue would run applyFocus and write the focus back to the stage it
    // came from. The label therefore needs its own update.
    const QSignalBlocker quiet(m_pSlider);
    m_pSlider->setValue(focus);
    showFocus(focus);
}

void DemoStage::setFocusCaption(const QString& caption)
{
    m_pCaption->setText(caption);
}

void DemoStage::applyFocus(int tenthsOfMicrometre)
{
    m_stage.setFocus(tenthsOfMicrometre);
    showFocus(tenthsOfMicrometre);
}

void DemoStage::showFocus(int tenthsOfMicrometre)
{
    // 35 reads as "3.5 µm".
    m_pValue->setText(QStringLiteral("%1 µm").arg(tenthsOfMicrometre / 10.0, 0, 'f', 1));
}
