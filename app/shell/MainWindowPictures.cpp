// Pictures: opening them in tabs, the strip of snapshots, and saving a tab's picture with
// its shapes drawn in.
#include "MainWindow.h"
#include "ui_MainWindow.h"
#include "LiveView.h"
#include "ViewTabs.h"

#include "CameraGlobals.h"
#include "CalibrationController.h"
#include "GVLWidget.h"
#include "SettingDialog.h"
#include "PictureReading.h"
#include "PictureScale.h"
#include "ShapeExport.h"
#include "SnapshotFiles.h"
#include "Logging.h"

#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace {

// The order matters: on_actionSave_triggered uses the dialog's snapFormat() as an index into this
// list. Each entry holds a single pattern, because withFilterSuffix takes everything between "(*"
// and the closing bracket as the suffix.
const QStringList kSaveFilters = {QStringLiteral("BMP(*.bmp)"), QStringLiteral("PNG(*.png)"),
                                  QStringLiteral("JPG(*.jpg)"), QStringLiteral("TIFF(*.tif)")};
constexpr int kThumbnailSide = 100;
const QSize kStripItemSize(100, 120);

// A name typed without a suffix gets the one of the chosen filter, "PNG(*.png)" giving ".png".
QString withFilterSuffix(const QString& fileName, const QString& filter)
{
    const int star = filter.indexOf(QLatin1String("(*."));
    // Whatever suffix was typed wins over the filter: "cells.tif" stays as it is under the PNG
    // filter. A filter of another shape, such as an empty one, adds nothing.
    if (!QFileInfo(fileName).suffix().isEmpty() || star < 0 || !filter.endsWith(QLatin1Char(')')))
        return fileName;
    // For "PNG(*.png)" the bracket is at 3 and the size is 10, so this takes 10 - 3 - 3 = 4
    // characters from position 5: ".png".
    return fileName + filter.mid(star + 2, filter.size() - star - 3);
}

// Painting needs a format QPainter draws on; opened pictures may be indexed or grey.
QImage paintable(const QImage& picture)
{
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
}

} // namespace

void MainWindow::setFileDialogs(PictureFileDialogs dialogs)
{
    m_fileDialogs = std::move(dialogs);
}

// Returns an empty string when the tab was opened and also when the path is open already;
// otherwise the text to show the user. It shows no message itself, so the caller decides how to
// report a refusal.
QString MainWindow::openImageTab(const QString& path, const QString& name)
{
    if (m_pViews->isOpen(path))
        return {};
    // The limit is taken from the settings on each call, so a changed limit holds for the next
    // picture opened.
    const PictureRead read = readPictureWithin(path, PictureLimit::fromSettings());
    if (read.outcome != PictureRead::Outcome::Read)
        return pictureRefusal(read);
    const QImage& picture = read.picture;
    auto* overlay = new GVLWidget;
    m_pViews->prepare(overlay, false);
    overlay->SetPictureScale(pictureScaleOfTexts(picture));
    // The view gets the picture's own width and height, so the picture starts out unscaled.
    overlay->setFixedSize(picture.size());
    overlay->setPixmap(QPixmap::fromImage(picture));

    m_pViews->addView(overlay, path, QIcon(QStringLiteral(":/img/img/icon/browsing.png")), name);
    return {};
}

// Only TooLarge gets a text with numbers; every other outcome that is not Read shares the general
// "not readable" text.
QString MainWindow::pictureRefusal(const PictureRead& read) const
{
    if (read.outcome != PictureRead::Outcome::TooLarge)
        return m_texts.textOr("ids_picturenotread", QStringLiteral("该文件不是可读取的图片。"));
    const PictureLimit limit = PictureLimit::fromSettings();
    // A translation has to keep %1 to %4, which are filled in this order: width, height, longest
    // side, megapixels.
    return m_texts.textOr("ids_picturetoolarge", QStringLiteral("图片太大（%1 × %2 像素），无法打开；上限为每边 %3 像素、共 %4 百万像素。"))
        .arg(read.size.width())
        .arg(read.size.height())
        .arg(limit.maxSide)
        .arg(limit.maxMegapixels);
}

void MainWindow::on_actionFile_triggered()
{
    const QStringList paths = m_fileDialogs.chooseFilesToOpen(this, m_strOpenImage, m_saveTargets.snapDir,
                                                              tr("Images (*.png *.bmp *.jpg *.tif *.tiff)"));
    // A refused file gets its own warning, and the loop then goes on with the remaining ones.
    for (const QString& path : paths) {
        const QString refusal = openImageTab(path, QFileInfo(path).fileName());
        if (refusal.isEmpty()) {
            m_pMessage->setText(path);
            continue;
        }
        m_pMessage->setText(m_texts.textOr("ids_nothingopened", QStringLiteral("未打开任何图片")));
        QMessageBox::warning(this, m_strNotice, path + QLatin1Char('\n') + refusal);
    }
    update();
}

void MainWindow::on_listWidget_PictureBrowsing_itemDoubleClicked(QListWidgetItem* item)
{
    const int row = ui->listWidget_PictureBrowsing->row(item);
    // m_snapDirs runs parallel to the strip: entry n is the folder of row n. An item that is not
    // in the list gives row -1.
    if (row < 0 || row >= m_snapDirs.size())
        return;
    // The folder is the one noted when the snapshot was added, so older entries still open after
    // the save folder has been changed.
    openImageTab(m_snapDirs[row] + item->text(), item->text());
}

void MainWindow::showPictureStrip(bool shown)
{
    ui->listWidget_PictureBrowsing->setVisible(shown);
    // The strip button is checkable; it shows whether the strip is out.
    ui->pushButton_PictureBrowsing->setChecked(shown);
}

void MainWindow::on_pushButton_PictureBrowsing_clicked()
{
    // isHidden() asks about the strip's own flag; isVisible() would also be false whenever a
    // parent is not showing.
    showPictureStrip(ui->listWidget_PictureBrowsing->isHidden());
}

void MainWindow::on_listWidget_PictureBrowsing_customContextMenuRequested(QPoint)
{
    QMenu menu;
    menu.addAction(ui->actDelOne);
    menu.addAction(ui->actDelALL);
    // The signal's position is relative to the widget, but exec() wants global coordinates, so the
    // cursor is asked instead.
    menu.exec(QCursor::pos());
}

bool MainWindow::confirmPictureDeletion(const QString& question) const
{
    // No parent: the box stands on its own, like the program's other confirmations.
    QMessageBox box(QMessageBox::NoIcon, m_texts.text(QStringLiteral("ids_delete")), question,
                    QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Removes the entry from the strip only; the snapshot file stays on disk.
void MainWindow::deleteCurrentPicture()
{
    const int row = ui->listWidget_PictureBrowsing->currentRow();
    if (row < 0 || !confirmPictureDeletion(m_texts.text(QStringLiteral("ids_suredelete"))))
        return;
    // The folder has to go together with the row, or every later row would be paired with its
    // neighbour's folder.
    if (row < m_snapDirs.size())
        m_snapDirs.removeAt(row);
    // takeItem() hands the item over to the caller, so it must be deleted here.
    delete ui->listWidget_PictureBrowsing->takeItem(row);
}

void MainWindow::deleteAllPictures()
{
    // The count is tested first, so an empty strip raises no question.
    if (ui->listWidget_PictureBrowsing->count() == 0 ||
        !confirmPictureDeletion(m_texts.text(QStringLiteral("ids_suredeleteall"))))
        return;
    ui->listWidget_PictureBrowsing->clear();
    m_snapDirs.clear();
}

// Qt connects the on_object_signal slots by name, so renaming the button or this method would
// silently cut the connection.
void MainWindow::on_btnDelItem_clicked()
{
    deleteCurrentPicture();
}

void MainWindow::on_actDelOne_triggered()
{
    deleteCurrentPicture();
}

void MainWindow::on_btnDelAllItems_clicked()
{
    deleteAllPictures();
}

void MainWindow::on_actDelALL_triggered()
{
    deleteAllPictures();
}

// Takes the name without its extension and adds the one of the current snapshot format. The path
// is shown in the status bar even if the picture can't be read, but then no strip entry is made.
void MainWindow::loadImage(QString strSnapName, int)
{
    strSnapName += snapshotExtension(m_saveTargets.snapFormat);
    // Folder and name are joined with nothing between them, so snapDir has to end in a separator.
    const QString path = m_saveTargets.snapDir + strSnapName;
    const QPixmap picture = QPixmap::fromImage(readPicture(path));
    m_pMessage->setText(path);
    // The strip comes out by itself for the first snapshot only; after that it stays as the user
    // left it.
    if (m_bFirstSnap)
        showPictureStrip(true);
    m_bFirstSnap = false;
    if (picture.isNull())
        return;
    // The longer side becomes 100 and the other follows: 1920 × 1080 gives 100 × 56.
    const QPixmap thumbnail =
        picture.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    auto* item = new QListWidgetItem(QIcon(thumbnail), strSnapName);
    item->setToolTip(strSnapName);
    item->setSizeHint(kStripItemSize);
    ui->listWidget_PictureBrowsing->addItem(item);
    // Added in step with addItem(), so both keep the same index; sorting the list would break the
    // pairing.
    m_snapDirs << m_saveTargets.snapDir;
}

void MainWindow::on_actionSave_triggered()
{
    // With no device counted, the first tab has nothing to save.
    if (ui->tabWidget_View->currentIndex() == 0 && g_devCount < 1)
        return;
    // value() gives an empty string for an index outside the list instead of failing.
    QString filter = kSaveFilters.value(m_pSettingDialog->snapFormat());
    qCDebug(lcPictures) << "save filter" << filter;
    // The proposed name has no suffix; withFilterSuffix adds one after the dialog, according to
    // the filter that comes back through the pointer.
    const QString proposed = m_saveTargets.snapDir + snapshotTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString fileName = m_fileDialogs.chooseFileToSave(this, m_strSaveAs, proposed,
                                                            kSaveFilters.join(QStringLiteral(";;")), &filter);
    if (fileName.isEmpty())
        return;
    // The question about the guides comes only after a file name was chosen, so a cancelled dialog
    // ends without it.
    writeViewPicture(withFilterSuffix(fileName, filter), savedPictureDecorations().askDrawGuides());
}

// A live view is saved from the latest frame rather than from the pixmap its widget holds.
QImage MainWindow::currentPicture(const GVLWidget& overlay) const
{
    return overlay.m_bLive ? m_pLiveView->latestFrame() : overlay.pixmap(Qt::ReturnByValue).toImage();
}

// Saves without asking anything: no guides are drawn and the name is used exactly as given.
void MainWindow::saveImage(int, QString fileName)
{
    writeViewPicture(fileName, false);
}

// Both ways of saving end here. A tab without an overlay writes nothing; a null picture skips the
// drawing but still goes to writePicture, whose result decides whether a failure is reported.
void MainWindow::writeViewPicture(const QString& fileName, bool withGuides)
{
    GVLWidget* overlay = ViewTabs::overlayOf(ui->tabWidget_View->currentWidget());
    if (!overlay)
        return;
    QImage picture = currentPicture(*overlay);
    if (!picture.isNull()) {
        // Must come before the painting below, which needs a format QPainter can draw on.
        picture = paintable(picture);
        const SavedPictureDecorations decorations = savedPictureDecorations();
        // The order sets what lies on top: guides first, shapes over them, the scale bar last.
        if (withGuides)
            decorations.paintGuides(picture);
        PaintShapesOnPicture(*overlay->GetElemMgr(), picture);
        // No value means no bar for this view, and the picture is written without one.
        if (const std::optional<ScaleBarDrawing> bar = decorations.scaleBarOf(*overlay))
            paintScaleBarOnPicture(picture, bar->scale, bar->style);
        applyPictureScale(picture, m_context->calibration.PictureScaleOf(*overlay));
    }
    const PictureWrite result = writePicture(picture, fileName);
    if (!result.ok())
        reportFailedWrite(fileName, result.error);
}

void MainWindow::reportFailedWrite(const QString& path, const QString& reason)
{
    QMessageBox::warning(this, m_strNotice, path + QLatin1Char('\n') + reason);
}
