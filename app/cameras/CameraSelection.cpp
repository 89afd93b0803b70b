#include "CameraSelection.h"

#include "CameraEvents.h"
#include "CameraIdentity.h"
#include "CameraGlobals.h"
#include "CameraParameters.h"
#include "Cameralist.h"
#include "LanguageTexts.h"
#include "Logging.h"
#include "TextTargets.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QMetaObject>

CameraSelection::CameraSelection(WindowContext& context, UVCFrameCallback frameCallback, void* frameContext,
                                 QObject* parent)
    : QObject(parent), m_context(context), m_frameCallback(frameCallback), m_frameContext(frameContext)
{
    setObjectName(QStringLiteral("feature_cameraSelection"));
    // The list stands on its own beside the side toolbar in toolbar mode, so it is the window's.
    m_pCameralist = new Cameralist(&context.window);
    connect(m_pCameralist, &Cameralist::noCameraSignal, this, &CameraSelection::DisableCameraControlUI);
    connect(m_pCameralist, &Cameralist::haveCameraSignal, this, &CameraSelection::EnableCameraControlUI);
    connect(m_pCameralist, &Cameralist::SelectCameraSignal, this, &CameraSelection::selectCameraSlot);
    m_pEvents = new CameraEvents(this);
    connect(m_pEvents, &CameraEvents::deviceSetChanged, this, &CameraSelection::onDeviceSetChanged);
    connect(&context.views, &ViewTabs::pageClosing, this, [this](QWidget*, bool live) {
        if (live)
            liveViewClosing();
    });
    connect(&context.views, &ViewTabs::liveViewClosed, this, &CameraSelection::endLiveView);
}

void CameraSelection::start()
{
    DisableCameraControlUI();
    m_pEvents->listen(*g_pCameraHub);
    m_pCameralist->updateCameraList();
    openFirstCamera();
}

void CameraSelection::closeCamera()
{
    g_pCameraHub->Stop();
    if (m_bLive && !m_bGone)
        SaveCameraParameters(m_context.settings);
    m_bLive = false;
    g_pCameraHub->Close();
}

void CameraSelection::onDeviceSetChanged()
{
    m_pCameralist->updateCameraList();
    // A camera found only after start-up (a WiFi camera's monitor needs a moment) opens
    // as the first camera would have.
    if (m_bOpenFirstArrival && !m_bLive && g_devCount > 0)
        openFirstCamera();
    else if (m_bLive && !m_bGone && rowOfOpenCamera() < 0 && g_curDevInfo.nType != CAMERA_WIFI)
        cameraGone(); // a WiFi camera out of reach is waited for: its library reconnects
    else if (m_bLive)
        m_pCameralist->setCurrentRow(rowOfOpenCamera());
}

// Nothing may act on a camera that has gone; its last picture stays, told as such.
void CameraSelection::cameraGone()
{
    m_bGone = true;
    g_pCameraHub->Stop();
    const QString text = m_context.texts.textOr("ids_cameragone", QStringLiteral("相机“%1”已拔出。请重新插入，然后在相机列表中选择它。"))
                             .arg(QString::fromUtf8(g_curDevInfo.szName));
    qCWarning(lcCamera).noquote() << text;
    DisableCameraControlUI();
    emit cameraUnplugged();
    emit cameraUnavailable(text);
}

void CameraSelection::openFirstCamera()
{
    if (g_devCount < 1) {
        m_bLive = false;
        m_bOpenFirstArrival = true;
        emit startedWithoutCamera();
        return;
    }
    openCamera(0);
}

void CameraSelection::selectCameraSlot(int index)
{
    if (g_devCount < 1 || index < 0 || index >= g_devCount)
        return;
    if (m_bLive) {
        if (index == rowOfOpenCamera() && cameraStreams())
            return;
        // One click switches: the live camera's settings are saved and its tab closes first.
        if (!m_context.views.closeView(m_context.views.livePage())) {
            m_pCameralist->setCurrentRow(rowOfOpenCamera());
            return;
        }
    }
    openCamera(index);
}

// Start-up, a click and a camera that arrives later all open a camera this one way.
void CameraSelection::openCamera(int index)
{
    g_pCameraHub->Stop();
    g_pCameraHub->Close();
    g_pCameraHub->SetDevInfo(g_devList[index]);
    g_pCameraHub->GetDevInfo(&g_curDevInfo);
    g_pCameraHub->Open(m_frameCallback, m_frameContext);
    g_cameraKeyPrefix = cameraKeyPrefixFor(g_curDevInfo);
    LoadCameraParameters(m_context.settings);
    m_bLive = true;
    m_bGone = false;
    m_bOpenFirstArrival = false;
    EnableCameraControlUI();
    m_pCameralist->setCurrentRow(index);
    emit cameraOpened(g_curDevInfo.nType, m_pCameralist->currentCameraName());
    // Said once the window is up: the first camera opens before the language is loaded.
    m_bHeldByAnotherProgram = g_pCameraHub->Play() == UVCPlay_HeldByAnotherProgram;
    if (m_bHeldByAnotherProgram)
        QMetaObject::invokeMethod(this, &CameraSelection::showCameraInUse, Qt::QueuedConnection);
}

// Instead of a live tab that stays black: the user learns why and which camera.
void CameraSelection::showCameraInUse()
{
    const QString inUse = m_context.texts.textOr(
        "ids_uvcbusy_inuse", QStringLiteral("相机“%1”正被另一个程序使用。请关闭该程序，然后重新选择此相机。"));
    const QString text = inUse.arg(QString::fromUtf8(g_curDevInfo.szName));
    qCWarning(lcCamera).noquote() << text;
    emit cameraUnavailable(text);
    auto* box = new QMessageBox(QMessageBox::Warning, m_context.texts.text("ids_notice"), text, QMessageBox::Ok,
                                &m_context.window);
    box->setObjectName(QStringLiteral("messageBox_CameraInUse"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

int CameraSelection::rowOfOpenCamera() const
{
    for (int row = 0; row < g_devCount; ++row) {
        if (isSameCamera(g_devList[row], g_curDevInfo))
            return row;
    }
    return -1;
}

void CameraSelection::DisableCameraControlUI()
{
    emit cameraControlsEnabled(false);
}

void CameraSelection::EnableCameraControlUI()
{
    // A list update finds cameras also while none is live; controls act only on a live one.
    if (m_bLive)
        emit cameraControlsEnabled(true);
}

void CameraSelection::liveViewClosing()
{
    if (!m_bGone)
        SaveCameraParameters(m_context.settings);
    g_pCameraHub->Stop();
    emit cameraStopped();
}

void CameraSelection::endLiveView()
{
    m_bLive = false;
    m_bGone = false;
    m_bHeldByAnotherProgram = false;
    emit liveViewEnded();
    DisableCameraControlUI();
}

void CameraSelection::applyTexts(const LanguageTexts& texts)
{
    applyTextTargets({m_pCameralist}, {{"label_title", "text", "ids_cameralist"}}, texts.map());
    m_pCameralist->setEmptyText(texts.text("ids_nocamera"));
}
