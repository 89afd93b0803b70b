#include "GVLWidget.h"

#include "Calibration.h"
#include "GVLShape.h"
#include "TextEditDialog.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

GVLWidget::GVLWidget(QWidget* parent)
    : QLabel(parent),
      m_pElemMgr(std::make_unique<CGVLElemMgr>()),
      m_strCaption(QStringLiteral("文本编辑")),
      m_pixFrame(640, 480),
      m_history(*m_pElemMgr)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Undone and redone shapes show at once. Recording a change moves the index too, but
    // the view shows that drawing already.
    connect(m_history.Stack(), &QUndoStack::indexChanged, this, [this] {
        if (m_bRecordingChange)
            return;
        m_shapeLayer.InvalidateAll();
        update();
    });
}

void GVLWidget::CopyCalibration(const CalibrationEntry& entry)
{
    ::CopyCalibration(*m_pElemMgr, entry);
    useFileScale();
}

void GVLWidget::ApplyCalibration(const CalibrationEntry& entry, double dScale)
{
    ::ApplyCalibration(*m_pElemMgr, entry, dScale);
    useFileScale();
}

void GVLWidget::SetPictureScale(const PictureScale& scale)
{
    m_fileScale = scale;
    useFileScale();
}

void GVLWidget::useFileScale()
{
    if (!m_fileScale.isKnown())
        return;
    for (int nUnit = 0; nUnit < kUnitCount; ++nUnit)
        if (UnitString(nUnit) == m_fileScale.unit)
            m_pElemMgr->m_nUnit = nUnit;
    m_pElemMgr->m_dUnitPerPixelX = m_fileScale.unitsPerPixel;
    m_pElemMgr->m_dUnitPerPixelY = m_fileScale.unitsPerPixel;
}

QSize GVLWidget::ImageSize() const
{
    if (m_bLive) // the camera's announced size until its first frame comes
        return m_pixFrame.size();
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return pixmap().size();
#else
    return pixmap(Qt::ReturnByValue).size();
#endif
}

void GVLWidget::mousePressEvent(QMouseEvent* event)
{
    m_ptMouse = event->localPos().toPoint();
    if (event->button() == Qt::LeftButton) {
        const std::optional<QRect> before = m_pElemMgr->PressArea(rect());
        m_pElemMgr->OnLButtonDown(m_ptMouse);
        repaintChange(before, m_pElemMgr->PressArea(rect()));
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_pElemMgr->OnRButtonDown(m_ptMouse);
        openTextEdit();
    }
    m_shapeLayer.InvalidateAll();
    update();
}

void GVLWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_ptMouse = event->localPos().toPoint();
    // A dragged shape repaints only where it was and where it is now; with many shapes on
    // the view a whole repaint per pointer move would not keep up.
    const std::optional<QRect> before = m_pElemMgr->HeldArea(rect());
    m_pElemMgr->OnMouseMove(m_ptMouse);
    const std::optional<QRect> after = m_pElemMgr->HeldArea(rect());
    emit updateRulerValSignal();
    repaintChange(before, after);
}

void GVLWidget::recordChange()
{
    m_bRecordingChange = true;
    m_history.Record();
    m_bRecordingChange = false;
}

void GVLWidget::repaintChange(const std::optional<QRect>& before, const std::optional<QRect>& after)
{
    if (before && after) {
        const QRegion changed = QRegion(*before) | QRegion(*after);
        m_shapeLayer.Invalidate(changed);
        update(changed);
        return;
    }
    m_shapeLayer.InvalidateAll();
    update();
}

void GVLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Every button's release ends a press for the elements, so right and middle too.
    m_ptMouse = event->localPos().toPoint();
    const std::optional<QRect> before = m_pElemMgr->PressArea(rect());
    m_pElemMgr->OnLButtonUp(m_ptMouse);
    recordChange();
    repaintChange(before, m_pElemMgr->PressArea(rect()));
}

void GVLWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is swallowed; its release still arrives. On a
    // text shape it opens the text's editor, as a right click does.
    if (event->button() == Qt::LeftButton && m_pElemMgr->PickTextToEdit(event->localPos().toPoint()))
        openTextEdit();
}

QRectF GVLWidget::pictureAreaUnder(const QRect& area, const QSize& widgetSize, const QSize& pictureSize)
{
    if (widgetSize.isEmpty() || pictureSize.isEmpty())
        return {};
    const qreal scaleX = qreal(pictureSize.width()) / widgetSize.width();
    const qreal scaleY = qreal(pictureSize.height()) / widgetSize.height();
    return QRectF(area.x() * scaleX, area.y() * scaleY, area.width() * scaleX, area.height() * scaleY);
}

void GVLWidget::paintVisiblePart(QPainter& painter, const QPixmap& picture, const QRect& area) const
{
    // Only the part being repainted is scaled, so a zoomed view costs the memory of the
    // view, never that of the whole zoomed picture.
    const QRectF source = pictureAreaUnder(area, size(), picture.size());
    if (source.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, width() < picture.width());
    painter.drawPixmap(QRectF(area), picture, source);
}

void GVLWidget::paintEvent(QPaintEvent* event)
{
    if (m_bLive && !m_bHasFrame) {
        // The view paints opaquely, so before the first frame it must clear itself, or what
        // was on screen there (the previous camera's picture) stays under this camera's name.
        QPainter(this).fillRect(event->rect(), palette().brush(backgroundRole()));
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    paintVisiblePart(painter, m_bLive ? m_pixFrame : pixmap(Qt::ReturnByValue), event->rect());
    if (m_bLive && m_nFrameNumber != m_nPaintedFrame) {
        m_nPaintedFrame = m_nFrameNumber;
        emit frameReachedScreen(m_nFrameNumber);
    }
    paintGuides(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    if (visibleRegion().boundingRect() == rect()) {
        m_shapeLayer.Paint(painter, *m_pElemMgr, size());
    } else {
        // A view zoomed past its window would need a layer as large as the zoomed picture.
        m_shapeLayer = ShapeLayer();
        m_pElemMgr->DrawAll(painter);
    }
    if (const std::optional<ScaleBarDrawing> bar = m_scaleBarSource ? m_scaleBarSource() : std::nullopt)
        paintScaleBar(painter, visibleRegion().boundingRect(), bar->scale, m_pElemMgr->m_fZoom, bar->style);
}

void GVLWidget::openTextEdit()
{
    if (m_pElemMgr->m_lEditID <= 0)
        return;
    const CGVLShape* pText = m_pElemMgr->FindElem(m_pElemMgr->m_lEditID, ElemType::Text);
    if (!pText)
        return;
    m_pTextDialog = new TextEditDialog(this);
    m_pTextDialog->setWindowTitle(m_strCaption);
    m_pLineEdit = m_pTextDialog->lineEdit();
    m_pLineEdit->setText(pText->m_strText);
    m_pTextDialog->show();
    connect(m_pTextDialog, &QDialog::rejected, this, &GVLWidget::getTextString);
}

void GVLWidget::getTextString()
{
    if (!m_pLineEdit)
        return;
    const QString strText = m_pLineEdit->text();
    if (strText.isEmpty()) {
        m_pElemMgr->m_lEditID = 0;
    } else if (CGVLShape* pText = m_pElemMgr->FindElem(m_pElemMgr->m_lEditID, ElemType::Text)) {
        pText->m_strText = strText;
        m_pElemMgr->m_lEditID = 0;
    }
    m_history.Record();
    closeTextEdit();
    m_shapeLayer.InvalidateAll();
    update();
}

void GVLWidget::closeTextEdit()
{
    m_pLineEdit = nullptr;
    if (m_pTextDialog)
        m_pTextDialog->deleteLater();
}

bool GVLWidget::redrawShapesIf(bool changed)
{
    if (!changed)
        return false;
    m_shapeLayer.InvalidateAll();
    update();
    return true;
}

bool GVLWidget::CancelDrawing()
{
    return redrawShapesIf(m_history.CancelPending());
}

bool GVLWidget::DeleteSelectedShapes()
{
    return redrawShapesIf(m_history.DeleteSelected());
}

bool GVLWidget::DeleteAllShapes()
{
    return redrawShapesIf(m_history.DeleteAll());
}

void GVLWidget::SetGuides(const ViewGuides& guides)
{
    m_guides = guides;
    update();
}

void GVLWidget::paintGuides(QPainter& painter) const
{
    PaintGuides(painter, m_guides, ImageSize(), m_pElemMgr->m_fZoom);
}
