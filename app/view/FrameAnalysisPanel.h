#pragma once

#include "FrameStatistics.h"

#include <QString>
#include <QWidget>

#include <deque>
#include <memory>

class FrameAnalyser;
class QCheckBox;
class QLabel;

struct FrameAnalysisTexts {
    QString strLuminance = QStringLiteral("亮度");
    QString strRed = QStringLiteral("红");
    QString strGreen = QStringLiteral("绿");
    QString strBlue = QStringLiteral("蓝");
    QString strLogarithmic = QStringLiteral("对数");
    QString strFocus = QStringLiteral("清晰度：%1");
    QString strBest = QStringLiteral("最佳：%1");
};

// The live histogram (luminance and the three channels, linear or logarithmic) and the
// focus score with its recent history and the best score since the camera was opened.
// Frames are measured off the GUI thread, one at a time.
class FrameAnalysisPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHistoryLength = 150;

    explicit FrameAnalysisPanel(QWidget* parent = nullptr);
    ~FrameAnalysisPanel() override;

    // A displayed frame; skipped (false) while the previous one is still being measured.
    bool offerFrame(const QImage& frame);
    // A camera was opened: history and best score start again.
    void resetFocus();
    void setTexts(const FrameAnalysisTexts& texts);

    const FrameStatistics& statistics() const { return m_stats; }
    const std::deque<double>& focusHistory() const { return m_history; }
    double bestFocus() const { return m_dBestFocus; }

signals:
    // A measured frame is on show.
    void statisticsShown();

private:
    void showStatistics(const FrameStatistics& stats);
    void showFocusTexts();

    FrameAnalysisTexts m_texts;
    FrameStatistics m_stats;
    std::deque<double> m_history;
    double m_dBestFocus = 0.0;
    QWidget* m_pHistogram = nullptr;
    QWidget* m_pFocusPlot = nullptr;
    QCheckBox* m_channelBoxes[HistogramChannelCount] = {};
    QCheckBox* m_pLogarithmic = nullptr;
    QLabel* m_pFocusLabel = nullptr;
    QLabel* m_pBestLabel = nullptr;
    // Last member: it is gone, and its thread idle, before anything it reports to.
    std::unique_ptr<FrameAnalyser> m_analyser;
};
