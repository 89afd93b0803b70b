/*
 * Builds the stage controls and keeps them in step with m_stage. A moved slider goes through
 * applyFocus to the stage and the value label, while the check boxes write straight to the stage.
 * setStage runs the other way, reading the stage and setting the widgets with their signals
 * blocked. Focus travels as whole tenths of a micrometre and becomes micrometres in showFocus.
 */
#include "DemoStage.h"

#include "LanguageTexts.h"
#include "StageMover.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

namespace {

// The knob turns in steps of 0.5 um over the specimen's depth and a little beyond.
constexpr int kStepTenths = 5;
// The slider runs from -120 to 120 tenths, shown as -12.0 to 12.0 µm.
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
    m_pBlankSlide = new QCheckBox(QStringLiteral("空白载玻片"), this);
    m_pBlankSlide->setObjectName(QStringLiteral("checkBox_DemoBlankSlide"));
    m_pLightOff = new QCheckBox(QStringLiteral("关闭光源"), this);
    m_pLightOff->setObjectName(QStringLiteral("checkBox_DemoLightOff"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pCaption, 0, 0);
    grid->addWidget(m_pValue, 0, 1);
    grid->addWidget(m_pSlider, 1, 0, 1, 2);
    grid->addWidget(m_pBlankSlide, 2, 0, 1, 2);
    grid->addWidget(m_pLightOff, 3, 0, 1, 2);
    m_pMover = new StageMover(this);
    grid->addWidget(m_pMover, 4, 0, 1, 2);
    // Focus given to the dock goes to the mover, so the arrow keys move the stage.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_pMover);
    grid->setRowStretch(5, 1);
    connect(m_pSlider, &QSlider::valueChanged, this, &DemoStage::applyFocus);
    connect(m_pBlankSlide, &QCheckBox::toggled, this, [this](bool blank) { m_stage.setBlankSlide(blank); });
    connect(m_pLightOff, &QCheckBox::toggled, this, [this](bool off) { m_stage.setLightOff(off); });
    // The slider already stands at 0, so no valueChanged fills the label at the start.
    showFocus(0);
}

void DemoStage::setStage(DemoStageControl stage)
{
    m_stage = stage;
    // The remembered objective goes in before the stage is handed to the mover; 0 means none was
    // chosen yet.
    m_stage.setObjective(m_nObjective);
    const int focus = m_stage.focus();
    // Unblocked, setValue and setChecked would run the slots above and write the state just read
    // back into the stage.
    const QSignalBlocker quietSlider(m_pSlider);
    const QSignalBlocker quietBlank(m_pBlankSlide);
    const QSignalBlocker quietLight(m_pLightOff);
    m_pSlider->setValue(focus);
    m_pBlankSlide->setChecked(m_stage.blankSlide());
    m_pLightOff->setChecked(m_stage.lightOff());
    // The blocked slider does not reach applyFocus, so the label is set here.
    showFocus(focus);
    m_pMover->setStage(m_stage);
}

void DemoStage::applyTexts(const LanguageTexts& texts)
{
    m_pCaption->setText(texts.textOr("ids_demostage_focus", QStringLiteral("对焦：")));
    m_pBlankSlide->setText(texts.textOr("ids_demostage_blankslide", QStringLiteral("空白载玻片")));
    m_pLightOff->setText(texts.textOr("ids_demostage_lightoff", QStringLiteral("关闭光源")));
    m_pMover->applyTexts(texts);
}

void DemoStage::setObjective(int magnification)
{
    // Kept so that a stage set later gets this objective too.
    m_nObjective = magnification;
    m_stage.setObjective(magnification);
}

void DemoStage::applyFocus(int tenthsOfMicrometre)
{
    m_stage.setFocus(tenthsOfMicrometre);
    showFocus(tenthsOfMicrometre);
}

void DemoStage::showFocus(int tenthsOfMicrometre)
{
    // Dividing by 10.0 keeps the half steps: 25 gives "2.5 µm", where integer division would give
    // 2.
    m_pValue->setText(QStringLiteral("%1 µm").arg(tenthsOfMicrometre / 10.0, 0, 'f', 1));
}
