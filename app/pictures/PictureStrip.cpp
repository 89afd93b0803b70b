#include "PictureStrip.h"

#include "LanguageTexts.h"
#include "PictureReading.h"
#include "SaveTargets.h"
#include "SnapshotFiles.h"
#include "WindowContext.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>

namespace {

constexpr int kThumbnailSide = 100;
const QSize kStripItemSize(100, 120);

} // namespace

PictureStrip::PictureStrip(WindowContext& context, const PictureStripWidgets& widgets, QObject* parent)
    : QObject(parent), m_context(context), m_widgets(widgets)
{
    setObjectName(QStringLiteral("feature_PictureStrip"));
    m_widgets.strip->hide();
    m_pSnapshotAction = new QAction(this);
    m_pSnapshotAction->setObjectName(QStringLiteral("action_Snapshot"));
    m_pSnapshotAction->setShortcut(QKeySequence(Qt::Key_Space));
    connect(m_pSnapshotAction, &QAction::triggered, this, &PictureStrip::takeSnapshot);
    connectWidgets();
}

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

void PictureStrip::takeSnapshot()
{
    if (m_widgets.capture && m_widgets.capture->isEnabled())
        m_widgets.capture->click();
}

void PictureStrip::loadImage(QString strSnapName, int)
{
    const SaveTargets& targets = m_context.saveTargets;
    strSnapName += snapshotExtension(targets.snapFormat);
    const QString path = targets.snapDir + strSnapName;
    const QPixmap picture = QPixmap::fromImage(readPicture(path));
    m_context.message.setText(path);
    if (m_bFirstSnap)
        showStrip(true);
    m_bFirstSnap = false;
    if (picture.isNull())
        return;
    const QPixmap thumbnail =
        picture.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    auto* item = new QListWidgetItem(QIcon(thumbnail), strSnapName);
    item->setToolTip(strSnapName);
    item->setSizeHint(kStripItemSize);
    m_widgets.strip->addItem(item);
    m_snapDirs << targets.snapDir;
}

void PictureStrip::on_listWidget_PictureBrowsing_itemDoubleClicked(QListWidgetItem* item)
{
    const int row = m_widgets.strip->row(item);
    if (row < 0 || row >= m_snapDirs.size())
        return;
    emit pictureChosen(m_snapDirs[row] + item->text(), item->text());
}

void PictureStrip::showStrip(bool shown)
{
    m_widgets.strip->setVisible(shown);
    // The strip button is checkable; it shows whether the strip is out.
    m_widgets.toggle->setChecked(shown);
}

void PictureStrip::on_pushButton_PictureBrowsing_clicked()
{
    showStrip(m_widgets.strip->isHidden());
}

void PictureStrip::on_listWidget_PictureBrowsing_customContextMenuRequested(QPoint)
{
    QMenu menu;
    menu.addAction(m_widgets.deleteOneEntry);
    menu.addAction(m_widgets.deleteAllEntry);
    menu.exec(QCursor::pos());
}

bool PictureStrip::confirmRemoval(const QString& question) const
{
    // No parent: the box stands on its own, like the program's other confirmations.
    QMessageBox box(QMessageBox::NoIcon, m_context.texts.text(QStringLiteral("ids_delete")), question,
                    QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void PictureStrip::removeCurrentPicture()
{
    const int row = m_widgets.strip->currentRow();
    if (row < 0 || !confirmRemoval(m_context.texts.text(QStringLiteral("ids_suredelete"))))
        return;
    if (row < m_snapDirs.size())
        m_snapDirs.removeAt(row);
    delete m_widgets.strip->takeItem(row);
}

void PictureStrip::removeAllPictures()
{
    if (m_widgets.strip->count() == 0 || !confirmRemoval(m_context.texts.text(QStringLiteral("ids_suredeleteall"))))
        return;
    m_widgets.strip->clear();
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
