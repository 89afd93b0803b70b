/*
 * Opens picture files in tabs and writes the current tab's picture to a file. Opening runs a
 * size-limited read and ends either in a new GVLWidget with the picture or in a refusal text that
 * the Open slot shows. Save As and saveImage meet in writeViewPicture, which has decoratedPicture
 * compose the picture, writes it and emits pictureSaved on success. Tabs, texts, folders and the
 * message label come from the shared WindowContext. The callbacks in m_sources may be empty and
 * are tested before each use.
 */
#include "PictureFiles.h"

#include "CalibrationController.h"
#include "CameraGlobals.h"
#include "FailedWrite.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "Logging.h"
#include "PictureReading.h"
#include "PictureScale.h"
#include "SaveLocations.h"
#include "SaveTargets.h"
#include "ShapeExport.h"
#include "SnapshotFiles.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTabWidget>

namespace {

// The order is that of preferredFormat's numbers, 0 to 3, which index this list; the entries are
// also joined with ";;" for the dialog.
const QStringList kSaveFilters = {QStringLiteral("BMP(*.bmp)"), QStringLiteral("PNG(*.png)"),
                                  QStringLiteral("JPG(*.jpg)"), QStringLiteral("TIFF(*.tif)")};

// A name typed without a suffix gets the one of the chosen filter, "PNG(*.png)" giving ".png".
QString withFilterSuffix(const QString& fileName, const QString& filter)
{
    // In "PNG(*.png)" the bracket is at 3 and the length is 10, so mid(5, 4) cuts out ".png". A
    // name that has a suffix stays as typed, whichever filter is chosen, and so does one whose
    // filter is empty or has another form.
    const int star = filter.indexOf(QLatin1String("(*."));
    if (!QFileInfo(fileName).suffix().isEmpty() || star < 0 || !filter.endsWith(QLatin1Char(')')))
        return fileName;
    return fileName + filter.mid(star + 2, filter.size() - star - 3);
}

// Painting needs a format QPainter draws on; opened pictures may be indexed or grey.
QImage paintable(const QImage& picture)
{
    // The alpha variant keeps transparent areas transparent; pictures without alpha get plain
    // 32-bit colour.
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
}

// Labels are sized in points, which a painter on a picture turns into pixels by the
// picture's density: a calibrated picture's millions of dots per metre would spread one
// label's veil over the whole picture. The shapes are drawn at the density of the view
// they were drawn on, and the picture gets its own density back.
void paintShapesAtViewDensity(GVLWidget& overlay, QImage& picture)
{
    // Read before the density is overwritten below, since the picture holds one pair of values.
    const int ownX = picture.dotsPerMeterX();
    const int ownY = picture.dotsPerMeterY();
    constexpr double kInchesPerMetre = 1.0 / 0.0254;
    // Converts dots per inch to dots per metre: a view at 96 dpi gives 96 / 0.0254, rounded to
    // 3780.
    picture.setDotsPerMeterX(qRound(overlay.logicalDpiX() * kInchesPerMetre));
    picture.setDotsPerMeterY(qRound(overlay.logicalDpiY() * kInchesPerMetre));
    PaintShapesOnPicture(*overlay.GetElemMgr(), picture);
    picture.setDotsPerMeterX(ownX);
    picture.setDotsPerMeterY(ownY);
}

} // namespace

PictureFiles::PictureFiles(WindowContext& context, QAction* open, QAction* saveAs, PictureSources sources,
                           QObject* parent)
    : QObject(parent), m_context(context), m_pOpen(open), m_pSaveAs(saveAs), m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("feature_PictureFiles"));
    m_pOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_pSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_pOpen, &QAction::triggered, this, &PictureFiles::on_actionFile_triggered);
    connect(m_pSaveAs, &QAction::triggered, this, &PictureFiles::on_actionSave_triggered);
}

QString PictureFiles::openImageTab(const QString& path, const QString& name)
{
    // Tabs are known by path, so a file that is open is not read again, even when asked for under
    // another name. The empty answer is the same as for success.
    if (m_context.views.isOpen(path))
        return {};
    const PictureRead read = readPictureWithin(path, PictureLimit::fromSettings(m_context.settings));
    if (read.outcome != PictureRead::Outcome::Read)
        return pictureRefusal(read);
    const QImage& picture = read.picture;
    // Created after the read has succeeded, so a refusal leaves no widget to dispose of.
    auto* overlay = new GVLWidget;
    m_context.views.prepare(overlay, false);
    overlay->SetPictureScale(pictureScaleOfTexts(picture));
    // The view gets the picture's own dimensions, so a 1920 × 1080 picture makes a widget of 1920
    // × 1080.
    overlay->setFixedSize(picture.size());
    overlay->setPixmap(QPixmap::fromImage(picture));

    m_context.views.addView(overlay, path, QIcon(QStringLiteral(":/img/img/icon/browsing.png")), name);
    return {};
}

QString PictureFiles::pictureRefusal(const PictureRead& read) const
{
    const LanguageTexts& texts = m_context.texts;
    // Outcomes other than TooLarge share one general text; the caller has already ruled out Read.
    if (read.outcome != PictureRead::Outcome::TooLarge)
        return texts.textOr("ids_picturenotread", QStringLiteral("该文件不是可读取的图片。"));
    const PictureLimit limit = PictureLimit::fromSettings(m_context.settings);
    // The placeholders are filled in this order: width, height, longest side, megapixels. A
    // translation has to keep all four numbers, though it may move them.
    return texts.textOr("ids_picturetoolarge", QStringLiteral("图片太大（%1 × %2 像素），无法打开；上限为每边 %3 像素、共 %4 百万像素。"))
        .arg(read.size.width())
        .arg(read.size.height())
        .arg(limit.maxSide)
        .arg(limit.maxMegapixels);
}

void PictureFiles::on_actionFile_triggered()
{
    QMainWindow& window = m_context.window;
    const QStringList paths = m_context.fileDialogs.chooseFilesToOpen(
        &window, m_strOpenImage, m_context.saveTargets.snapDir, tr("Images (*.png *.bmp *.jpg *.tif *.tiff)"));
    // Each chosen file succeeds or fails by itself. The warning box blocks, so the next file is
    // tried once the user has closed it.
    for (const QString& path : paths) {
        const QString refusal = openImageTab(path, QFileInfo(path).fileName());
        if (refusal.isEmpty()) {
            m_context.message.setText(path);
            continue;
        }
        m_context.message.setText(m_context.texts.textOr("ids_nothingopened", QStringLiteral("未打开任何图片")));
        QMessageBox::warning(&window, m_context.texts.text(QStringLiteral("ids_notice")),
                             path + QLatin1Char('\n') + refusal);
    }
    window.update();
}

void PictureFiles::on_actionSave_triggered()
{
    // The first tab is not saved while g_devCount is below 1; pictures in other tabs can be saved
    // without a camera.
    if (m_context.views.tabWidget()->currentIndex() == 0 && g_devCount < 1)
        return;
    // Without a callback the proposal is entry 0, BMP. value() gives an empty filter for a number
    // outside the list instead of failing. The dialog receives the address of this variable and
    // leaves the user's choice in it.
    QString filter = kSaveFilters.value(m_sources.preferredFormat ? m_sources.preferredFormat() : 0);
    qCDebug(lcPictures) << "save filter" << filter;
    // The dialog can only start in a folder that is there.
    readySaveFolder(m_context.saveTargets.snapDir);
    // Folder and name are joined as they stand, so snapDir must end with a separator. The proposal
    // carries no suffix; withFilterSuffix adds it from the filter finally chosen.
    const QString proposed =
        m_context.saveTargets.snapDir + snapshotTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString fileName = m_context.fileDialogs.chooseFileToSave(
        &m_context.window, m_strSaveAs, proposed, kSaveFilters.join(QStringLiteral(";;")), &filter);
    if (fileName.isEmpty())
        return;
    // The question about guides comes after the file name, so cancelling the dialog never raises
    // it.
    const auto& askDrawGuides = m_sources.decorations.askDrawGuides;
    writeViewPicture(withFilterSuffix(fileName, filter), askDrawGuides && askDrawGuides());
}

QImage PictureFiles::currentPicture(const GVLWidget& overlay) const
{
    // A live view is saved from the camera's frame rather than from the pixmap on screen. With no
    // source for frames the result is a null image, which decoratedPicture passes on unpainted.
    if (overlay.m_bLive)
        return m_sources.latestLiveFrame ? m_sources.latestLiveFrame() : QImage();
    return overlay.pixmap(Qt::ReturnByValue).toImage();
}

void PictureFiles::saveImage(int, QString fileName)
{
    // Takes the name as given, without adding a suffix, and leaves the guides out without asking.
    writeViewPicture(fileName, false);
}

QImage PictureFiles::decoratedPicture(GVLWidget& overlay, bool withGuides) const
{
    QImage picture = currentPicture(overlay);
    if (picture.isNull())
        return picture;
    const SavedPictureDecorations& decorations = m_sources.decorations;
    // Conversion has to precede all painting. The guides go on first, so the shapes and then the
    // scale bar lie over them.
    picture = paintable(picture);
    if (withGuides && decorations.paintGuides)
        decorations.paintGuides(picture);
    paintShapesAtViewDensity(overlay, picture);
    if (decorations.scaleBarOf)
        if (const std::optional<ScaleBarDrawing> bar = decorations.scaleBarOf(overlay))
            paintScaleBarOnPicture(picture, bar->scale, bar->style);
    applyPictureScale(picture, m_context.calibration.PictureScaleOf(overlay));
    return picture;
}

void PictureFiles::writeViewPicture(const QString& fileName, bool withGuides)
{
    GVLWidget* overlay = ViewTabs::overlayOf(m_context.views.currentPage());
    // A page without an overlay has no picture: nothing is written and nothing is reported.
    if (!overlay)
        return;
    const PictureWrite result = writePicture(decoratedPicture(*overlay, withGuides), fileName);
    // A failed write ends here, so the message label and pictureSaved name only files that were
    // written.
    if (!result.ok()) {
        reportFailedWrite(&m_context.window, m_context.texts, fileName, result.error);
        return;
    }
    m_context.message.setText(fileName);
    emit pictureSaved(fileName);
}

void PictureFiles::applyTexts(const LanguageTexts& texts)
{
    m_pOpen->setToolTip(texts.text(QStringLiteral("ids_openimage")));
    m_pSaveAs->setToolTip(texts.text(QStringLiteral("ids_saveimage")));
    // The dialog titles are kept as members because the dialogs are made anew at each use, long
    // after this call.
    m_strOpenImage = texts.text(QStringLiteral("ids_openimage"));
    m_strSaveAs = texts.text(QStringLiteral("ids_saveas"));
}
