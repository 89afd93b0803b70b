#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers every modal dialog and popup menu that opens while it lives, as a user would.
// It polls with one-shot timers, so a dialog opened from inside an answer is answered too.
class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalAnswerer(Answer answer) : m_state(std::make_shared<State>())
    {
        m_state->answer = std::move(answer);
        poll(m_state);
    }
    ~ModalAnswerer() { m_state->active = false; }
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // How many dialogs and menus were answered.
    int answered() const { return m_state->answered; }

private:
    struct State {
        Answer answer;
        bool active = true;
        int answered = 0;
        QPointer<QWidget> last;
    };

    static void poll(const std::shared_ptr<State>& state)
    {
        QTimer::singleShot(10, [state] {
            if (!state->active)
                return;
            poll(state);
            QWidget* open = QApplication::activePopupWidget();
            if (!open)
                open = QApplication::activeModalWidget();
            if (!open || (open == state->last && open->isVisible()))
                return;
            state->last = open;
            ++state->answered;
            state->answer(open);
        });
    }

    std::shared_ptr<State> m_state;
};
