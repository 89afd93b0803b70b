#include "LiveView.h"

#include "CalibrationController.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "FrameConversion.h"
#include "FrameCorrection.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMutexLocker>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// As long as the WiFi camera library waits for a picture before it reconnects.
constexpr qint64 kWifiNoPicturesMs = 5000;
// USB cameras send many pictures a second: a silence this long is no slow frame.
constexpr qint64 kUsbNoPicturesMs = 2000;
// How often the rate labels follow the counts; the rates themselves span a second.
constexpr int kRateLabelPeriodMs = 250;

// The row's layout makes the returned widget the parent of both labels. The minimum width keeps
// the neighbours from shifting as the digits change.
QWidget* captionedValue(QLabel* caption, QLabel* value)
{
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    value->setMinimumWidth(80);
    row->addWidget(caption);
    row->addWidget(value);
    return pair;
}

// The picture sizes the open camera lists, in its order.
std::vector<QSize> cameraPictureSizes()
{
    std::vector<QSize> sizes;
    int count = 0;
    g_pCameraHub->GetResolutionCount(&count);
    for (int i = 0; i < count; ++i) {
        int width = 0, height = 0;
        // Indexes for which the call returns non-zero are left out, so a position in this list
        // need not equal the camera's own index.
        if (g_pCameraHub->GetResolutionByIndex(i, &width, &height) == 0)
            sizes.emplace_back(width, height);
    }
    return sizes;
}

} // namespace

LiveView::LiveView(WindowContext& context, QObject* parent)
    : QObject(parent), m_context(context),
      m_pConvBuffer(std::make_unique<unsigned char[]>(size_t(kConvBufferPixels) * 4))
{
    setObjectName(QStringLiteral("feature_LiveView"));
    std::memset(m_pConvBuffer.get(), 0, size_t(kConvBufferPixels) * 4);
    m_pDisplayRate = new QLabel;
    m_pDisplayCaption = new QLabel(QStringLiteral("显示："));
    m_pCaptureRate = new QLabel;
    m_pCaptureCaption = new QLabel(QStringLiteral("捕获："));
    m_pDisplayRate->setObjectName(QStringLiteral("label_DisplayRate"));
    m_pCaptureRate->setObjectName(QStringLiteral("label_CaptureRate"));
    // Read as "Display: 19.9 fps", each caption just before its value.
    m_pDisplayPair = captionedValue(m_pDisplayCaption, m_pDisplayRate);
    m_pCapturePair = captionedValue(m_pCaptureCaption, m_pCaptureRate);

    connect(this, &LiveView::dispSignal, this, &LiveView::slotDispImage);
    auto* pictureWatch = new QTimer(this);
    connect(pictureWatch, &QTimer::timeout, this, &LiveView::checkCameraSendsPictures);
    pictureWatch->start(1000);
    auto* rateWatch = new QTimer(this);
    connect(rateWatch, &QTimer::timeout, this, &LiveView::updateRateLabels);
    rateWatch->start(kRateLabelPeriodMs);
}

LiveView::~LiveView() = default;

QList<QWidget*> LiveView::statusWidgets() const
{
    return {m_pDisplayPair, m_pCapturePair};
}

// takeFrame calls the function on the camera's thread without checking it, so it must not be empty
// and must be set before frames arrive.
void LiveView::setRecording(std::function<bool()> isRecording)
{
    m_isRecording = std::move(isRecording);
}

int LiveView::frameCallback(int, unsigned char* pixels, tagBITMAPINFOHEADER* header, void* context)
{
    if (!pixels || !context || !header)
        return 1;
    // biHeight is negative for a top-down bitmap; only its magnitude is needed here.
    static_cast<LiveView*>(context)->takeFrame(pixels, header->biWidth, std::abs(header->biHeight));
    return 1;
}

void LiveView::takeFrame(unsigned char* pixels, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_lastFrameMs = monotonicMs();
    m_rates.frameArrived(LiveRates::Clock::now());
    const int32_t type = g_curDevInfo.nType;
    const bool recording = m_isRecording();
    const bool recordCorrected = recording && m_pCorrection && m_pCorrection->correctsRecordings();
    {
        QMutexLocker lock(&m_frameMutex);
        if (type == CAMERA_UVC || type == CAMERA_ZEL) {
            if (recording && !recordCorrected)
                g_pCameraHub->AddDataToRecord(reinterpret_cast<char*>(pixels), width, height);
            // Blue, green, red, spare in memory is Qt's RGB32 on little-endian machines, so
            // the one copy the display needs also does the byte-order conversion.
            storeLatestFrame(m_latestFrame, QImage(pixels, width, height, width * 4, QImage::Format_RGB32));
        } else {
            const bool fitsConvBuffer = qint64(width) * height <= kConvBufferPixels;
            if (type == CAMERA_WIFI && recording && !recordCorrected && fitsConvBuffer) {
                convertRgbToBgrx(pixels, m_pConvBuffer.get(), width, height);
                g_pCameraHub->AddDataToRecord(reinterpret_cast<char*>(m_pConvBuffer.get()), width, height);
            }
            storeLatestFrame(m_latestFrame, QImage(pixels, width, height, width * 3, QImage::Format_RGB888));
        }
        if (m_pCorrection)
            m_pCorrection->correct(m_latestFrame);
        // The latest frame is blue, green, red, spare, as the recorder takes it.
        if (recordCorrected && (type != CAMERA_WIFI || qint64(width) * height <= kConvBufferPixels))
            g_pCameraHub->AddDataToRecord(reinterpret_cast<char*>(m_latestFrame.bits()), width, height);
        ++m_nLatestFrameNumber; // a frame still waiting for the screen is replaced, never queued
    }
    // Only one display request waits at a time: a slow GUI shows the newest frame
    // instead of working through a backlog.
    if (!m_bDisplayPending.exchange(true))
        emit dispSignal();
}

qint64 LiveView::monotonicMs()
{
    // The steady clock ignores changes to the system time, which could otherwise fake or hide a
    // silent camera.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

QImage LiveView::latestFrame() const
{
    QMutexLocker lock(&m_frameMutex);
    // A deep copy, so the caller's picture shares no pixels with the one the camera's thread
    // replaces.
    return m_latestFrame.copy();
}

void LiveView::slotDispImage()
{
    m_bDisplayPending = false;
    {
        QMutexLocker lock(&m_frameMutex);
        if (!m_latestFrame.isNull()) {
            const QPixmap frame = QPixmap::fromImage(m_latestFrame);
            for (GVLWidget* overlay : m_context.views.allOverlays()) {
                if (!overlay->m_bLive)
                    continue;
                const bool newSize = !overlay->m_bHasFrame || overlay->m_pixFrame.size() != frame.size();
                const bool resized = overlay->m_pixFrame.size() != frame.size();
                overlay->m_bHasFrame = true;
                overlay->m_pixFrame = frame;
                overlay->m_nFrameNumber = m_nLatestFrameNumber;
                if (resized) // the frames' own size, whatever the camera's list said
                    emit liveFrameResized(overlay, overlay->m_nZoomIndex);
                if (newSize)
                    m_context.calibration.FrameSizeChanged(overlay, CalibrationNotice::fromTexts(m_context.texts),
                                                           &m_context.window);
                overlay->update();
            }
            emit frameShown(m_latestFrame, frame);
        }
    }
}

void LiveView::updateRateLabels()
{
    const LiveRates::Reading rates = m_rates.read(LiveRates::Clock::now());
    if (!m_bLive || m_bCameraGone || !rates.known) {
        clearRateLabels();
        return;
    }
    const QString rate = m_context.texts.textOr("ids_fps", QStringLiteral("%1 fps"));
    m_pCaptureRate->setText(rate.arg(rates.capture, 0, 'f', 1));
    m_pDisplayRate->setText(rate.arg(rates.display, 0, 'f', 1));
    markDisplayBehind(rates.displayBehind());
}

void LiveView::clearRateLabels()
{
    m_pCaptureRate->clear();
    m_pDisplayRate->clear();
    markDisplayBehind(false);
}

void LiveView::markDisplayBehind(bool behind)
{
    if (behind == m_bDisplayBehind)
        return;
    m_bDisplayBehind = behind;
    m_pDisplayRate->setProperty("displayBehind", behind);
    m_pDisplayRate->setStyleSheet(behind ? QStringLiteral("color: #c62828; font-weight: bold;") : QString());
    m_pDisplayRate->setToolTip(
        behind ? m_context.texts.textOr("ids_displaybehind", QStringLiteral("画面显示的帧少于相机送来的帧"))
               : QString());
}

void LiveView::checkCameraSendsPictures()
{
    const qint64 limitMs = g_curDevInfo.nType == CAMERA_WIFI ? kWifiNoPicturesMs : kUsbNoPicturesMs;
    const bool silent = m_bLive && !m_bCameraGone && monotonicMs() - m_lastFrameMs > limitMs;
    if (silent == m_bNoPicturesShown)
        return;
    m_bNoPicturesShown = silent;
    if (silent) {
        tell(m_context.texts.textOr("ids_nopictures", QStringLiteral("相机没有发送图像")));
    } else {
        m_notice.clear();
        m_context.message.clear();
    }
}

void LiveView::cameraUnavailable(const QString& why)
{
    m_bCameraGone = true;
    m_bNoPicturesShown = false;
    clearRateLabels();
    tell(why);
}

// Over the picture, where the user looks, and in the status bar's line.
void LiveView::tell(const QString& text)
{
    m_notice.show(m_context.views.livePage(), text);
    m_context.message.setText(text);
}

void LiveView::ImageSizeSolt(int w, int h)
{
    if (w <= 0 || h <= 0)
        return; // no size known: the frames give the view theirs
    GVLWidget* overlay = m_context.views.liveOverlay();
    if (!overlay)
        return;
    overlay->m_pixFrame = overlay->m_pixFrame.scaled(w, h);
    // -1 names no entry; ZoomControl::zoomOverlay takes a negative entry as the one now chosen in
    // the combo box.
    emit liveFrameResized(overlay, -1);
}

void LiveView::openView(const QString& cameraName)
{
    m_bLive = true;
    m_bCameraGone = false;
    m_bNoPicturesShown = false;
    auto* overlay = new GVLWidget;
    m_context.views.prepare(overlay, true);

    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    m_context.calibration.SetCameraSizes(cameraPictureSizes());
    overlay->setFixedSize(width, height);
    // Sized like the camera's frames from the start, so the view fits before they arrive.
    if (width > 0 && height > 0)
        overlay->m_pixFrame = QPixmap(width, height);
    m_lastFrameMs = monotonicMs(); // the camera's time to send its first picture starts now
    m_rates.restart(LiveRates::Clock::now());
    connect(overlay, &GVLWidget::frameReachedScreen, this, [this] { m_rates.frameShown(); });
    m_context.views.addView(overlay, cameraName, QIcon(":/img/img/icon/Cameraicon.png"), cameraName);
    emit viewOpened(overlay);
}

void LiveView::endView()
{
    m_bLive = false;
    m_bCameraGone = false;
    m_notice.clear();
    {
        QMutexLocker lock(&m_frameMutex);
        m_latestFrame = QImage();
    }
    clearRateLabels();
}

void LiveView::applyTexts(const LanguageTexts& texts)
{
    m_pCaptureCaption->setText(texts.text(QStringLiteral("ids_capture")));
    m_pDisplayCaption->setText(texts.text(QStringLiteral("ids_display")));
}
