// The frame path from a backend thread to the screen, zoom and the live tab.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "DepthOfField.h"
#include "ViewTabs.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraParameters.h"
#include "Capture_Resolution.h"
#include "RecordDialog.h"
#include "RecordingStatus.h"
#include "EdfSession.h"
#include "FrameConversion.h"
#include "Cameralist.h"
#include "FrameAnalysisPanel.h"
#include "GVLWidget.h"
#include "TimelapseDialog.h"
#include "ViewZoom.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMutexLocker>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <chrono>
#include <cmath>


int MainWindow::frameCallback(int, unsigned char* pixels, BITMAPINFOHEADER* header, void* context)
{
    if (!pixels || !context || !header)
        return 1;
    static_cast<MainWindow*>(context)->handleFrame(pixels, header->biWidth, std::abs(header->biHeight));
    return 1;
}

void MainWindow::handleFrame(unsigned char* pixels, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_lastFrameMs = monotonicMs();
    const int32_t type = g_curDevInfo.nType;
    const bool recording = m_pCapture_Resolution->recordDialog()->isRecording();
    {
        QMutexLocker lock(&m_frameMutex);
        if (type == CAMERA_UVC || type == CAMERA_ZEL) {
            if (recording)
                g_pCameraHub->AddDataToRecord(reinterpret_cast<char*>(pixels), width, height);
            // Blue, green, red, spare in memory is Qt's RGB32 on little-endian machines, so
            // the one copy the display needs also does the byte-order conversion.
            storeLatestFrame(m_latestFrame, QImage(pixels, width, height, width * 4, QImage::Format_RGB32));
        } else {
            const bool fitsConvBuffer = qint64(width) * height <= kConvBufferPixels;
            if (type == CAMERA_WIFI && recording && fitsConvBuffer) {
                convertRgbToBgrx(pixels, m_pConvBuffer.get(), width, height);
                g_pCameraHub->AddDataToRecord(reinterpret_cast<char*>(m_pConvBuffer.get()), width, height);
            }
            storeLatestFrame(m_latestFrame, QImage(pixels, width, height, width * 3, QImage::Format_RGB888));
        }
    }
    // Only one display request waits at a time: a slow GUI shows the newest frame
    // instead of working through a backlog.
    if (!m_bDisplayPending.exchange(true))
        emit dispSignal();
}

qint64 MainWindow::monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

QImage MainWindow::latestFrame() const
{
    QMutexLocker lock(&m_frameMutex);
    return m_latestFrame.copy();
}

void MainWindow::slotDispImage()
{
    m_bDisplayPending = false;
    {
        QMutexLocker lock(&m_frameMutex);
        if (!m_latestFrame.isNull()) {
            m_pRecordingStatus->frameShown();
            m_pDepthOfField->offerFrame(m_latestFrame);
            const QPixmap frame = QPixmap::fromImage(m_latestFrame);
            for (int i = 0; i < ui->tabWidget_View->count(); ++i) {
                GVLWidget* overlay = ViewTabs::overlayOf(ui->tabWidget_View->widget(i));
                if (!overlay || !overlay->m_bLive)
                    continue;
                m_pCapture_Resolution->setLastFrame(frame);
                const bool newSize = !overlay->m_bHasFrame || overlay->m_pixFrame.size() != frame.size();
                const bool resized = overlay->m_pixFrame.size() != frame.size();
                overlay->m_bHasFrame = true;
                overlay->m_pixFrame = frame;
                if (resized) // the frames' own size, whatever the camera's list said
                    zoomOverlay(overlay, overlay->m_nZoomIndex, std::nullopt);
                if (newSize)
                    m_calib->FrameSizeChanged(overlay, calibrationNotice(), this);
                overlay->update();
            }
            offerFrameForAnalysis(frame);
        }
    }
    if (m_nDispCount++ >= 10) {
        updateRateLabels();
        m_nDispCount = 0;
    }
}

void MainWindow::updateRateLabels()
{
    if (m_bNoLiveView != 0)
        return;
    const QString rate = m_texts.textOr("ids_fps", QStringLiteral("%1 fps"));
    m_pCaptureRate->setText(rate.arg(g_pCameraHub->GetCaptureFrameRate(), 0, 'f', 1));
    m_pDisplayRate->setText(rate.arg(g_pCameraHub->GetDisplayFrameRate(), 0, 'f', 1));
}

void MainWindow::clearRateLabels()
{
    m_pCaptureRate->clear();
    m_pDisplayRate->clear();
}

void MainWindow::zoomComboBoxCurrentIndexChanged(int index)
{
    if (index < 0 || index >= ViewZoom::kEntryCount)
        return;
    for (GVLWidget* overlay : m_pViews->currentOverlays())
        zoomOverlay(overlay, index, std::nullopt);
}

void MainWindow::ImageSizeSolt(int w, int h)
{
    if (w <= 0 || h <= 0)
        return; // no size known: the frames give the view theirs
    const int index = qBound(0, m_pZoomCombo->currentIndex(), ViewZoom::kEntryCount - 1);
    for (GVLWidget* overlay : ui->tabWidget_View->findChildren<GVLWidget*>()) {
        if (!overlay->m_bLive)
            continue;
        // Until frames of the new size arrive, the last one stands in for them.
        overlay->m_pixFrame = overlay->m_pixFrame.scaled(w, h);
        zoomOverlay(overlay, index, std::nullopt);
    }
}

void MainWindow::createCameraView()
{
    const QString name = m_pCameralist->currentCameraName();
    auto* overlay = new GVLWidget;
    m_pViews->prepare(overlay, true);
    m_pAnalysis->resetFocus();

    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    m_calib->SetCameraSizes(cameraPictureSizes());
    overlay->setFixedSize(width, height);
    // Sized like the camera's frames from the start, so the view fits before they arrive.
    if (width > 0 && height > 0)
        overlay->m_pixFrame = QPixmap(width, height);
    m_lastFrameMs = monotonicMs(); // the camera's time to send its first picture starts now

    m_pViews->addView(overlay, name, QIcon(":/img/img/icon/Cameraicon.png"), name);
    // A new live view shows the whole picture.
    setZoomEntry(ViewZoom::kFitEntry, std::nullopt);
}

std::vector<QSize> MainWindow::cameraPictureSizes() const
{
    std::vector<QSize> sizes;
    int count = 0;
    g_pCameraHub->GetResolutionCount(&count);
    for (int i = 0; i < count; ++i) {
        int width = 0, height = 0;
        if (g_pCameraHub->GetResolutionByIndex(i, &width, &height) == 0)
            sizes.emplace_back(width, height);
    }
    return sizes;
}

void MainWindow::on_tabWidget_View_currentChanged(int index)
{
    m_calib->ApplyCurrentEntry(m_pViews->allOverlays());
    if (GVLWidget* overlay = ViewTabs::overlayOf(ui->tabWidget_View->widget(index))) {
        const int zoomIndex = overlay->m_bFitted ? ViewZoom::kFitEntry
                              : overlay->m_bLive ? overlay->m_nZoomIndex
                                                 : ViewZoom::EntryForPercent(int(overlay->GetElemMgr()->m_fZoom * 100));
        if (zoomIndex >= 0)
            m_pZoomCombo->setCurrentIndex(zoomIndex);
        overlay->GetElemMgr()->SetDrawType(m_nCurrentTool);
    }
    setMainToolState(ui->tabWidget_View->count());
}

void MainWindow::setMainToolState(int cnt)
{
    const bool enabled = cnt != 0;
    for (QAction* action : {ui->actionSave, ui->action_Line, ui->action_Rect, ui->action_Circle, ui->action_CircleT,
                            ui->action_ShapeLabe, ui->action_Angle4, ui->action_Angle, ui->action_Polygon,
                            ui->action_TwoCircles, ui->action_VertLines, ui->action_CalibrationRuler,
                            ui->action_showRuler, ui->action_LineColor, ui->action_LineWidth, ui->action_LabelSize,
                            ui->action_Move, ui->action_DeleteSelect, ui->action_DeleteAll})
        action->setEnabled(enabled);
    m_pZoomCombo->setEnabled(enabled);
    m_pRateCombo->setEnabled(enabled);
    m_pColorButton->setEnabled(enabled);
    ui->actionFile->setEnabled(true);
}

void MainWindow::tabCloseSlot()
{
    if (ui->tabWidget_View->count() == 0)
        return;
    m_pViews->closeView(ui->tabWidget_View->currentWidget());
}

// Nothing may act on the stopped camera or show its last picture and rates as current.
void MainWindow::endLiveView()
{
    m_bNoLiveView = 1;
    m_pCapture_Resolution->timelapseDialog()->cameraClosed();
    {
        QMutexLocker lock(&m_frameMutex);
        m_latestFrame = QImage();
    }
    m_pCapture_Resolution->setLastFrame(QPixmap());
    DisableCameraControlUI();
    clearRateLabels();
}
