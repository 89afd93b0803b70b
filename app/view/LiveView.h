#pragma once

#include "LiveNotice.h"
#include "LiveRates.h"
#include "WindowFeature.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPixmap>

#include <atomic>
#include <functional>
#include <memory>

class FrameCorrection;
class GVLWidget;
struct tagBITMAPINFOHEADER;
class QLabel;
class QWidget;
struct WindowContext;

// The live picture: frames from the camera's thread to the live tab, the display and
// capture rates in the status bar, and the notices over the picture when the camera sends
// none or has gone.
class LiveView : public QObject, public WindowFeature {
    Q_OBJECT
public:
    static constexpr int kConvBufferPixels = 2592 * 1944;

    explicit LiveView(WindowContext& context, QObject* parent = nullptr);
    ~LiveView() override;

    // The camera facade's frame callback; context is this object. Called on a backend
    // thread for every frame: hands it to the recorder and makes it the latest frame.
    static int frameCallback(int cameraIndex, unsigned char* pixels, tagBITMAPINFOHEADER* header, void* context);
    // As the callback does, for width x height pixels of the open camera's kind.
    void takeFrame(unsigned char* pixels, int width, int height);

    // "Display: 19.9 fps" (frames that reached the screen, marked when fewer than arrive) and
    // "Capture: 20.0 fps" (frames that arrived), for the window's status bar.
    QList<QWidget*> statusWidgets() const;
    // The latest camera frame (a copy), for tests.
    QImage latestFrame() const;
    bool isLive() const { return m_bLive; }

    // Opens the live tab of the camera just opened, named cameraName.
    void openView(const QString& cameraName);
    // The camera was closed: nothing may show its last picture and rates as current.
    void endView();
    // True while a recording runs: frames go to the recorder too. Read on the frame thread.
    void setRecording(std::function<bool()> isRecording);
    // Corrects every frame as it is taken (none: frames stay as the camera sent them).
    void setFrameCorrection(FrameCorrection* correction) { m_pCorrection = correction; }
    // The notice over the live picture; empty when none.
    QString noticeText() const { return m_notice.text(); }

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    void slotDispImage();
    // The camera announced a new picture size: until frames of it arrive, the last one
    // stands in for them, stretched.
    void ImageSizeSolt(int w, int h);
    // The live camera cannot send pictures (unplugged, held by another program): its last
    // picture, if any, stays with why over it, without rates.
    void cameraUnavailable(const QString& why);

signals:
    void dispSignal();
    // A live frame was just shown, as the picture and as the pixmap the view shows.
    void frameShown(const QImage& frame, const QPixmap& pixmap);
    // The live view's frames changed size; refit its zoom (entry: its zoom entry).
    void liveFrameResized(GVLWidget* overlay, int entry);
    // A new live tab was opened.
    void viewOpened(GVLWidget* overlay);

private:
    void updateRateLabels();
    void clearRateLabels();
    void markDisplayBehind(bool behind);
    void checkCameraSendsPictures();
    void tell(const QString& text);
    static qint64 monotonicMs();

    WindowContext& m_context;
    std::unique_ptr<unsigned char[]> m_pConvBuffer;
    std::function<bool()> m_isRecording = [] { return false; };
    FrameCorrection* m_pCorrection = nullptr;
    bool m_bLive = false;
    mutable QMutex m_frameMutex;
    QImage m_latestFrame;
    quint64 m_nLatestFrameNumber = 0; // counts every frame that arrived
    LiveRates m_rates;
    std::atomic<bool> m_bDisplayPending{false};
    std::atomic<qint64> m_lastFrameMs{0};
    bool m_bNoPicturesShown = false;
    bool m_bCameraGone = false;
    LiveNotice m_notice;
    bool m_bDisplayBehind = false;
    QLabel* m_pCaptureCaption = nullptr;
    QLabel* m_pDisplayCaption = nullptr;
    QLabel* m_pCaptureRate = nullptr;
    QLabel* m_pDisplayRate = nullptr;
    QWidget* m_pDisplayPair = nullptr;
    QWidget* m_pCapturePair = nullptr;
};
