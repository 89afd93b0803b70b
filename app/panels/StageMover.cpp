/*
 * Steers a stage through a DemoStageControl in two ways: arrow buttons and arrow keys go through
 * step, which shifts it by a fixed distance, while the drag pad goes through drive, which sets a
 * velocity. The velocity stays in force until another is set, so replacing the stage or hiding the
 * widget sets it to zero. A timer keeps the position label current while the stage moves by
 * itself.
 */
#include "StageMover.h"

#include "LanguageTexts.h"
#include "StageDragPad.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kSpeedMinUmPerSecond = 10;
constexpr int kSpeedMaxUmPerSecond = 2000;
constexpr int kSpeedDefaultUmPerSecond = 250;
constexpr int kRefreshMs = 200;

} // namespace

StageMover::StageMover(QWidget* parent) : QWidget(parent)
{
    // Without a focus policy the widget would not get the arrow keys by click or Tab.
    setFocusPolicy(Qt::StrongFocus);
    m_pPositionCaption = new QLabel(QStringLiteral("载物台位置："), this);
    m_pPosition = new QLabel(this);
    m_pPosition->setObjectName(QStringLiteral("label_StagePosition"));
    m_pSpeedCaption = new QLabel(QStringLiteral("拖动速度："), this);
    m_pSpeed = new QSpinBox(this);
    m_pSpeed->setObjectName(QStringLiteral("spinBox_StageSpeed"));
    // The range comes before the value: a new spin box ends at 99 and would cut the default of 250
    // down to that.
    m_pSpeed->setRange(kSpeedMinUmPerSecond, kSpeedMaxUmPerSecond);
    m_pSpeed->setSingleStep(10);
    m_pSpeed->setValue(kSpeedDefaultUmPerSecond);
    m_pSpeed->setSuffix(QStringLiteral(" µm/s"));
    m_pPad = new StageDragPad(this);
    m_pPad->setObjectName(QStringLiteral("widget_StageDragPad"));
    m_pPad->setToolTip(QStringLiteral("按住并拖动以连续移动载物台；方向键和按钮按步移动"));

    // Stacked, so the dock stays as narrow as its focus knob and switches want.
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(addArrow(Qt::LeftArrow, "toolButton_StageLeft", {-1, 0}));
    arrows->addWidget(addArrow(Qt::UpArrow, "toolButton_StageUp", {0, -1}));
    arrows->addWidget(addArrow(Qt::DownArrow, "toolButton_StageDown", {0, 1}));
    arrows->addWidget(addArrow(Qt::RightArrow, "toolButton_StageRight", {1, 0}));
    arrows->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pPositionCaption);
    column->addWidget(m_pPosition);
    column->addLayout(arrows);
    column->addWidget(m_pPad);
    column->addWidget(m_pSpeedCaption);
    column->addWidget(m_pSpeed);

    connect(m_pPad, &StageDragPad::deflectionChanged, this, &StageMover::drive);
    m_pRefresh = new QTimer(this);
    m_pRefresh->setInterval(kRefreshMs);
    connect(m_pRefresh, &QTimer::timeout, this, &StageMover::showPosition);
    // Under a velocity the position changes without a call to step, so the label is polled five
    // times a second.
    m_pRefresh->start();
    showPosition();
}

QToolButton* StageMover::addArrow(Qt::ArrowType arrow, const char* objectName, QPointF direction)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setArrowType(arrow);
    // A held button repeats its clicked signal, so the stage goes on stepping until it is let go.
    button->setAutoRepeat(true);
    // The mover keeps the focus, so arrow keys keep stepping after a click.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, direction] { step(direction); });
    return button;
}

void StageMover::setStage(DemoStageControl stage)
{
    // The old stage is halted first; once m_stage is overwritten, this widget can no longer reach
    // it.
    m_stage.setVelocity({0, 0});
    m_stage = stage;
    showPosition();
}

void StageMover::applyTexts(const LanguageTexts& texts)
{
    m_pPositionCaption->setText(texts.textOr("ids_demostage_position", QStringLiteral("载物台位置：")));
    m_pSpeedCaption->setText(texts.textOr("ids_demostage_speed", QStringLiteral("拖动速度：")));
    m_pPad->setToolTip(texts.textOr("ids_demostage_dragpad", QStringLiteral("按住并拖动以连续移动载物台；方向键和按钮按步移动")));
}

void StageMover::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: return step({-1, 0});
    case Qt::Key_Right: return step({1, 0});
    case Qt::Key_Up: return step({0, -1});
    case Qt::Key_Down: return step({0, 1});
    // The base class ignores the event, which lets a parent widget handle the key.
    default: QWidget::keyPressEvent(event);
    }
}

// A stage left driving while its dock closes would run on to the end of its travel.
void StageMover::hideEvent(QHideEvent* event)
{
    m_stage.setVelocity({0, 0});
    QWidget::hideEvent(event);
}

void StageMover::step(QPointF direction)
{
    // The direction is a unit vector: Up, (0, -1), becomes (0, -50) micrometres, so y grows
    // downwards.
    m_stage.moveBy(direction * kStepUm);
    showPosition();
}

void StageMover::drive(QPointF deflection)
{
    // Taking the focus from, say, the speed box lets the arrow keys step the stage right after a
    // drag.
    setFocus(Qt::MouseFocusReason);
    // A deflection of (0.6, -0.8) at 250 µm/s gives (150, -200) µm/s. The speed is read here, so a
    // new one counts from the next change of deflection.
    m_stage.setVelocity(deflection * m_pSpeed->value());
}

void StageMover::showPosition()
{
    const QPointF at = m_stage.position();
    m_pPosition->setText(QStringLiteral("X %1 µm  Y %2 µm").arg(at.x(), 0, 'f', 1).arg(at.y(), 0, 'f', 1));
}
