#pragma once

#include "SavedPictureDecorations.h"
#include "WindowFeature.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class GVLWidget;
class QAction;
struct PictureRead;
struct WindowContext;

// What saving a view's picture needs from outside this feature.
struct PictureSources {
    // The latest camera frame at full resolution, for saving the live view.
    std::function<QImage()> latestLiveFrame;
    // The format the preferences offer (0 BMP, 1 PNG, 2 JPG, 3 TIFF), proposed by Save As.
    std::function<int()> preferredFormat;
    SavedPictureDecorations decorations;
};

// Pictures as files: opening them in tabs of their own, and Save As, which writes the
// current tab's picture at full resolution with its shapes (and what the view aids add)
// drawn in and its scale kept.
class PictureFiles : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // open and saveAs: the toolbar's actions; this feature gives them their keys.
    PictureFiles(WindowContext& context, QAction* open, QAction* saveAs, PictureSources sources,
                 QObject* parent = nullptr);

    // Open (Ctrl+O) and Save As (Ctrl+S), for the window, whose shortcuts work whichever
    // of its widgets has the focus.
    QList<QAction*> actions() const { return {m_pOpen, m_pSaveAs}; }

    // Opens the picture at path in a tab of its own titled name, unless it is open already.
    // Returns why a picture could not be opened (no picture, or too large), else empty.
    QString openImageTab(const QString& path, const QString& name);
    // Writes the current tab's picture with its shapes drawn in at full resolution; the
    // index is not used.
    void saveImage(int index, QString fileName);

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    void on_actionFile_triggered();
    void on_actionSave_triggered();

signals:
    // Save As wrote the picture at path.
    void pictureSaved(const QString& path);

private:
    QString pictureRefusal(const PictureRead& read) const;
    QImage currentPicture(const GVLWidget& overlay) const;
    QImage decoratedPicture(GVLWidget& overlay, bool withGuides) const;
    void writeViewPicture(const QString& fileName, bool withGuides);

    WindowContext& m_context;
    QAction* m_pOpen;
    QAction* m_pSaveAs;
    PictureSources m_sources;
    QString m_strOpenImage = QStringLiteral("Open Image");
    QString m_strSaveAs = QStringLiteral("Save As");
};
