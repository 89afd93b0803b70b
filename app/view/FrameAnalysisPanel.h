#pragma once

#include "FrameStatistics.h"

#include <QString>
#include <QWidget>

#include <deque>
#include <memory>

class FrameAnalyser;
class QCheckBox;
class QComboBox;
class QLabel;
class QRect;

struct FrameAnalysisTexts {
    QString strLuminance = QStringLiteral("亮度");
    QString strRed = QStringLiteral("红");
    QString strGreen = QStringLiteral("绿");
    QString strBlue = QStringLiteral("蓝");
    QString strLogarithmic = QStringLiteral("对数");
    QString strFocus = QStringLiteral("清晰度：%1");
    QString strBest = QStringLiteral("最佳：%1");
    QString strRegion = QStringLiteral("清晰度区域：");
    QString strWholePicture = QStringLiteral("整幅画面");
    QString strShape = QStringLiteral("所选图形");
    QString strNoShape = QStringLiteral("实时画面上没有图形：请画一个矩形或选中一个图形。在此之前对整幅画面评分。");
};

// The live histogram (luminance and the three channels, linear or logarithmic) and the
// focus score with its recent history and the best score since the camera was opened.
// Focus is scored over the whole picture or over a region the window hands in with each
// frame (the shape the user chose); history and best start again whenever the scored
// region changes, as scores of different regions do not compare. Frames are measured off
// the GUI thread, one at a time.
class FrameAnalysisPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHistoryLength = 150;

    explicit FrameAnalysisPanel(QWidget* parent = nullptr);
    ~FrameAnalysisPanel() override;

    // A displayed frame; skipped (false) while the previous one is still being measured.
    // Focus is scored inside focusRegion (frame pixels) unless it is empty.
    bool offerFrame(const QImage& frame, const QRect& focusRegion);
    // The user asked for the focus of a shape rather than of the whole picture.
    bool scoresShape() const;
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
    void showRegionNote();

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
    QLabel* m_pRegionLabel = nullptr;
    QComboBox* m_pRegionBox = nullptr;
    QLabel* m_pRegionNote = nullptr;
    // Last member: it is gone, and its thread idle, before anything it reports to.
    std::unique_ptr<FrameAnalyser> m_analyser;
};
