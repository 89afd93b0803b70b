#pragma once

#include "WindowFeature.h"

#include "CameraHub.h"

#include <QObject>
#include <QString>

class CameraEvents;
class Cameralist;
struct WindowContext;

// Which camera is live: the camera list, opening the first camera at start-up (or the
// first one to arrive), a click that switches cameras, device events, the notice of a
// camera held by another program, and the end of the live view. The panels, the live tab
// and the other features follow through the signals.
class CameraSelection : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // Frames of the camera opened go to frameCallback, with frameContext.
    CameraSelection(WindowContext& context, UVCFrameCallback frameCallback, void* frameContext,
                    QObject* parent = nullptr);

    Cameralist* cameraList() const { return m_pCameralist; }
    CameraEvents* events() const { return m_pEvents; }
    bool isLive() const { return m_bLive; }

    // Listens to device events, fills the list and opens its first camera; with none,
    // the first camera to appear opens later.
    void start();
    // For quitting: stops and closes the camera, saving its settings while it is live.
    void closeCamera();

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    void selectCameraSlot(int index);
    void DisableCameraControlUI();
    void EnableCameraControlUI();

signals:
    // A camera was opened and is about to play: cameraType is its CAMERA_... kind, name
    // its row's text. Receivers connected in this order: the panels of its kind reload
    // before its live tab opens.
    void cameraOpened(int cameraType, const QString& name);
    // The live camera stopped with its tab.
    void cameraStopped();
    // The live tab is gone.
    void liveViewEnded();
    void cameraControlsEnabled(bool enabled);
    // Start-up found no camera.
    void startedWithoutCamera();
    // The live camera cannot send pictures; why says so, naming it.
    void cameraUnavailable(const QString& why);
    // The live camera was unplugged: its tab stays with the last picture.
    void cameraUnplugged();

private slots:
    void onDeviceSetChanged();
    // The live tab is about to close: its camera's settings are kept and it stops.
    void liveViewClosing();
    // Nothing may act on the stopped camera or show its last picture and rates as current.
    void endLiveView();

private:
    void openFirstCamera();
    void openCamera(int index);
    // Row of the open camera in the device list; -1 when it is not listed.
    int rowOfOpenCamera() const;
    void showCameraInUse();
    void cameraGone();
    // False while the open camera cannot stream: unplugged or held by another program.
    // A click on it then opens it again.
    bool cameraStreams() const { return !m_bGone && !m_bHeldByAnotherProgram; }

    WindowContext& m_context;
    UVCFrameCallback m_frameCallback;
    void* m_frameContext;
    Cameralist* m_pCameralist = nullptr;
    CameraEvents* m_pEvents = nullptr;
    bool m_bLive = false;
    bool m_bGone = false;
    bool m_bHeldByAnotherProgram = false;
    // Set while start-up found no camera: the first one to appear opens.
    bool m_bOpenFirstArrival = false;
};
