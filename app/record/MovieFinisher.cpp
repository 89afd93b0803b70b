#include "MovieFinisher.h"

#include "CameraGlobals.h"
#include "CameraHub.h"

#include <QThread>

MovieFinisher::MovieFinisher(QObject* parent) : QObject(parent) {}

MovieFinisher::~MovieFinisher()
{
    wait();
}

void MovieFinisher::start()
{
    if (m_thread)
        return;
    m_status = UVCRecordStatus{};
    m_thread = QThread::create([this] {
        g_pCameraHub->StopRecord();
        g_pCameraHub->GetRecordStatus(&m_status);
    });
    connect(m_thread, &QThread::finished, this, &MovieFinisher::onThreadFinished);
    m_thread->start();
}

void MovieFinisher::wait()
{
    joinThread();
}

// Arrives queued, possibly after wait() has already joined the thread.
void MovieFinisher::onThreadFinished()
{
    if (!m_thread)
        return;
    joinThread();
    emit finished();
}

void MovieFinisher::joinThread()
{
    if (!m_thread)
        return;
    // finished() is sent just before the thread ends: deleting it needs the end itself.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}
