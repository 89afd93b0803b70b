#pragma once

#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

// A line of text over the live picture, at its top left, for what the user must know
// about the camera while looking at its picture: that it sends none, or has gone.
class LiveNotice {
public:
    // Shows text over page (the live tab), replacing the notice shown before.
    void show(QWidget* page, const QString& text);
    void clear();
    // The text shown now; empty when none.
    QString text() const;

private:
    QPointer<QLabel> m_label;
};
