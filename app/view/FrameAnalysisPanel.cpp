/*
 * Draws the histogram and the focus curve and keeps the numbers behind them. offerFrame passes a
 * frame to the analyser, which reports back through showStatistics; that stores the result,
 * extends the history and the best score, and asks both plots to repaint. The plots hold no data
 * of their own: their painters read the panel's members at each repaint, so a changed member shows
 * only after update(). No lock guards those members, so showStatistics has to run on the GUI
 * thread.
 */
#include "FrameAnalysisPanel.h"

#include "FrameAnalyser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using PlotPainter = std::function<void(QPainter&, const QRectF&)>;

// A plot area that paints whatever its owner hands it.
class PlotView : public QWidget {
public:
    // The painter function is kept and run at each repaint, so whatever it captures must outlive
    // the view.
    PlotView(int minimumHeight, PlotPainter paint) : m_paint(std::move(paint))
    {
        setMinimumHeight(minimumHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 30, 30));
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()).adjusted(2, 2, -2, -2));
    }

private:
    PlotPainter m_paint;
};

// Indexed by channel in the order luminance, red, green, blue; the object names and captions below
// follow the same order.
const QColor kChannelColours[HistogramChannelCount] = {QColor(220, 220, 220), QColor(235, 60, 60),
                                                       QColor(60, 200, 60), QColor(70, 120, 255)};

// Uses log(1 + count) so that an empty bin stays at 0 instead of minus infinity; a count of 999
// becomes about 6.9.
double shownCount(std::uint32_t count, bool logarithmic)
{
    return logarithmic ? std::log1p(double(count)) : double(count);
}

// Scales the curve so that a shown count equal to top reaches the area's upper edge; top must be
// above zero, and on the same linear or logarithmic scale as the counts.
QPainterPath histogramPath(const std::array<std::uint32_t, 256>& counts, bool logarithmic, double top,
                           const QRectF& area)
{
    // Starts and ends on the bottom edge, so the fill closes along the baseline while the stroke
    // leaves that line undrawn.
    QPainterPath path(area.bottomLeft());
    for (int value = 0; value < 256; ++value) {
        // Each value sits in the middle of its slot: in an area 512 wide, value 0 is 1 pixel from
        // the left and value 255 is at 511.
        const double x = area.left() + area.width() * (value + 0.5) / 256.0;
        path.lineTo(x, area.bottom() - area.height() * shownCount(counts[size_t(value)], logarithmic) / top);
    }
    path.lineTo(area.bottomRight());
    return path;
}

} // namespace

FrameAnalysisPanel::FrameAnalysisPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameAnalysisPanel"));
    // Runs only when painting, so it may use the check boxes that the constructor makes further
    // down.
    m_pHistogram = new PlotView(120, [this](QPainter& painter, const QRectF& area) {
        const bool logarithmic = m_pLogarithmic->isChecked();
        // One scale for the ticked channels keeps their heights comparable. Starting at 1 avoids a
        // division by zero when the counts are all zero.
        double top = 1.0;
        for (int channel = 0; channel < HistogramChannelCount; ++channel)
            if (m_channelBoxes[channel]->isChecked())
                for (std::uint32_t count : m_stats.counts[size_t(channel)])
                    top = std::max(top, shownCount(count, logarithmic));
        for (int channel = 0; channel < HistogramChannelCount; ++channel) {
            if (!m_channelBoxes[channel]->isChecked())
                continue;
            const QPainterPath path = histogramPath(m_stats.counts[size_t(channel)], logarithmic, top, area);
            QColor fill = kChannelColours[channel];
            fill.setAlpha(channel == Luminance ? 110 : 50);
            painter.fillPath(path, fill);
            painter.strokePath(path, QPen(kChannelColours[channel], 1.2));
        }
    });
    m_pFocusPlot = new PlotView(70, [this](QPainter& painter, const QRectF& area) {
        // A best score of 0 would make the scale below 0 and the divisions by it meaningless.
        if (m_history.empty() || m_dBestFocus <= 0.0)
            return;
        // Leaves headroom above the best score: a best of 50 gives a top of 55, with the dashed
        // line at about 91% of the height.
        const double top = m_dBestFocus * 1.1;
        const double bestY = area.bottom() - area.height() * m_dBestFocus / top;
        painter.setPen(QPen(QColor(255, 200, 60), 1, Qt::DashLine));
        painter.drawLine(QPointF(area.left(), bestY), QPointF(area.right(), bestY));
        QPainterPath path;
        for (size_t i = 0; i < m_history.size(); ++i) {
            // The step is that of a full history, so a short one fills the plot from the left: the
            // 75th score lies at 74/149, about halfway.
            const QPointF point(area.left() + area.width() * double(i) / (kHistoryLength - 1),
                                area.bottom() - area.height() * m_history[i] / top);
            i == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        painter.strokePath(path, QPen(QColor(90, 200, 255), 1.5));
    });

    auto* channels = new QHBoxLayout;
    const char* const names[HistogramChannelCount] = {"checkBox_Luminance", "checkBox_Red", "checkBox_Green",
                                                      "checkBox_Blue"};
    for (int channel = 0; channel < HistogramChannelCount; ++channel) {
        m_channelBoxes[channel] = new QCheckBox(this);
        m_channelBoxes[channel]->setObjectName(QLatin1String(names[channel]));
        m_channelBoxes[channel]->setChecked(true);
        channels->addWidget(m_channelBoxes[channel]);
        // Repaints from the stored statistics, so a toggle shows without waiting for another
        // frame.
        connect(m_channelBoxes[channel], &QCheckBox::toggled, m_pHistogram, qOverload<>(&QWidget::update));
    }
    m_pLogarithmic = new QCheckBox(this);
    m_pLogarithmic->setObjectName(QStringLiteral("checkBox_Logarithmic"));
    channels->addStretch();
    channels->addWidget(m_pLogarithmic);
    connect(m_pLogarithmic, &QCheckBox::toggled, m_pHistogram, qOverload<>(&QWidget::update));

    m_pFocusLabel = new QLabel(this);
    m_pFocusLabel->setObjectName(QStringLiteral("label_Focus"));
    m_pBestLabel = new QLabel(this);
    m_pBestLabel->setObjectName(QStringLiteral("label_BestFocus"));
    m_pRegionLabel = new QLabel(this);
    m_pRegionBox = new QComboBox(this);
    m_pRegionBox->setObjectName(QStringLiteral("comboBox_FocusRegion"));
    // Blank until setTexts names them; their order matters, as scoresShape tests for index 1.
    // Adding the first item already changes the current index, so the connection comes afterwards:
    // its slot needs m_pRegionNote, which is not made yet.
    m_pRegionBox->addItems({QString(), QString()});
    connect(m_pRegionBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        resetFocus();
        showRegionNote();
    });
    m_pRegionNote = new QLabel(this);
    m_pRegionNote->setObjectName(QStringLiteral("label_FocusRegionNote"));
    m_pRegionNote->setWordWrap(true);
    m_pRegionNote->hide();
    auto* regionRow = new QHBoxLayout;
    regionRow->addWidget(m_pRegionLabel);
    regionRow->addWidget(m_pRegionBox, 1);
    auto* focusRow = new QHBoxLayout;
    focusRow->addWidget(m_pFocusLabel);
    focusRow->addStretch();
    focusRow->addWidget(m_pBestLabel);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_pHistogram, 3);
    column->addLayout(channels);
    column->addLayout(regionRow);
    column->addWidget(m_pRegionNote);
    column->addLayout(focusRow);
    column->addWidget(m_pFocusPlot, 2);
    // Shows the default captions by the same path as a language change; it needs the labels, boxes
    // and combo items above to exist.
    setTexts(m_texts);

    m_analyser = std::make_unique<FrameAnalyser>(this, [this](const FrameStatistics& stats) { showStatistics(stats); });
}

// Defined here because deleting through the unique_ptr needs the complete FrameAnalyser type.
FrameAnalysisPanel::~FrameAnalysisPanel() = default;

bool FrameAnalysisPanel::offerFrame(const QImage& frame, const QRect& focusRegion)
{
    return m_analyser->offer(frame, focusRegion);
}

bool FrameAnalysisPanel::scoresShape() const
{
    return m_pRegionBox->currentIndex() == 1;
}

void FrameAnalysisPanel::resetFocus()
{
    // m_stats is left alone, so the histogram stays on show while the scores start again.
    m_history.clear();
    m_dBestFocus = 0.0;
    showFocusTexts();
    m_pFocusPlot->update();
}

void FrameAnalysisPanel::setTexts(const FrameAnalysisTexts& texts)
{
    m_texts = texts;
    const QString* captions[HistogramChannelCount] = {&m_texts.strLuminance, &m_texts.strRed, &m_texts.strGreen,
                                                      &m_texts.strBlue};
    for (int channel = 0; channel < HistogramChannelCount; ++channel)
        m_channelBoxes[channel]->setText(*captions[channel]);
    m_pLogarithmic->setText(m_texts.strLogarithmic);
    m_pRegionLabel->setText(m_texts.strRegion);
    m_pRegionBox->setItemText(0, m_texts.strWholePicture);
    m_pRegionBox->setItemText(1, m_texts.strShape);
    m_pRegionNote->setText(m_texts.strNoShape);
    showFocusTexts();
}

void FrameAnalysisPanel::showStatistics(const FrameStatistics& stats)
{
    // Compared before m_stats is overwritten, as it still holds the previous region. Moving or
    // resizing the scored shape therefore restarts the history too.
    if (stats.focusRegion != m_stats.focusRegion)
        resetFocus();
    m_stats = stats;
    showRegionNote();
    m_history.push_back(stats.focus);
    // The 151st score pushes out the oldest. The best score is kept apart, so it survives after
    // its own entry has left the history.
    if (m_history.size() > size_t(kHistoryLength))
        m_history.pop_front();
    m_dBestFocus = std::max(m_dBestFocus, stats.focus);
    showFocusTexts();
    m_pHistogram->update();
    m_pFocusPlot->update();
    emit statisticsShown();
}

void FrameAnalysisPanel::showFocusTexts()
{
    // A dash tells "nothing measured yet" from a real score of 0.0.
    const bool measured = !m_history.empty();
    m_pFocusLabel->setText(m_texts.strFocus.arg(measured ? QString::number(m_history.back(), 'f', 1) : QStringLiteral("-")));
    m_pBestLabel->setText(m_texts.strBest.arg(measured ? QString::number(m_dBestFocus, 'f', 1) : QStringLiteral("-")));
}

// Asked for a shape's focus while there is none to score: the whole picture is scored.
void FrameAnalysisPanel::showRegionNote()
{
    m_pRegionNote->setVisible(scoresShape() && m_stats.focusRegion.isEmpty());
}
