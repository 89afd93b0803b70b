#include "LiveNotice.h"

#include <QLabel>
#include <QWidget>

namespace {

constexpr int kMargin = 12;

} // namespace

void LiveNotice::show(QWidget* page, const QString& text)
{
    if (!page)
        return;
    if (m_label && m_label->parentWidget() != page)
        clear();
    if (!m_label) {
        // A child of the page, not of the picture, so zooming or scrolling never moves it out of sight.
        m_label = new QLabel(page);
        m_label->setObjectName(QStringLiteral("label_LiveNotice"));
        m_label->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 170); color: white; "
                                              "font-size: 14pt; font-weight: bold; padding: 8px;"));
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->setWordWrap(true);
        m_label->move(kMargin, kMargin);
    }
    m_label->setText(text);
    // Wrapped within the tab as it is now; a long message must not run off its edge.
    m_label->setMaximumWidth(qMax(page->width() - 2 * kMargin, 200));
    m_label->adjustSize();
    m_label->show();
    m_label->raise();
}

void LiveNotice::clear()
{
    delete m_label.data();
}

QString LiveNotice::text() const
{
    return m_label ? m_label->text() : QString();
}
