/*
 * Keeps a list of picture thumbnails and turns clicks and keys into requests. Pictures enter
 * through loadImage or addPicture; the list item holds the file name and m_snapDirs holds the
 * folder at the same row, so the two together give the full path. Adding and removing must change
 * both lists in step. A double-click emits pictureChosen, and removal asks first and then drops
 * the entry. The snapshot key presses the capture button instead of saving anything itself.
 */
#include "PictureStrip.h"

#include "LanguageTexts.h"
#include "PictureReading.h"
#include "SaveTargets.h"
#include "SnapshotFiles.h"
#include "StripCaption.h"
#include "WindowContext.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace {

constexpr int kThumbnailSide = 100;
// The item is 20 pixels taller than the thumbnail, which leaves room for the caption line.
const QSize kStripItemSize(100, 120);

// Shows each thumbnail's caption in place of its file name, which stays the item's text.
class CaptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Changes the painted text alone. rowOf and the double-click slot build paths from
    // item->text(), so the caption must not be stored in the item.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = stripCaption(option->text);
    }
};

} // namespace

PictureStrip::PictureStrip(WindowContext& context, const PictureStripWidgets& widgets, QObject* parent)
    : QObject(parent), m_context(context), m_widgets(widgets)
{
    setObjectName(QStringLiteral("feature_PictureStrip"));
    m_widgets.strip->hide();
    // Names differ in their last digits, which eliding at the end would hide.
    m_widgets.strip->setTextElideMode(Qt::ElideMiddle);
    // A view does not take ownership of its delegate; the strip as parent is what deletes it.
    m_widgets.strip->setItemDelegate(new CaptionDelegate(m_widgets.strip));
    m_pSnapshotAction = new QAction(this);
    m_pSnapshotAction->setObjectName(QStringLiteral("action_Snapshot"));
    m_pSnapshotAction->setShortcut(QKeySequence(Qt::Key_Space));
    connect(m_pSnapshotAction, &QAction::triggered, this, &PictureStrip::takeSnapshot);
    connectWidgets();
}

// The widgets belong to the window's form and not to this object, so the on_ names connect nothing
// by themselves. The context menu signal comes only while the strip's policy is
// Qt::CustomContextMenu.
void PictureStrip::connectWidgets()
{
    connect(m_widgets.strip, &QListWidget::itemDoubleClicked, this,
            &PictureStrip::on_listWidget_PictureBrowsing_itemDoubleClicked);
    connect(m_widgets.strip, &QWidget::customContextMenuRequested, this,
            &PictureStrip::on_listWidget_PictureBrowsing_customContextMenuRequested);
    connect(m_widgets.toggle, &QAbstractButton::clicked, this, &PictureStrip::on_pushButton_PictureBrowsing_clicked);
    connect(m_widgets.deleteOne, &QAbstractButton::clicked, this, &PictureStrip::on_btnDelItem_clicked);
    connect(m_widgets.deleteAll, &QAbstractButton::clicked, this, &PictureStrip::on_btnDelAllItems_clicked);
    connect(m_widgets.deleteOneEntry, &QAction::triggered, this, &PictureStrip::on_actDelOne_triggered);
    connect(m_widgets.deleteAllEntry, &QAction::triggered, this, &PictureStrip::on_actDelALL_triggered);
}

// click() raises the button's own signal, so key and mouse take the same path. A missing capture
// button ends in the notice, too.
void PictureStrip::takeSnapshot()
{
    // The capture button is off exactly while there is no picture to save.
    if (m_widgets.capture && m_widgets.capture->isEnabled())
        m_widgets.capture->click();
    else
        tellNoPicture();
}

void PictureStrip::tellNoPicture()
{
    m_context.message.setText(
        m_context.texts.textOr("ids_snap_nopicture", QStringLiteral("没有可保存的画面：相机没有送来图像。")));
}

void PictureStrip::loadImage(QString strSnapName, int)
{
    const SaveTargets& targets = m_context.saveTargets;
    // The parts are joined without a separator, so snapDir has to end with one.
    addPicture(targets.snapDir + strSnapName + snapshotExtension(targets.snapFormat));
}

void PictureStrip::addPicture(const QString& path)
{
    const QPixmap picture = QPixmap::fromImage(readPicture(path));
    m_context.message.setText(path);
    // Happens once, and before the null check: the first call brings the strip out even if the
    // picture cannot be read. A strip the user hides later stays hidden when more pictures arrive.
    if (m_bFirstSnap)
        showStrip(true);
    m_bFirstSnap = false;
    if (picture.isNull())
        return;
    // The proportions are kept: 1920 × 1080 becomes 100 × 56.
    const QIcon thumbnail(
        picture.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::FastTransformation));
    // A picture saved again under the same path keeps its row, so m_snapDirs must not grow here.
    if (const int row = rowOf(path); row >= 0) {
        m_widgets.strip->item(row)->setIcon(thumbnail);
        return;
    }
    const QFileInfo file(path);
    auto* item = new QListWidgetItem(thumbnail, file.fileName());
    item->setToolTip(file.fileName());
    item->setSizeHint(kStripItemSize);
    m_widgets.strip->addItem(item);
    // Appended in the same order as the item, with the slash that path() leaves off, so that
    // folder plus item text equals the path rowOf compares.
    m_snapDirs << file.path() + QLatin1Char('/');
}

int PictureStrip::rowOf(const QString& path) const
{
    // The match is an exact string comparison, and the loop stops at the end of the shorter list.
    for (int row = 0; row < m_snapDirs.size() && row < m_widgets.strip->count(); ++row)
        if (m_snapDirs[row] + m_widgets.strip->item(row)->text() == path)
            return row;
    return -1;
}

void PictureStrip::on_listWidget_PictureBrowsing_itemDoubleClicked(QListWidgetItem* item)
{
    // row() gives -1 for an item that is not in the list; the check also covers a row without a
    // folder.
    const int row = m_widgets.strip->row(item);
    if (row < 0 || row >= m_snapDirs.size())
        return;
    emit pictureChosen(m_snapDirs[row] + item->text(), item->text());
}

void PictureStrip::showStrip(bool shown)
{
    // setChecked raises no clicked signal, so this does not come back through the toggle's slot.
    m_widgets.strip->setVisible(shown);
    // The strip button is checkable; it shows whether the strip is out.
    m_widgets.toggle->setChecked(shown);
}

void PictureStrip::on_pushButton_PictureBrowsing_clicked()
{
    // isHidden tells whether the strip itself was hidden; isVisible would also be false while its
    // window is not shown.
    showStrip(m_widgets.strip->isHidden());
}

void PictureStrip::on_listWidget_PictureBrowsing_customContextMenuRequested(QPoint)
{
    // The menu lives for this call and does not own the two actions. It opens at the cursor, so
    // the signal's widget-relative position is not needed.
    QMenu menu;
    menu.addAction(m_widgets.deleteOneEntry);
    menu.addAction(m_widgets.deleteAllEntry);
    menu.exec(QCursor::pos());
}

bool PictureStrip::confirmRemoval(const QString& title, const QString& question) const
{
    // No parent: the box stands on its own, like the program's other confirmations.
    QMessageBox box(QMessageBox::NoIcon, title, question, QMessageBox::Yes | QMessageBox::No);
    // Anything but Yes, including closing the box, keeps the pictures.
    return box.exec() == QMessageBox::Yes;
}

void PictureStrip::removeCurrentPicture()
{
    // With no current item the row is -1 and no question is asked. Pictures added while the box is
    // open go to the end, so the row still means the same item.
    const int row = m_widgets.strip->currentRow();
    const LanguageTexts& texts = m_context.texts;
    if (row < 0 ||
        !confirmRemoval(texts.text(QStringLiteral("ids_deleteonepicture")), texts.text(QStringLiteral("ids_suredelete"))))
        return;
    if (row < m_snapDirs.size())
        m_snapDirs.removeAt(row);
    // takeItem hands the item over to the caller, which has to delete it; the file on disk is not
    // touched.
    delete m_widgets.strip->takeItem(row);
}

void PictureStrip::removeAllPictures()
{
    const LanguageTexts& texts = m_context.texts;
    if (m_widgets.strip->count() == 0 ||
        !confirmRemoval(texts.text(QStringLiteral("ids_deleteallpicture")), texts.text(QStringLiteral("ids_suredeleteall"))))
        return;
    m_widgets.strip->clear();
    // Has to follow clear(): leftover folders would be paired with the names of pictures added
    // later.
    m_snapDirs.clear();
}

void PictureStrip::on_btnDelItem_clicked()
{
    removeCurrentPicture();
}

void PictureStrip::on_actDelOne_triggered()
{
    removeCurrentPicture();
}

void PictureStrip::on_btnDelAllItems_clicked()
{
    removeAllPictures();
}

void PictureStrip::on_actDelALL_triggered()
{
    removeAllPictures();
}

void PictureStrip::applyTexts(const LanguageTexts& texts)
{
    m_widgets.toggle->setToolTip(texts.text(QStringLiteral("ids_picturebrowing")));
    m_widgets.deleteOne->setText(texts.text(QStringLiteral("ids_deleteonepicture")));
    m_widgets.deleteAll->setText(texts.text(QStringLiteral("ids_deleteallpicture")));
    m_widgets.deleteOneEntry->setText(texts.text(QStringLiteral("ids_deleteonepicture")));
    m_widgets.deleteAllEntry->setText(texts.text(QStringLiteral("ids_deleteallpicture")));
}
