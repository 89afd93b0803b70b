#include "Capture_Resolution.h"
#include "ui_Capture_Resolution.h"

#include "SaveTargets.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "PanelStyle.h"
#include "ROIDlg.h"
#include "RecordDialog.h"
#include "SaveLocations.h"
#include "SnapshotFiles.h"
#include "TimelapseDialog.h"
#include "Logging.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <cstdint>

Capture_Resolution::Capture_Resolution(SaveTargets& targets, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::Capture_Resolution>()), m_targets(targets),
      m_pROIDlg(std::make_unique<ROIDlg>()), m_pRecordDialog(std::make_unique<RecordDialog>(targets)),
      // A child, so an open series window never keeps the program running on its own.
      m_pTimelapseDialog(std::make_unique<TimelapseDialog>(
          [this] { return takeSnapshot(); }, targets,
          [this] { return m_pRecordDialog->isRecording() || m_pRecordDialog->isFinishingMovie(); }, this))
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyPanelStyle(ui->widget);
    // Regions of interest and video formats are not offered.
    ui->label_Format->hide();
    ui->comboBox_Format->hide();
    ui->pushButton_ROI->hide();
    setLastFrame(QPixmap());
}

Capture_Resolution::~Capture_Resolution() = default;

QWidget* Capture_Resolution::contentWidget() const
{
    return ui->widget;
}

void Capture_Resolution::refreshFromCamera()
{
    // Filling the combos moves their current index; none of that is a user's choice.
    m_bRefreshing = 1;
    ui->comboBox_Preview->clear();
    ui->comboBox_Resolution->clear();
    // Largest first, whatever order the camera lists them in; each entry keeps the
    // camera's index of its size.
    for (const CameraSize& size : sizesLargestFirst()) {
        const QString entry = QString::asprintf("%ld x %ld", long(size.width), long(size.height));
        ui->comboBox_Preview->addItem(entry, size.index);
        ui->comboBox_Resolution->addItem(entry, size.index);
    }
    int current = 0;
    g_pCameraHub->GetResolutionIndex(&current);
    const int row = ui->comboBox_Preview->findData(current);
    ui->comboBox_Preview->setCurrentIndex(row);
    ui->comboBox_Resolution->setCurrentIndex(row);
    emitPreviewSize();
    m_bRefreshing = 0;
}

void Capture_Resolution::on_comboBox_Preview_currentIndexChanged(int index)
{
    if (m_bRefreshing != 0)
        return;
    // The snapshot resolution always follows the preview.
    ui->comboBox_Resolution->setCurrentIndex(index);
    g_pCameraHub->SetResolutionIndex(ui->comboBox_Preview->itemData(index).toInt());
    emitPreviewSize();
}

std::vector<Capture_Resolution::CameraSize> Capture_Resolution::sizesLargestFirst()
{
    int count = 0;
    g_pCameraHub->GetResolutionCount(&count);
    std::vector<CameraSize> sizes;
    for (int i = 0; i < count; ++i) {
        CameraSize size{i, 0, 0};
        g_pCameraHub->GetResolutionByIndex(i, &size.width, &size.height);
        sizes.push_back(size);
    }
    std::stable_sort(sizes.begin(), sizes.end(), [](const CameraSize& a, const CameraSize& b) {
        return int64_t(a.width) * a.height > int64_t(b.width) * b.height;
    });
    return sizes;
}

void Capture_Resolution::emitPreviewSize()
{
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    emit sizeImageSignal(width, height);
}

void Capture_Resolution::setMissingFolderTexts(const QString& title, const QString& text, const QString& button)
{
    m_strNotice = title;
    m_strNoDir = text;
    m_strMessageOk = button;
}

// Saves the frame shown now as IMG + time stamp in the snapshot folder and announces it
// by its bare name, so the main window can add it to the picture strip.
void Capture_Resolution::on_pushButton_Capture_clicked()
{
    if (!readySaveFolder(m_targets.snapDir)) {
        showMissingFolderMessage();
        return;
    }
    const QString name = snapshotName(snapshotTime());
    qCDebug(lcPictures) << "snapshot" << m_targets.snapDir + name;
    if (m_lastFrame.isNull()) {
        emit snapshotWithoutPicture();
        return;
    }
    const PictureWrite result = writeSnapshot(name);
    if (!result.ok()) {
        // The user asked for a picture; keeping quiet would let them believe it exists.
        QMessageBox::warning(this, m_strNotice,
                             m_targets.snapDir + name + snapshotExtension(m_targets.snapFormat) + QLatin1Char('\n') + result.error);
    }
}

PictureWrite Capture_Resolution::takeSnapshot()
{
    if (!readySaveFolder(m_targets.snapDir))
        return {{}, m_strNoDir};
    if (m_lastFrame.isNull())
        return {};
    PictureWrite result = writeSnapshot(snapshotName(snapshotTime()));
    if (result.ok())
        result.name = m_targets.snapDir + result.name + snapshotExtension(m_targets.snapFormat);
    return result;
}

PictureWrite Capture_Resolution::writeSnapshot(const QString& name)
{
    const PictureWrite result = writeNewPicture(m_lastFrame.toImage(), m_targets.snapDir, name, snapshotExtension(m_targets.snapFormat));
    if (result.ok())
        emit loadImageSignal(result.name, 0);
    return result;
}

void Capture_Resolution::setLastFrame(const QPixmap& frame)
{
    m_lastFrame = frame;
    ui->pushButton_Capture->setEnabled(!frame.isNull());
}

void Capture_Resolution::setRecordingAvailable(bool available)
{
    ui->pushButton_Record->setEnabled(available);
}

void Capture_Resolution::on_pushButton_Record_clicked()
{
    m_pRecordDialog->setPathText(m_targets.recordDir);
    m_pRecordDialog->exec();
}

void Capture_Resolution::on_pushButton_Timelapse_clicked()
{
    // Not modal: the live picture stays in view while the series runs.
    m_pTimelapseDialog->show();
    m_pTimelapseDialog->raise();
}

void Capture_Resolution::showMissingFolderMessage()
{
    QMessageBox box(QMessageBox::Information, m_strNotice, m_strNoDir, QMessageBox::NoButton, this);
    box.setWindowIcon(QIcon(QStringLiteral(":/img/img/camera.png")));
    box.setStyleSheet(QStringLiteral("background-color: rgb(238, 238, 236);color: rgb(32, 74, 135);"));
    box.addButton(m_strMessageOk, QMessageBox::YesRole);
    box.addButton(QMessageBox::Ok)->hide();
    box.exec();
}
