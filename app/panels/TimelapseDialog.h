#pragma once

#include "TimelapseSeries.h"

#include <QDialog>
#include <QMap>
#include <QTimer>

#include <functional>
#include <memory>

struct SaveTargets;

namespace Ui {
class TimelapseDialog;
}

// Sets up and runs a time-lapse series of snapshots, shows its progress, and on the
// way out can put the series into a movie in the recording folder.
class TimelapseDialog : public QDialog {
    Q_OBJECT
public:
    // True while the recorder is busy with a movie, which a series cannot then be put into.
    using RecorderBusy = std::function<bool()>;

    // Snapshots and the series movie go to the folders of targets.
    TimelapseDialog(TimelapseSeries::Shot shot, const SaveTargets& targets, RecorderBusy recorderBusy,
                    QWidget* parent = nullptr);
    ~TimelapseDialog() override;

    TimelapseSeries& series() { return m_series; }
    // The movie made of the last series; empty when none was made.
    const QString& lastMovie() const { return m_strLastMovie; }
    void applyLanguage(const QMap<QString, QString>& texts);

public slots:
    // The camera the series photographs has been closed.
    void cameraClosed();

private slots:
    void on_pushButton_Start_clicked();
    void on_pushButton_Stop_clicked();
    void onSeriesStopped(int reason, const QString& error);
    void showProgress();

private:
    qint64 intervalMs() const;
    void setRunning(bool running);
    void makeMovie();
    void warn(const QString& text);

    std::unique_ptr<Ui::TimelapseDialog> ui;
    TimelapseSeries m_series;
    const SaveTargets& m_targets;
    RecorderBusy m_recorderBusy;
    QTimer m_progressTimer;
    QString m_strLastMovie;
    QString m_strTaken = QStringLiteral("已拍：%1");
    QString m_strNext = QStringLiteral("下一张：%1");
    QString m_strNotice = QStringLiteral("提示");
    QString m_strWriteFailed = QStringLiteral("无法保存图片，延时拍摄已停止。");
    QString m_strMovieFailed = QStringLiteral("无法合成视频。");
    QString m_strRecorderBusy = QStringLiteral("正在录像，无法合成视频。");
};
