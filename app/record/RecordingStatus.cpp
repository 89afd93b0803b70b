/*
 * Turns a recording's signals into status bar text and runs the repair of unfinished movies on a
 * second thread. The Recording...Slot methods write straight into the message label or the
 * indicator, while a timer turns the age of the last frameShown() into recordingAvailable. The
 * repair thread fills m_repairedMovies without a lock; showRepairedMovies reads the list after the
 * thread's finished signal, so the two never touch it at once.
 */
#include "RecordingStatus.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "LanguageTexts.h"

#include <QDir>
#include <QLabel>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcRecording, "korvex.recording")

// Without a frame for this long the camera counts as not delivering.
constexpr int kLiveFrameTimeoutMs = 1500;
// Checked twice a second, so Record is withdrawn roughly 1.5 to 2 seconds after the last frame.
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
        // Movies that needed nothing are left out, so an empty list means there is nothing to
        // report.
        if (result != UVCRecordRepair_NotNeeded)
            results.append({path, result});
    }
    return results;
}

} // namespace

RecordingStatus::RecordingStatus(QLabel& message, const LanguageTexts& texts, QObject* parent)
    : QObject(parent), m_message(message), m_texts(texts)
{
    setObjectName(QStringLiteral("feature_RecordingStatus"));
    // Made without a parent and not deleted here: whoever places it in a window becomes its owner.
    m_pIndicator = new QLabel;
    m_pIndicator->setObjectName(QStringLiteral("label_Recording"));
    m_pIndicator->setStyleSheet(QStringLiteral("color: rgb(204, 0, 0); font-weight: bold;"));
    // An explicit hide keeps it hidden when the window around it is shown.
    m_pIndicator->hide();

    auto* liveWatch = new QTimer(this);
    connect(liveWatch, &QTimer::timeout, this, &RecordingStatus::updateAvailability);
    liveWatch->start(kLiveWatchPeriodMs);
}

RecordingStatus::~RecordingStatus()
{
    // The thread is a child of this object, and destroying a QThread that still runs aborts the
    // program, so the wait comes before the base class deletes its children.
    if (m_pRepairThread)
        m_pRepairThread->wait();
}

void RecordingStatus::RecordingStateSlot(QString filename, int)
{
    m_message.setText(filename);
}

void RecordingStatus::RecordingClockSlot(QString elapsed)
{
    m_pIndicator->setVisible(!elapsed.isEmpty());
    m_pIndicator->setText(QStringLiteral("\u25CF ") +
                          m_texts.textOr("ids_rec_indicator", QStringLiteral("录像中 %1")).arg(elapsed));
}

void RecordingStatus::RecordingFinishingSlot(QString path)
{
    m_message.setText(m_texts.textOr("ids_rec_finishing", QStringLiteral("正在完成录像：%1")).arg(path));
}

void RecordingStatus::RecordingFinishedSlot(QString summary)
{
    m_message.setText(summary);
}

void RecordingStatus::frameShown()
{
    m_lastFrameShown.start();
}

void RecordingStatus::updateAvailability()
{
    // The timer is invalid until the first frame, so Record starts out unavailable. A frame 1400
    // ms old still counts as live, one 1500 ms old does not.
    emit recordingAvailable(m_lastFrameShown.isValid() && m_lastFrameShown.elapsed() < kLiveFrameTimeoutMs);
}

// Reading and rewriting movies is disk work: it runs beside the event loop.
void RecordingStatus::repairUnfinishedMovies(const QString& folder)
{
    m_pRepairThread = QThread::create([this, folder] { m_repairedMovies = repairMoviesIn(folder); });
    m_pRepairThread->setParent(this);
    // Connected before the start, so a quick repair can't finish unnoticed; the signal is queued
    // to this object's thread, where labels may be touched.
    connect(m_pRepairThread, &QThread::finished, this, &RecordingStatus::showRepairedMovies);
    m_pRepairThread->start();
}

void RecordingStatus::showRepairedMovies()
{
    QStringList lines;
    for (const auto& movie : m_repairedMovies) {
        QString text;
        // A result other than these two is reported as a failed repair.
        if (movie.second == UVCRecordRepair_Repaired)
            text = m_texts.textOr("ids_rec_repaired", QStringLiteral("已修复未完成的录像：%1"));
        else if (movie.second == UVCRecordRepair_RemovedEmpty)
            text = m_texts.textOr("ids_rec_removedempty", QStringLiteral("已删除没有画面的未完成录像：%1"));
        else
            text = m_texts.textOr("ids_rec_repairfailed", QStringLiteral("无法修复未完成的录像：%1"));
        lines.append(text.arg(movie.first));
    }
    // With nothing repaired, the status bar keeps the message it has.
    if (lines.isEmpty())
        return;
    qCInfo(lcRecording).noquote() << lines.join(QStringLiteral("; "));
    m_message.setText(lines.join(QStringLiteral("; ")));
}
