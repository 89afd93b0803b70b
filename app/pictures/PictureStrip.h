#pragma once

#include "WindowFeature.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

class QAbstractButton;
class QAction;
class QListWidget;
class QListWidgetItem;
struct WindowContext;

// The widgets of the window's form the strip works with.
struct PictureStripWidgets {
    QListWidget* strip;              // the thumbnails
    QAbstractButton* toggle;         // shows and hides the strip
    QAbstractButton* deleteOne;
    QAbstractButton* deleteAll;
    QAction* deleteOneEntry;         // the same two commands in the strip's context menu
    QAction* deleteAllEntry;
    QAbstractButton* capture;        // the capture panel's button, pressed by the snapshot key
};

// Snapshots: the key that takes one, and the strip that shows a thumbnail of every
// snapshot and saved picture since start-up. A double-click asks for the picture to be opened; removing a
// thumbnail keeps its file.
class PictureStrip : public QObject, public WindowFeature {
    Q_OBJECT
public:
    PictureStrip(WindowContext& context, const PictureStripWidgets& widgets, QObject* parent = nullptr);

    // The snapshot key (Space), for the window, whose shortcuts work whichever of its
    // widgets has the focus.
    QList<QAction*> actions() const { return {m_pSnapshotAction}; }

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    // Adds a snapshot just written to the snapshot folder (its name without extension);
    // the flag is not used.
    void loadImage(QString strSnapName, int flag);
    // Adds the picture just written at path; one already in the strip gets a new thumbnail.
    void addPicture(const QString& path);
    // A snapshot was asked for without a picture: said instead of saving nothing.
    void tellNoPicture();
    void on_listWidget_PictureBrowsing_itemDoubleClicked(QListWidgetItem* item);
    void on_listWidget_PictureBrowsing_customContextMenuRequested(QPoint pos);
    void on_pushButton_PictureBrowsing_clicked();
    void on_btnDelItem_clicked();
    void on_actDelOne_triggered();
    void on_btnDelAllItems_clicked();
    void on_actDelALL_triggered();

signals:
    // The user asked to open the picture at path in a tab titled name.
    void pictureChosen(const QString& path, const QString& name);

private:
    void connectWidgets();
    void takeSnapshot();
    void showStrip(bool shown);
    bool confirmRemoval(const QString& title, const QString& question) const;
    void removeCurrentPicture();
    void removeAllPictures();
    int rowOf(const QString& path) const;

    WindowContext& m_context;
    PictureStripWidgets m_widgets;
    QAction* m_pSnapshotAction = nullptr;
    // The first snapshot added shows the strip.
    bool m_bFirstSnap = true;
    // The folder of each picture in the strip, row for row.
    QStringList m_snapDirs;
};
