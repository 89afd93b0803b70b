#include "ShortcutHints.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QVariant>
#include <QWidget>

namespace {

// Where an action keeps its tooltip without the hint, and with it.
constexpr char kTipProperty[] = "korvexTipWithoutKeys";
constexpr char kHintedTipProperty[] = "korvexTipWithKeys";

QString withShortcutHint(const QString& tip, const QKeySequence& keys)
{
    return keys.isEmpty() ? tip : tip + QStringLiteral(" (%1)").arg(keys.toString(QKeySequence::NativeText));
}

// A tooltip that no text replaced since the last hint keeps its text; the key's name may
// have changed with Qt's language.
void hintAction(QAction& action)
{
    const bool hintedBefore = action.property(kHintedTipProperty).toString() == action.toolTip();
    const QString tip = hintedBefore ? action.property(kTipProperty).toString() : action.toolTip();
    const QString hinted = withShortcutHint(tip, action.shortcut());
    action.setProperty(kTipProperty, tip);
    action.setProperty(kHintedTipProperty, hinted);
    action.setToolTip(hinted);
}

} // namespace

void addShortcutHints(QWidget& window, std::initializer_list<ButtonShortcut> buttons)
{
    for (QAction* action : window.actions())
        hintAction(*action);
    for (const ButtonShortcut& pressed : buttons) {
        auto* button = window.findChild<QAbstractButton*>(QLatin1String(pressed.button));
        auto* action = window.findChild<QAction*>(QLatin1String(pressed.action));
        if (button && action)
            button->setToolTip(withShortcutHint(button->text(), action->shortcut()));
    }
}
