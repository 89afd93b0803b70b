#pragma once

#include "DemoStageControl.h"

#include <QWidget>

class LanguageTexts;
class QLabel;
class QSpinBox;
class QTimer;
class QToolButton;
class StageDragPad;

// Moves the demo stage over the slide: arrow buttons and arrow keys step the field by a
// fifth of its width, the drag pad moves it continuously up to the chosen speed. Shows
// where the stage stands.
class StageMover : public QWidget {
    Q_OBJECT
public:
    explicit StageMover(QWidget* parent = nullptr);

    void setStage(DemoStageControl stage);
    void applyTexts(const LanguageTexts& texts);
    // How far one button press or key press moves the field, in micrometres.
    static constexpr double kStepUm = 50.0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QToolButton* addArrow(Qt::ArrowType arrow, const char* objectName, QPointF direction);
    void step(QPointF direction);
    void drive(QPointF deflection);
    void showPosition();

    DemoStageControl m_stage;
    QLabel* m_pPositionCaption = nullptr;
    QLabel* m_pPosition = nullptr;
    QLabel* m_pSpeedCaption = nullptr;
    QSpinBox* m_pSpeed = nullptr;
    StageDragPad* m_pPad = nullptr;
    QTimer* m_pRefresh = nullptr;
};
