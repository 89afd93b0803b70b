/*
 * Runs one thread that sends parameter changes to the camera and fetches its resolution list.
 * Callers only change the pending list or a flag under the mutex and wake the thread, which
 * releases the mutex around its SDK calls.
 */
#include "WifiCommandQueue.h"

#include <algorithm>

WifiCommandQueue::WifiCommandQueue(TavraWCamCamera* camera, ResolutionHandler onResolution)
    : m_camera(camera), m_onResolution(std::move(onResolution))
{
    m_thread = std::thread([this] { run(); });
}

WifiCommandQueue::~WifiCommandQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_pending.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void WifiCommandQueue::setParameter(int code, int32_t value, unsigned char flag)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replacing in place keeps the position: with codes 3 and 5 waiting, a new value for 3
        // still goes out first.
        auto waiting = std::find_if(m_pending.begin(), m_pending.end(),
                                    [code](const Command& c) { return c.code == code; });
        if (waiting != m_pending.end())
            *waiting = Command{code, value, flag};
        else
            m_pending.push_back(Command{code, value, flag});
    }
    m_wake.notify_all();
}

void WifiCommandQueue::fetchResolution()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_resolutionWanted = true;
    }
    m_wake.notify_all();
}

void WifiCommandQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty() || m_resolutionWanted; });
        if (m_stopping)
            return;
        if (!m_pending.empty()) {
            const Command next = m_pending.front();
            m_pending.erase(m_pending.begin());
            lock.unlock();
            send(next);
            lock.lock();
            continue;
        }
        // Cleared before the fetch, so a request made while it runs leads to another round.
        m_resolutionWanted = false;
        lock.unlock();
        TavraWCamResolution info{};
        if (TavraWCam_GetResolution(m_camera, &info) == 0 && m_onResolution)
            m_onResolution(info);
        lock.lock();
    }
}

void WifiCommandQueue::send(const Command& command)
{
    TavraWCam_SetPara(m_camera, command.code, command.value, command.flag);
    // This locks m_mutex, so run must have released it before calling send.
    if (command.code == TAVRAWCAM_PARAM_RESOLUTION)
        fetchResolution();
}
