#include "RecordDialog.h"
#include "ui_RecordDialog.h"

#include "AppGlobals.h"
#include "CameraDeviceInfo.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Logging.h"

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
    for (int number = 0;; ++number) {
        const QString name = number == 0 ? stem : stem + QLatin1Char('_') + QString::number(number);
        const QString path = folder + name + QStringLiteral(".mp4");
        if (!QFileInfo::exists(path))
            return path;
    }
}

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

RecordDialog::RecordDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::RecordDialog>()), m_pTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    connect(m_pTimer, &QTimer::timeout, this, &RecordDialog::updateDisplay);
    showTime(kZeroTime);
    ui->btn_pause->hide();
    ui->btn_pause->setEnabled(false);
    ui->btn_stop->setEnabled(false);
    ui->btn_stop->setText(m_strStop);
    ui->btn_pause->setText(m_strPause);
}

RecordDialog::~RecordDialog() = default;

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
    // Languages change only while the dialog is closed, never paused.
    ui->btn_stop->setText(m_strStop);
    ui->btn_pause->setText(m_strPause);
}

void RecordDialog::on_pushButton_SelectionPath_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, ui->pushButton_SelectionPath->text(), g_recordDir,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    const QString text = folder + QLatin1Char('/');
    ui->lineEditRecordPath->setText(text);
    g_recordDir = text;
    qCDebug(lcRecord) << "movie folder" << text;
}

void RecordDialog::on_btn_start_clicked()
{
    if (!QFileInfo(g_recordDir).isDir()) {
        showMissingFolderMessage();
        return;
    }
    const QDateTime now = m_clock();
    const QString path = freeMoviePath(g_recordDir, now.toString(QStringLiteral("yyyyMMddhhmmss")));
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    QByteArray utf8Path = path.toUtf8();
    // A movie that cannot be written must not look like a running recording.
    if (g_pCameraHub->StartRecord(utf8Path.data(), width, height, movieFrameRate()) != 0) {
        showFailedStartMessage(path);
        return;
    }
    g_bRecording = true;

    ui->lineEditRecordPath->setText(path);
    emit RecordingStateSignal(path, 0);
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
    if (ui->btn_pause->text() == m_strPause) {
        m_pauseTime = now;
        ui->btn_pause->setText(m_strContinue);
        m_pTimer->stop();
    } else if (ui->btn_pause->text() == m_strContinue) {
        m_startTime = m_startTime.addSecs(m_pauseTime.secsTo(now));
        ui->btn_pause->setText(m_strPause);
        m_pTimer->start(kClockPeriodMs);
    }
}

void RecordDialog::on_btn_stop_clicked()
{
    ui->btn_start->setEnabled(true);
    ui->btn_pause->setEnabled(false);
    ui->btn_pause->setText(m_strPause);
    ui->btn_stop->setEnabled(false);
    m_pTimer->stop();
    stopRecording();
}

// Times of day wrap at midnight, and so does the difference, so a recording that
// passes midnight still shows its length.
void RecordDialog::updateDisplay()
{
    const int seconds = m_startTime.secsTo(m_clock().time());
    showTime(QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss")));
}

void RecordDialog::closeEvent(QCloseEvent* event)
{
    m_pTimer->stop();
    showTime(kZeroTime);
    ui->btn_start->setEnabled(true);
    ui->btn_pause->setEnabled(false);
    ui->btn_stop->setEnabled(false);
    ui->btn_stop->setText(m_strStop);
    ui->btn_pause->setText(m_strPause);
    stopRecording();
    QDialog::closeEvent(event);
}

void RecordDialog::showTime(const QString& text)
{
    m_strTime = text;
    ui->lcd_play->display(text);
}

void RecordDialog::stopRecording()
{
    if (!g_bRecording)
        return;
    const int result = g_pCameraHub->StopRecord();
    g_bRecording = false;
    if (result != 0)
        showWriteErrorMessage(ui->lineEditRecordPath->text());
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

void RecordDialog::showFailedStartMessage(const QString& path)
{
    QMessageBox::warning(this, m_strNotice,
                         path + QLatin1Char('\n') +
                             tr("The movie could not be started: the folder may not be writable, "
                                "or the disk may be full."));
}

void RecordDialog::showWriteErrorMessage(const QString& path)
{
    QMessageBox::warning(this, m_strNotice,
                         path + QLatin1Char('\n') +
                             tr("Writing the movie failed, so the recording ended early (the disk may be "
                                "full). The frames recorded before the failure are kept."));
}
