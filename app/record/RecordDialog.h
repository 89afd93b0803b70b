#pragma once

#include <uvcbridge/UVCCamera.h>

#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QString>
#include <QTime>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

struct SaveTargets;

namespace Ui {
class RecordDialog;
}

// Records the open camera's live picture into "yyyyMMddhhmmss.mp4" in the recording
// folder and shows the time since the start. Runs modally, so the camera and its
// resolution stay as they are while a movie is written. Stop, closing the dialog and
// Escape all finish the movie, beside the event loop; a write error stops the recording
// as soon as it shows.
class MovieFinisher;

class RecordDialog : public QDialog {
    Q_OBJECT
public:
    // The local date and time; tests give their own.
    using Clock = std::function<QDateTime()>;

    // Movies go to targets.recordDir; choosing another folder here changes it there.
    explicit RecordDialog(SaveTargets& targets, QWidget* parent = nullptr);
    ~RecordDialog() override;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Shows folder in the path field, as the record button does before each run.
    void setPathText(const QString& folder);
    // Takes the dialog's texts from a language file's id-to-text map.
    void applyLanguage(const QMap<QString, QString>& texts);
    // The elapsed time the clock shows now, "hh:mm:ss".
    QString shownTime() const { return m_strTime; }
    // True from Start until Stop; read by the frame threads, which feed the recorder meanwhile.
    bool isRecording() const { return m_bRecording; }
    // True while the movie just stopped is still being finished; Start waits for it.
    bool isFinishingMovie() const;
    // Stops the recording, if any, and waits until its movie is finished: at the program's end.
    void finishMovieBeforeQuit();

public slots:
    // The camera was unplugged: a running recording ends with the frames it has.
    void cameraGone();

signals:
    void RecordingStateSignal(QString filename, int state);
    // The elapsed time while recording; empty once the recording has ended.
    void RecordingClockSignal(QString elapsed);
    // One line on the movie just finished: its file, frames and length.
    void RecordingFinishedSignal(QString summary);
    // The movie at path is being finished; RecordingFinishedSignal follows.
    void RecordingFinishingSignal(QString path);

private slots:
    void on_pushButton_SelectionPath_clicked();
    void on_btn_start_clicked();
    void on_btn_pause_clicked();
    void on_btn_stop_clicked();
    void updateDisplay();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape: finishes the movie the way closing the dialog does.
    void reject() override;

private:
    void showTime(const QString& text);
    void showMissingFolderMessage();
    void showWarning(const QString& message);
    void showNotice(const QString& message);
    // Stops the clock and the buttons' recording state, keeping the time shown.
    void showStopped();
    // Back to idle, as a freshly opened dialog.
    void resetToIdle();
    // Finishes the running movie, if any, and tells the user what became of it.
    void stopRecording();
    void showFinishing(bool finishing);
    void onMovieFinished();
    void reportFinishedMovie(const UVCRecordStatus& status);
    // Whether the running movie's end came from its camera leaving.
    bool m_bCameraGone = false;
    QString text(const QString& id, const QString& fallback) const;

    std::unique_ptr<Ui::RecordDialog> ui;
    SaveTargets& m_targets;
    std::atomic<bool> m_bRecording{false};
    QTimer* m_pTimer = nullptr;
    MovieFinisher* m_finisher = nullptr;
    QTime m_startTime;
    QString m_strTime;
    QString m_strPause = QStringLiteral("暂停");
    QString m_strContinue = QStringLiteral("继续");
    QString m_strStop = QStringLiteral("停止");
    QString m_strNotice = QStringLiteral("注意");
    QString m_strNoDir = QStringLiteral("此路径不存在");
    QString m_strOk = QStringLiteral("确定");
    QMap<QString, QString> m_texts;  // the language file's, for the messages
    QString m_moviePath;             // of the running or last recording
    QTime m_pauseTime;
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
};
