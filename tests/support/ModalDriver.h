#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs action on the next modal window of type T once it is shown, from inside its
// event loop, the way a user would answer it. A watch for a window that may not come
// is given an owner, which ends it.
template <typename T>
void onNextModal(std::function<void(T*)> action, QObject* owner = nullptr)
{
    auto* timer = new QTimer(owner);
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
