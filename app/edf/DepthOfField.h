#pragma once

#include "WindowFeature.h"

#include <QObject>
#include <QString>

class DemoStage;
class EdfSession;
class QAction;
class QDockWidget;
class QImage;
class QWidget;
struct WindowContext;

// Extended depth of field: while the user turns the focus, every live frame is fused into
// one picture sharp everywhere, built up in a tab of its own; stopping keeps it as a
// picture. Also the demo camera's stage dock, whose focus knob makes that possible
// without a microscope.
class DepthOfField : public QObject, public WindowFeature {
    Q_OBJECT
public:
    explicit DepthOfField(WindowContext& context, QObject* parent = nullptr);
    ~DepthOfField() override;

    // The toolbar's start/stop and depth-map buttons, for the window to place.
    QList<QAction*> actions() const;
    QDockWidget* demoStageDock() const { return m_pDemoStageDock; }
    DemoStage* demoStage() const { return m_pDemoStage; }
    // The picture being built; null when none is.
    EdfSession* session() const { return m_pSession; }

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    // A camera went live or the live one closed: fusing needs live frames.
    void setLive(bool live);
    // A live frame just shown.
    void offerFrame(const QImage& frame);

signals:
    // The finished picture was written into the snapshot folder as name (no extension).
    void pictureWritten(const QString& name);

private:
    void start();
    void stop();
    void discard();
    void showProgress();
    void keepPicture(const QImage& picture);
    void showOnOverlay(const QImage& picture);
    void createDemoStageDock();

    WindowContext& m_context;
    QAction* m_pAction = nullptr;
    QAction* m_pDepthAction = nullptr;
    EdfSession* m_pSession = nullptr;
    QWidget* m_pPage = nullptr;
    int m_nShown = 0; // frames fused when the tab last changed
    DemoStage* m_pDemoStage = nullptr;
    QDockWidget* m_pDemoStageDock = nullptr;
    QString m_strTab = QStringLiteral("景深扩展");
    QString m_strStatus = QStringLiteral("景深扩展：已融合 %1 帧，跳过 %2 帧，无法对齐 %3 帧");
    QString m_strHint = QStringLiteral("请慢慢转动调焦旋钮，扫过标本的各个深度；再次点击景深扩展按钮即可停止。");
};
