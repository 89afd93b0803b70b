#pragma once

#include <QPointF>
#include <QWidget>

// A pad to hold and drag like a joystick: how far from its centre the pointer is held
// sets how fast, and in which direction, the field travels over the slide.
class StageDragPad : public QWidget {
    Q_OBJECT
public:
    explicit StageDragPad(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {100, 100}; }

signals:
    // The pointer's offset from the centre, each component -1 ... 1 (1 at the rim);
    // (0, 0) when let go.
    void deflectionChanged(QPointF deflection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double radius() const;
    void deflectTo(QPointF position);

    QPointF m_deflection;
};
