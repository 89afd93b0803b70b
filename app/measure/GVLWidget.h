#pragma once

#include "GVLElemMgr.h"
#include "PictureScale.h"
#include "ScaleBar.h"
#include "ShapeHistory.h"
#include "ShapeLayer.h"
#include "ViewGuides.h"
#include "ViewZoom.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPainter;
class TextEditDialog;
struct CalibrationEntry;

// The view of one tab: the picture (the live frame, or an opened picture shown as the
// label's pixmap) with its measurement elements drawn over it. Mouse input goes to the
// view's element manager in overlay coordinates.
class GVLWidget : public QLabel {
    Q_OBJECT
public:
    explicit GVLWidget(QWidget* parent = nullptr);

    CGVLElemMgr* GetElemMgr() const { return m_pElemMgr.get(); }
    // A new view takes the entry's values; its factors follow when its tab becomes current.
    void CopyCalibration(const CalibrationEntry& entry);
    void ApplyCalibration(const CalibrationEntry& entry, double dScale = 1.0);
    // The size of the picture this view shows and measures on: the live frame (the
    // camera's announced size before the first one), or the opened picture.
    QSize ImageSize() const;
    // A picture that brought its own scale keeps measuring in it, whatever the magnification.
    void SetPictureScale(const PictureScale& scale);
    const PictureScale& PictureScaleOfFile() const { return m_fileScale; }

    // The undo history of this view's shapes.
    ShapeHistory& History() { return m_history; }
    // Escape: drops the shape being drawn or dragged; false when there is none.
    bool CancelDrawing();
    // Delete: removes the selected shapes; false when none is selected.
    bool DeleteSelectedShapes();
    // Delete all: removes every shape as one undoable step; false when there was none.
    bool DeleteAllShapes();
    void SetGuides(const ViewGuides& guides);
    // The part of a picture shown stretched over a widget of widgetSize that lies under
    // area (widget coordinates).
    static QRectF pictureAreaUnder(const QRect& area, const QSize& widgetSize, const QSize& pictureSize);

    const std::unique_ptr<CGVLElemMgr> m_pElemMgr;
    QPoint m_ptMouse;
    QLineEdit* m_pLineEdit = nullptr;
    QString m_strCaption;
    QPixmap m_pixFrame;
    int m_nZoomIndex = ViewZoom::kEntry100;
    // The picture fills the view and follows its size.
    bool m_bFitted = false;
    bool m_bLive = true;
    bool m_bHasFrame = false;
    // Which live frame m_pixFrame is; frameReachedScreen tells when it was first painted.
    quint64 m_nFrameNumber = 0;
    // The scale bar to draw over the view; empty or giving nothing: none.
    std::function<std::optional<ScaleBarDrawing>()> m_scaleBarSource;

signals:
    void updateRulerValSignal();
    // A live frame was painted for the first time; a frame replaced before any paint never is.
    void frameReachedScreen(quint64 frameNumber);

public slots:
    void openTextEdit();
    void getTextString();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void closeTextEdit();
    void paintGuides(QPainter& painter) const;
    void paintVisiblePart(QPainter& painter, const QPixmap& picture, const QRect& area) const;
    // Puts the drawing shown now into the undo history.
    void recordChange();
    // Repaints where the shapes were and are (both known), else everything.
    void repaintChange(const std::optional<QRect>& before, const std::optional<QRect>& after);
    void useFileScale();
    // Repaints every shape after a change of the drawing; returns changed.
    bool redrawShapesIf(bool changed);

    // Repaints for new frames lay the shapes over from here instead of drawing them anew.
    ShapeLayer m_shapeLayer;
    QPointer<TextEditDialog> m_pTextDialog;
    PictureScale m_fileScale;
    ShapeHistory m_history;
    ViewGuides m_guides;
    quint64 m_nPaintedFrame = 0;
    bool m_bRecordingChange = false;
};
