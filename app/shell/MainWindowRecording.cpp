// The recording flow's traces in the main window: the file in the status bar, the
// recording indicator, the record button, and movies a crash left unfinished.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AppGlobals.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "RecordDialog.h"

#include <QDir>
#include <QLabel>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcRecording, "korvex.recording")

// Without a frame for this long the camera counts as not delivering.
constexpr int kLiveFrameTimeoutMs = 1500;
constexpr int kLiveWatchPeriodMs = 500;

// What became of each unfinished movie in folder, one entry each.
QList<QPair<QString, int>> repairMoviesIn(const QString& folder)
{
    QList<QPair<QString, int>> results;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.mp4")}, QDir::Files)) {
        const QString path = dir.filePath(name);
        QByteArray utf8 = path.toUtf8();
        const int result = g_pCameraHub->RepairRecordFile(utf8.data());
        if (result != UVCRecordRepair_NotNeeded)
            results.append({path, result});
    }
    return results;
}

} // namespace

void MainWindow::RecordingStateSlot(QString filename, int)
{
    m_pMessage->setText(filename);
}

void MainWindow::RecordingClockSlot(QString elapsed)
{
    m_pRecordingIndicator->setVisible(!elapsed.isEmpty());
    m_pRecordingIndicator->setText(
        QStringLiteral("\u25CF ") + langTextOr("ids_rec_indicator", QStringLiteral("录像中 %1")).arg(elapsed));
}

void MainWindow::RecordingFinishingSlot(QString path)
{
    m_pMessage->setText(langTextOr("ids_rec_finishing", QStringLiteral("正在完成录像：%1")).arg(path));
}

void MainWindow::RecordingFinishedSlot(QString summary)
{
    m_pMessage->setText(summary);
}

void MainWindow::setUpRecording()
{
    m_pRecordingIndicator = new QLabel(this);
    m_pRecordingIndicator->setObjectName(QStringLiteral("label_Recording"));
    m_pRecordingIndicator->setStyleSheet(QStringLiteral("color: rgb(204, 0, 0); font-weight: bold;"));
    m_pRecordingIndicator->hide();
    ui->statusBar->addWidget(m_pRecordingIndicator);
    RecordDialog* dialog = m_pCapture_Resolution->recordDialog();
    connect(dialog, &RecordDialog::RecordingClockSignal, this, &MainWindow::RecordingClockSlot);
    connect(dialog, &RecordDialog::RecordingFinishingSignal, this, &MainWindow::RecordingFinishingSlot);
    connect(dialog, &RecordDialog::RecordingFinishedSignal, this, &MainWindow::RecordingFinishedSlot);

    auto* liveWatch = new QTimer(this);
    connect(liveWatch, &QTimer::timeout, this, &MainWindow::updateRecordAvailability);
    liveWatch->start(kLiveWatchPeriodMs);
    updateRecordAvailability();
    repairUnfinishedMovies();
}

// A movie needs frames: without live ones, Record would only make an empty file.
void MainWindow::updateRecordAvailability()
{
    const bool live = m_lastFrameShown.isValid() && m_lastFrameShown.elapsed() < kLiveFrameTimeoutMs;
    m_pCapture_Resolution->setRecordingAvailable(live);
}

// Reading and rewriting movies is disk work: it runs beside the event loop.
void MainWindow::repairUnfinishedMovies()
{
    const QString folder = g_recordDir;
    m_pRepairThread = QThread::create([this, folder] { m_repairedMovies = repairMoviesIn(folder); });
    m_pRepairThread->setParent(this);
    connect(m_pRepairThread, &QThread::finished, this, &MainWindow::showRepairedMovies);
    m_pRepairThread->start();
}

void MainWindow::showRepairedMovies()
{
    QStringList lines;
    for (const auto& movie : m_repairedMovies) {
        QString text;
        if (movie.second == UVCRecordRepair_Repaired)
            text = langTextOr("ids_rec_repaired", QStringLiteral("已修复未完成的录像：%1"));
        else if (movie.second == UVCRecordRepair_RemovedEmpty)
            text = langTextOr("ids_rec_removedempty", QStringLiteral("已删除没有画面的未完成录像：%1"));
        else
            text = langTextOr("ids_rec_repairfailed", QStringLiteral("无法修复未完成的录像：%1"));
        lines.append(text.arg(movie.first));
    }
    if (lines.isEmpty())
        return;
    qCInfo(lcRecording).noquote() << lines.join(QStringLiteral("; "));
    m_pMessage->setText(lines.join(QStringLiteral("; ")));
}
