#pragma once

#include "PictureScale.h"
#include "WindowFeature.h"

#include <QObject>
#include <QString>

class GVLWidget;
class MosaicSession;
class QAction;
class QFrame;
class QImage;
class QPixmap;
class QWidget;
struct WindowContext;

// A mosaic of the live camera while the user moves the stage: every live frame is placed
// on a thread of its own and the mosaic grows in a tab of its own, the newest field
// outlined; stopping keeps it as a picture tab with the scale in use when it started.
class LiveMosaic : public QObject, public WindowFeature {
    Q_OBJECT
public:
    explicit LiveMosaic(WindowContext& context, QObject* parent = nullptr);
    ~LiveMosaic() override;

    // The toolbar's start/stop button, for the window to place.
    QAction* action() const { return m_pAction; }
    // The mosaic being built; null when none is.
    MosaicSession* session() const { return m_pSession; }
    // What the status line says while frames are refused, in the language in use.
    const QString& lostText() const { return m_strLost; }

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    // A camera went live or the live one closed: a mosaic needs live frames.
    void setLive(bool live);
    // A live frame just shown.
    void offerFrame(const QImage& frame);

signals:
    // The mosaic grew in a view fitted to its tab: fit it again.
    void refitWanted(GVLWidget* overlay);

private:
    void start();
    void stop();
    void discard();
    void showProgress();
    void showPicture(const QImage& picture);
    void outlineField(const QRect& field, bool lost);

    WindowContext& m_context;
    QAction* m_pAction = nullptr;
    MosaicSession* m_pSession = nullptr;
    QWidget* m_pPage = nullptr;
    QFrame* m_pOutline = nullptr;  // the newest field, over the mosaic
    qint64 m_shownKey = 0;         // the picture the tab shows
    PictureScale m_scale;          // the live view's when the mosaic started
    QString m_strTab = QStringLiteral("拼接");
    QString m_strStatus = QStringLiteral("拼接：已放置 %1 帧，拒绝 %2 帧");
    QString m_strLost = QStringLiteral("位置丢失——请移回已拼接区域");
};
