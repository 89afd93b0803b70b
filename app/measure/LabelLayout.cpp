#include "LabelLayout.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

void LabelLayout::Update(const QString& strText, const QFont& font)
{
    if (m_bLaidOut && strText == m_strText && font == m_font)
        return;
    m_strText = strText;
    m_font = font;
    m_bounds = QFontMetrics(font).boundingRect(strText);
    m_dAscent = QFontMetricsF(font).ascent();
    m_glyphs.setText(strText);
    m_glyphs.setTextFormat(Qt::PlainText);
    m_glyphs.prepare(QTransform(), font);
    m_bLaidOut = true;
}

void LabelLayout::Draw(QPainter& painter, const QPoint& ptBaseline) const
{
    // Static text is placed by its top left; drawText by the baseline, one ascent lower.
    painter.drawStaticText(QPointF(ptBaseline) - QPointF(0.0, m_dAscent), m_glyphs);
}
