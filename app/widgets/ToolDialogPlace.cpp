/*
 * Remembers where a dialog stood, through an event filter that is a child of the dialog and dies
 * with it. On Show the filter moves the dialog to its stored corner if that still lands on a
 * screen, and otherwise beside its work window; on Hide it writes the corner back. The settings
 * are held by reference, so they must outlive the dialog.
 */
#include "ToolDialogPlace.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

QString placeKey(const QWidget& dialog)
{
    return QStringLiteral("Dialogs/%1Position").arg(dialog.objectName());
}

// The window the dialog works on: its parent's, else the one the user was in.
const QWidget* workWindow(const QWidget& dialog)
{
    if (const QWidget* parent = dialog.parentWidget())
        return parent->window();
    return QApplication::activeWindow();
}

bool isOnAScreen(const QRect& frame)
{
    // Probes 20 pixels inside the corner, so a frame at (-10, -10) is looked up at (10, 10) and
    // may hang slightly off the screen.
    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft() + QPoint(20, 20));
    return screen && screen->availableGeometry().intersects(frame);
}

QPoint besideTheView(const QWidget& dialog, const QWidget& window)
{
    const QRect area = window.frameGeometry();
    const QSize size = dialog.frameGeometry().size();
    // Inside the window's right edge, below its toolbars.
    constexpr int kMargin = 24;
    constexpr int kBelowToolbars = 96;
    // For a window frame 1000 wide at (0, 0), right() is 999, so a dialog 300 wide goes to (675,
    // 96).
    return QPoint(area.right() - size.width() - kMargin, area.top() + kBelowToolbars);
}

class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QSettings& settings, QObject* parent) : QObject(parent), m_settings(settings) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show)
            place(*dialog);
        else if (event->type() == QEvent::Hide)
            m_settings.setValue(placeKey(*dialog), dialog->frameGeometry().topLeft());
        return false;
    }

private:
    void place(QWidget& dialog) const
    {
        const QVariant stored = m_settings.value(placeKey(dialog));
        if (stored.canConvert<QPoint>()) {
            const QPoint at = stored.toPoint();
            if (!stored.isNull() && isOnAScreen(QRect(at, dialog.frameGeometry().size()))) {
                dialog.move(at);
                return;
            }
        }
        // With no work window, or the dialog itself being the active one, the position is left
        // alone.
        if (const QWidget* window = workWindow(dialog); window && window != &dialog)
            dialog.move(besideTheView(dialog, *window));
    }

    QSettings& m_settings;
};

} // namespace

void keepToolDialogPlace(QWidget& dialog, QSettings& settings)
{
    dialog.installEventFilter(new PlaceKeeper(settings, &dialog));
}
