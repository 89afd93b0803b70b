/*
 * Runs a TimelapseSeries from a dialog: Start locks the settings and starts the series, and
 * progress is redrawn by a timer and after every shot. Stop and a closed camera merely ask the
 * series to stop. The tidying up hangs on its stopped signal, where onSeriesStopped unlocks the
 * settings, reports a write failure and, if wanted, has the pictures made into a movie.
 */
#include "TimelapseDialog.h"
#include "ui_TimelapseDialog.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "SaveLocations.h"
#include "SaveTargets.h"
#include "SnapshotFiles.h"
#include "TimelapseMovie.h"

#include <QApplication>
#include <QMessageBox>
#include <QTime>

namespace {

constexpr int kProgressPeriodMs = 250;
// Indexed by the unit box, so the order must stay seconds, minutes, hours, as in applyLanguage.
constexpr qint64 kUnitMs[] = {1000, 60 * 1000, 60 * 60 * 1000};

QString countdown(qint64 ms)
{
    // Rounded up, so 1 ms left still reads 0:00:01 and zero appears only when the time is up.
    // 3661000 ms reads 1:01:01.
    const qint64 seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// The targets are kept by reference and read when a series ends, so they must outlive the dialog.
TimelapseDialog::TimelapseDialog(TimelapseSeries::Shot shot, const SaveTargets& targets, RecorderBusy recorderBusy,
                                 QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TimelapseDialog>()), m_series(std::move(shot)), m_targets(targets),
      m_recorderBusy(std::move(recorderBusy))
{
    ui->setupUi(this);
    m_progressTimer.setInterval(kProgressPeriodMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &TimelapseDialog::showProgress);
    connect(&m_series, &TimelapseSeries::shotTaken, this, &TimelapseDialog::showProgress);
    connect(&m_series, &TimelapseSeries::stopped, this, &TimelapseDialog::onSeriesStopped);
    showProgress();
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the full type
// to delete it.
TimelapseDialog::~TimelapseDialog() = default;

void TimelapseDialog::applyLanguage(const QMap<QString, QString>& texts)
{
    // An id missing from the map yields an empty text, which also replaces the defaults set in the
    // header.
    const auto text = [&texts](const char* id) { return texts.value(QLatin1String(id)); };
    setWindowTitle(text("ids_timelapse"));
    ui->label_Interval->setText(text("ids_timelapse_interval"));
    ui->comboBox_IntervalUnit->setItemText(0, text("ids_timelapse_seconds"));
    ui->comboBox_IntervalUnit->setItemText(1, text("ids_timelapse_minutes"));
    ui->comboBox_IntervalUnit->setItemText(2, text("ids_timelapse_hours"));
    ui->label_Count->setText(text("ids_timelapse_count"));
    // Qt shows this text instead of the number while the box stands at its minimum.
    ui->spinBox_Count->setSpecialValueText(text("ids_timelapse_unlimited"));
    ui->checkBox_Movie->setText(text("ids_timelapse_movie"));
    ui->pushButton_Start->setText(text("ids_timelapse_start"));
    ui->pushButton_Stop->setText(text("ids_timelapse_stop"));
    // This text and the next one need a %1, which showProgress fills in.
    m_strTaken = text("ids_timelapse_taken");
    m_strNext = text("ids_timelapse_next");
    m_strNotice = text("ids_notice");
    m_strWriteFailed = text("ids_timelapse_writefailed");
    m_strMovieFailed = text("ids_timelapse_moviefailed");
    m_strRecorderBusy = text("ids_timelapse_recorderbusy");
    showProgress();
}

void TimelapseDialog::cameraClosed()
{
    m_series.stop(TimelapseSeries::CameraClosed);
}

void TimelapseDialog::on_pushButton_Start_clicked()
{
    m_strLastMovie.clear();
    // Locked before the start: should the series stop within start(), onSeriesStopped unlocks the
    // settings and nothing locks them again.
    setRunning(true);
    m_series.start(intervalMs(), ui->spinBox_Count->value());
}

void TimelapseDialog::on_pushButton_Stop_clicked()
{
    m_series.stop(TimelapseSeries::Requested);
}

void TimelapseDialog::onSeriesStopped(int reason, const QString& error)
{
    setRunning(false);
    showProgress();
    if (reason == TimelapseSeries::WriteFailed)
        warn(m_strWriteFailed + QLatin1Char('\n') + m_targets.snapDir + QLatin1Char('\n') + error);
    // The reason does not matter here: a series ended by a failed write or a closed camera still
    // becomes a movie if it has at least one picture.
    if (ui->checkBox_Movie->isChecked() && m_series.shotsTaken() > 0)
        makeMovie();
}

void TimelapseDialog::showProgress()
{
    ui->label_Taken->setText(m_strTaken.arg(m_series.shotsTaken()));
    const QString next = m_series.isRunning() ? countdown(m_series.msecsToNextShot()) : QStringLiteral("-");
    ui->label_Next->setText(m_strNext.arg(next));
}

qint64 TimelapseDialog::intervalMs() const
{
    // A box without a selection reports -1, which counts as seconds.
    const int unit = qBound(0, ui->comboBox_IntervalUnit->currentIndex(), 2);
    // The table's 64-bit type carries the product: 5 minutes are 300000 ms, but 1000 hours would
    // overflow 32 bits.
    return ui->spinBox_Interval->value() * kUnitMs[unit];
}

void TimelapseDialog::setRunning(bool running)
{
    const QList<QWidget*> settings = {ui->spinBox_Interval, ui->comboBox_IntervalUnit, ui->spinBox_Count,
                                      ui->checkBox_Movie, ui->spinBox_MovieFps, ui->pushButton_Start};
    for (QWidget* setting : settings)
        setting->setEnabled(!running);
    ui->pushButton_Stop->setEnabled(running);
    if (running)
        m_progressTimer.start();
    else
        m_progressTimer.stop();
}

void TimelapseDialog::makeMovie()
{
    // The recorder is shared with the recording dialog and cannot serve both at once.
    if (m_recorderBusy()) {
        warn(m_strRecorderBusy);
        return;
    }
    // A chosen folder that has gone is not made again; the recorder then says why it failed.
    readySaveFolder(m_targets.recordDir);
    // The name is appended directly, so recordDir has to end with a separator.
    const QString path = m_targets.recordDir + snapshotTime().toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".mp4");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = assembleTimelapseMovie(m_series.pictures(), path, ui->spinBox_MovieFps->value(), *g_pCameraHub);
    // Restored before any warning, so the message box does not appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        warn(m_strMovieFailed + QLatin1Char('\n') + error);
        return;
    }
    // Set on success alone; Start has cleared it, so after a failure it stays empty.
    m_strLastMovie = path;
}

void TimelapseDialog::warn(const QString& text)
{
    QMessageBox::warning(this, m_strNotice, text);
}
