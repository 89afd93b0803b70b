// What the recording tests share: answering modal windows, a disk that fills up, and
// what ffprobe says about a movie.
#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <functional>
#include <string>

// Runs action on the next visible modal window of type T, from inside its event loop,
// the way a user would answer it.
template <typename T>
void onNextModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// Writes past a file size limit fail just as they do on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isActive() const { return m_active; }
    void lift();

private:
    rlimit m_original{};
    bool m_active = false;
};

// ffprobe's account of the container and its streams, one key=value a line.
std::string probeMovie(const QString& path);
