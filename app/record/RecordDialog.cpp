/*
 * Records one movie at a time: it picks a free file name, starts the recorder through
 * g_pCameraHub, shows the elapsed time and reports the result. The stop button, a write error, a
 * lost camera, closing and quitting all end in stopRecording, which gives the slow part to
 * MovieFinisher. Its finished signal leads to onMovieFinished and the report. m_bRecording means a
 * movie is running, m_finisher->isRunning() that one is still being completed; the start button is
 * off during both.
 */
#include "RecordDialog.h"

#include "ui_RecordDialog.h"

#include "CameraDeviceInfo.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Logging.h"
#include "MovieFinisher.h"
#include "SaveLocations.h"
#include "SaveTargets.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Two movies started within one second would share a name, and the recorder would replace
// the first: the second gets the smallest free _1, _2, ... suffix instead.
QString freeMoviePath(const QString& folder, const QString& stem)
{
    // With stem.mp4 and stem_1.mp4 present, number reaches 2 and stem_2.mp4 is returned. The
    // folder is joined as it stands, so it must end with a separator.
    for (int number = 0;; ++number) {
        const QString name = number == 0 ? stem : stem + QLatin1Char('_') + QString::number(number);
        const QString path = folder + name + QStringLiteral(".mp4");
        if (!QFileInfo::exists(path))
            return path;
    }
}

// The clock shows whole seconds; two updates a second keep each change from appearing more than
// about half a second late.
constexpr int kClockPeriodMs = 500;
const QString kZeroTime = QStringLiteral("00:00:00");
// WiFi cameras report no rate that a movie could rely on.
constexpr float kWifiMovieFps = 25.0f;

float movieFrameRate()
{
    if (g_pCameraHub->currentType() == CAMERA_WIFI)
        return kWifiMovieFps;
    return g_pCameraHub->GetDisplayFrameRate();
}

} // namespace

RecordDialog::RecordDialog(SaveTargets& targets, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::RecordDialog>()), m_targets(targets), m_pTimer(new QTimer(this)),
      m_finisher(new MovieFinisher(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    connect(m_pTimer, &QTimer::timeout, this, &RecordDialog::updateDisplay);
    connect(m_finisher, &MovieFinisher::finished, this, &RecordDialog::onMovieFinished);
    showTime(kZeroTime);
    ui->btn_pause->hide();
    ui->btn_pause->setEnabled(false);
    ui->btn_stop->setEnabled(false);
    ui->btn_stop->setText(m_strStop);
    ui->btn_pause->setText(m_strPause);
}

// ui is freed before the child objects. A running finisher is then joined in its own destructor,
// which emits no finished(), so no slot reaches the freed widgets.
RecordDialog::~RecordDialog() = default;

bool RecordDialog::isFinishingMovie() const
{
    return m_finisher->isRunning();
}

// Quitting must not cut a movie short, and no message box can show any more.
void RecordDialog::finishMovieBeforeQuit()
{
    // Does nothing when no movie is running, but an earlier one may still be in the finisher,
    // hence the separate check below.
    stopRecording();
    if (!m_finisher->isRunning())
        return;
    // Blocks without emitting finished(), so onMovieFinished and its message boxes are bypassed.
    m_finisher->wait();
    qCInfo(lcRecord) << "movie finished before quitting:" << m_moviePath << m_finisher->status().nFramesTaken
                     << "frames";
}

void RecordDialog::setPathText(const QString& folder)
{
    ui->lineEditRecordPath->setText(folder);
}

void RecordDialog::applyLanguage(const QMap<QString, QString>& texts)
{
    setWindowTitle(texts.value(QStringLiteral("ids_record")));
    ui->btn_start->setText(texts.value(QStringLiteral("ids_starrecord")));
    ui->label_FilePath->setText(texts.value(QStringLiteral("ids_recordfilepath")));
    m_strPause = texts.value(QStringLiteral("ids_pauserecord"));
    m_strContinue = texts.value(QStringLiteral("ids_Continue"));
    m_strStop = texts.value(QStringLiteral("ids_stoprecord"));
    m_strNotice = texts.value(QStringLiteral("ids_notice"));
    m_strNoDir = texts.value(QStringLiteral("ids_nodirexist"));
    m_strOk = texts.value(QStringLiteral("ids_messageok"));
    // Kept whole, because text() looks up the report messages when a movie ends.
    m_texts = texts;
    // Languages change only while the dialog is closed, never paused.
    ui->btn_stop->setText(m_strStop);
    ui->btn_pause->setText(m_strPause);
}

void RecordDialog::on_pushButton_SelectionPath_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, ui->pushButton_SelectionPath->text(), m_targets.recordDir,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // Cancelling gives an empty string and leaves the folder as it was.
    if (folder.isEmpty())
        return;
    // The dialog returns the folder without a closing slash, which freeMoviePath needs.
    const QString text = folder + QLatin1Char('/');
    ui->lineEditRecordPath->setText(text);
    m_targets.recordDir = text;
    qCDebug(lcRecord) << "movie folder" << text;
}

void RecordDialog::on_btn_start_clicked()
{
    if (!readySaveFolder(m_targets.recordDir)) {
        showMissingFolderMessage();
        return;
    }
    // One reading of the clock serves both the file name and the start time, so the two agree.
    const QDateTime now = m_clock();
    const QString path = freeMoviePath(m_targets.recordDir, now.toString(QStringLiteral("yyyyMMddhhmmss")));
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    // A named array, because StartRecord takes a pointer into it that must stay valid during the
    // call.
    QByteArray utf8Path = path.toUtf8();
    // A movie that cannot be written must not look like a running recording.
    if (g_pCameraHub->StartRecord(utf8Path.data(), width, height, movieFrameRate()) != 0) {
        showWarning(path + QLatin1Char('\n') +
                    text(QStringLiteral("ids_rec_startfailed"),
                         QStringLiteral("无法开始录像：文件夹可能不可写入，或者磁盘已满。")));
        return;
    }
    // State and buttons change after the start has succeeded, so a refused start leaves the dialog
    // idle. Overwriting m_moviePath cannot disturb an earlier movie's report, since the start
    // button is off until that movie is finished. A leftover m_bCameraGone would put the wrong
    // cause into this movie's report.
    m_bRecording = true;
    m_bCameraGone = false;
    m_moviePath = path;

    // The field names the folder; the status bar names the file.
    ui->lineEditRecordPath->setText(m_targets.recordDir);
    emit RecordingStateSignal(path, 0);
    // Must be set before updateDisplay, which measures from it and shows 00:00:00 at once.
    m_startTime = now.time();
    updateDisplay();
    m_pTimer->start(kClockPeriodMs);
    ui->btn_start->setEnabled(false);
    ui->btn_pause->setEnabled(true);
    ui->btn_stop->setEnabled(true);
}

// Only the clock pauses; the movie keeps receiving frames.
void RecordDialog::on_btn_pause_clicked()
{
    const QTime now = m_clock().time();
    // The button's text is the state, so the texts for pause and continue have to differ.
    if (ui->btn_pause->text() == m_strPause) {
        m_pauseTime = now;
        ui->btn_pause->setText(m_strContinue);
        m_pTimer->stop();
    } else if (ui->btn_pause->text() == m_strContinue) {
        // Moves the start forward by the length of the pause. Started at 10:00:00, paused at
        // 10:00:20 and continued at 10:01:00, the start becomes 10:00:40 and the clock goes on
        // from 20 seconds.
        m_startTime = m_startTime.addMSecs(m_pauseTime.msecsTo(now));
        ui->btn_pause->setText(m_strPause);
        m_pTimer->start(kClockPeriodMs);
    }
}

void RecordDialog::on_btn_stop_clicked()
{
    // Leaves the final time on display, unlike resetToIdle. The start button this turns on goes
    // off again in stopRecording, until the movie is finished.
    showStopped();
    stopRecording();
}

// Times of day wrap at midnight, and so does the difference, so a recording that
// passes midnight still shows its length. A write error found here ends the
// recording within a clock period.
void RecordDialog::updateDisplay()
{
    // Whole seconds elapsed, as the movie's length is told when it is finished; counting
    // the changes of the clock's second instead ran up to a second ahead.
    const int ms = m_startTime.msecsTo(m_clock().time());
    // From 23:59:50 to 00:00:05 the difference is -86385000 ms; added to midnight it wraps round
    // to 00:00:15.
    showTime(QTime(0, 0).addMSecs(ms).toString(QStringLiteral("hh:mm:ss")));
    if (!m_bRecording)
        return;
    emit RecordingClockSignal(m_strTime);
    UVCRecordStatus status{};
    // A status query that fails is passed over and tried again at the next tick. On a write error
    // showStopped also stops the timer, so the error is handled once.
    if (g_pCameraHub->GetRecordStatus(&status) == 0 && status.nWriteFailed) {
        showStopped();
        stopRecording();
    }
}

void RecordDialog::cameraGone()
{
    if (!m_bRecording)
        return;
    // Read later by reportFinishedMovie, so it has to be set before the finisher is started.
    // Further calls return above, as m_bRecording is false by then.
    m_bCameraGone = true;
    showStopped();
    stopRecording();
}

void RecordDialog::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent calls reject() on a visible dialog, so both steps run twice when the
    // window is closed. The second pass finds m_bRecording false and starts nothing.
    resetToIdle();
    stopRecording();
    QDialog::closeEvent(event);
}

void RecordDialog::reject()
{
    resetToIdle();
    stopRecording();
    QDialog::reject();
}

void RecordDialog::showStopped()
{
    // Asks the finisher because this also runs while a movie is being completed, as when the
    // dialog is closed after a stop; a new recording must not start then.
    ui->btn_start->setEnabled(!m_finisher->isRunning());
    ui->btn_pause->setEnabled(false);
    ui->btn_pause->setText(m_strPause);
    ui->btn_stop->setEnabled(false);
    m_pTimer->stop();
}

void RecordDialog::resetToIdle()
{
    showStopped();
    showTime(kZeroTime);
    ui->btn_stop->setText(m_strStop);
}

void RecordDialog::showTime(const QString& text)
{
    // Kept as well as displayed, since RecordingClockSignal passes the same text on.
    m_strTime = text;
    ui->lcd_play->display(text);
}

// Finishing a long movie takes seconds; the window stays live meanwhile.
void RecordDialog::stopRecording()
{
    if (!m_bRecording)
        return;
    // Cleared first, so that any other way of ending finds nothing left to stop.
    m_bRecording = false;
    // An empty text tells listeners that no clock is running any more.
    emit RecordingClockSignal(QString());
    // The recorder itself is stopped on the finisher's thread, so this function returns before the
    // file is complete.
    m_finisher->start();
    showFinishing(true);
    emit RecordingFinishingSignal(m_moviePath);
}

void RecordDialog::showFinishing(bool finishing)
{
    const QString name = QFileInfo(m_moviePath).fileName();
    ui->label_Finishing->setText(
        finishing ? text(QStringLiteral("ids_rec_finishing"), QStringLiteral("正在完成录像：%1")).arg(name) : QString());
    ui->label_Finishing->setVisible(finishing);
    ui->btn_start->setEnabled(!finishing);
}

void RecordDialog::onMovieFinished()
{
    // Turns the start button on before the report, whose warning box may block until the user
    // closes it.
    showFinishing(false);
    reportFinishedMovie(m_finisher->status());
}

void RecordDialog::reportFinishedMovie(const UVCRecordStatus& status)
{
    const QString frames = QString::number(status.nFramesTaken);
    // A duration of 75400 ms reads 00:01:15; the part below a second is dropped.
    const QString length = QTime(0, 0).addMSecs(int(status.nDurationMs)).toString(QStringLiteral("hh:mm:ss"));
    // No frame means no movie to describe, so the reason replaces the summary. A write error is
    // told apart from a camera that sent nothing.
    if (status.nFramesTaken == 0) {
        const QString reason =
            status.nWriteFailed
                ? text(QStringLiteral("ids_rec_nothingkept"),
                       QStringLiteral("写入录像失败（磁盘可能已满），没有保存任何一帧，空文件已删除。"))
                : text(QStringLiteral("ids_rec_noframes"),
                       QStringLiteral("相机没有送来任何画面，因此没有生成录像，空文件已删除。"));
        emit RecordingFinishedSignal(m_moviePath + QStringLiteral(": ") + reason);
        showWarning(m_moviePath + QLatin1Char('\n') + reason);
        return;
    }
    // The three values go in with one call, so a "%2" inside the path is not taken for a
    // placeholder.
    QString summary = text(QStringLiteral("ids_rec_saved"), QStringLiteral("%1：%2 帧，%3"))
                          .arg(m_moviePath, frames, length);
    if (status.nFramesDropped > 0)
        summary += QStringLiteral("; ") +
                   text(QStringLiteral("ids_rec_dropped"), QStringLiteral("%1 帧因编码跟不上而丢弃"))
                       .arg(status.nFramesDropped);
    // The whole summary, dropped frames included, becomes the %1 of the camera message.
    if (m_bCameraGone)
        summary = text(QStringLiteral("ids_rec_cameragone"),
                       QStringLiteral("相机已拔出，录像已停止。%1"))
                      .arg(summary);
    emit RecordingFinishedSignal(summary);
    // At most one box appears, and a lost camera takes precedence over a write error. A movie that
    // ended normally is reported by the signal alone.
    if (m_bCameraGone)
        showNotice(summary);
    else if (status.nWriteFailed)
        showWarning(m_moviePath + QLatin1Char('\n') +
                    text(QStringLiteral("ids_rec_writefailed"),
                         QStringLiteral("写入录像失败（磁盘可能已满），录像已停止。此文件保留了 %1 的录像（%2 帧）。"))
                        .arg(length, frames));
}

QString RecordDialog::text(const QString& id, const QString& fallback) const
{
    // A missing translation and an empty one both lead to the built-in text.
    const QString value = m_texts.value(id);
    return value.isEmpty() ? fallback : value;
}

void RecordDialog::showMissingFolderMessage()
{
    QMessageBox box(QMessageBox::Information, m_strNotice, m_strNoDir, QMessageBox::NoButton, this,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setWindowIcon(QIcon(QStringLiteral(":/img/img/camera.png")));
    box.setStyleSheet(QStringLiteral("background-color: rgb(238, 238, 236);color: rgb(32, 74, 135);"));
    box.addButton(m_strOk, QMessageBox::YesRole);
    box.addButton(QMessageBox::Ok)->hide();
    box.exec();
}

void RecordDialog::showWarning(const QString& message)
{
    QMessageBox::warning(this, m_strNotice, message);
}

// Not waited for: the window goes on showing why the camera stopped.
void RecordDialog::showNotice(const QString& message)
{
    // open() returns at once, so the box lives on the heap and WA_DeleteOnClose frees it; the
    // dialog as parent frees it if it goes first.
    auto* box = new QMessageBox(QMessageBox::Warning, m_strNotice, message, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("messageBox_RecordingEnded"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
