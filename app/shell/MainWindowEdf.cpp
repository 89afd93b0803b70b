// Extended depth of field: while the user turns the focus, every live frame is fused into
// one picture sharp everywhere, built up in a tab of its own; Stop keeps it as a picture.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AppGlobals.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "DemoStage.h"
#include "EdfSession.h"
#include "GVLWidget.h"
#include "SnapshotFiles.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>

namespace {

// The key of the tab while it builds; it takes its file's path once kept.
const char* const kEdfTabKey = "korvex-edf";

} // namespace

// The toggled signal of m_pEdfAction drives the whole run: checking it calls startEdf, unchecking
// it calls stopEdf. Both actions start disabled; setLiveExtras enables the first with the live
// view and startEdf the second. The stage dock stays hidden until setLiveExtras gets a demo
// camera.
void MainWindow::setUpEdf()
{
    m_pEdfAction = new QAction(QIcon(QStringLiteral(":/img/img/icon/action_Edf.png")), m_strEdfTab, this);
    m_pEdfAction->setObjectName(QStringLiteral("action_Edf"));
    m_pEdfAction->setCheckable(true);
    m_pEdfAction->setEnabled(false);
    connect(m_pEdfAction, &QAction::toggled, this, [this](bool on) { on ? startEdf() : stopEdf(); });

    m_pEdfDepthAction = new QAction(QIcon(QStringLiteral(":/img/img/icon/action_EdfDepthMap.png")),
                                    QStringLiteral("深度图"), this);
    m_pEdfDepthAction->setObjectName(QStringLiteral("action_EdfDepthMap"));
    m_pEdfDepthAction->setCheckable(true);
    m_pEdfDepthAction->setEnabled(false);
    connect(m_pEdfDepthAction, &QAction::toggled, this, [this] {
        // showEdfProgress skips drawing while the fused count equals m_nEdfShown. No count is -1,
        // so the switch between picture and depth map shows at once, even if no new frame arrives.
        m_nEdfShown = -1;
        showEdfProgress();
    });
    ui->mainToolBar->insertAction(ui->action_CalibrationRuler, m_pEdfAction);
    ui->mainToolBar->insertAction(ui->action_CalibrationRuler, m_pEdfDepthAction);

    m_pDemoStage = new DemoStage;
    m_pDemoStageDock = new QDockWidget(this);
    m_pDemoStageDock->setObjectName(QStringLiteral("dockWidget_DemoStage"));
    m_pDemoStageDock->setWindowTitle(QStringLiteral("演示载物台"));
    m_pDemoStageDock->setWidget(m_pDemoStage);
    addDockWidget(Qt::RightDockWidgetArea, m_pDemoStageDock);
    m_pDemoStageDock->hide();
}

void MainWindow::setLiveExtras(bool live)
{
    // Unchecking runs stopEdf before this call returns, so the picture built so far is kept before
    // the action is disabled and the stage loses its camera.
    if (!live && m_pEdfAction->isChecked())
        m_pEdfAction->setChecked(false);
    m_pEdfAction->setEnabled(live);
    ZelCameraHandle demo = live ? g_pCameraHub->demoCamera() : nullptr;
    m_pDemoStage->setCamera(demo);
    m_pDemoStageDock->setVisible(demo != nullptr);
}

void MainWindow::startEdf()
{
    m_pEdfSession = new EdfSession(this);
    // A queued call runs later in the window's event loop, whichever thread emits the signal. It
    // can therefore arrive after the session is gone, which the null check in showEdfProgress
    // covers.
    connect(m_pEdfSession, &EdfSession::updated, this, &MainWindow::showEdfProgress, Qt::QueuedConnection);
    auto* overlay = new GVLWidget;
    prepareOverlay(overlay, false);
    m_pEdfPage = wrapInScrollArea(overlay);
    m_pEdfPage->setProperty(kTabKeyProperty, QString::fromLatin1(kEdfTabKey));
    m_openTabs << QString::fromLatin1(kEdfTabKey);
    // Zero matches a session that has fused nothing, so drawing waits for the first fused frame.
    m_nEdfShown = 0;
    m_pEdfDepthAction->setEnabled(true);
    ui->tabWidget_View->setCurrentIndex(ui->tabWidget_View->addTab(
        m_pEdfPage, QIcon(QStringLiteral(":/img/img/icon/action_Edf.png")), m_strEdfTab));
}

void MainWindow::showEdfProgress()
{
    if (!m_pEdfSession || !m_pEdfPage)
        return;
    const EdfSession::Counts counts = m_pEdfSession->counts();
    m_pMessage->setText(m_strEdfStatus.arg(counts.fused).arg(counts.skipped).arg(counts.dropped));
    // The counts in the status line are refreshed on every call, but the image is fetched only
    // when the fused count moves: with 12 fused, a skipped count going from 3 to 4 changes the
    // text alone.
    if (counts.fused == m_nEdfShown)
        return;
    m_nEdfShown = counts.fused;
    const QImage shown = m_pEdfDepthAction->isChecked() ? m_pEdfSession->depthMap() : m_pEdfSession->picture();
    if (shown.isNull())
        return;
    GVLWidget* overlay = overlayOf(m_pEdfPage);
    const float zoom = overlay->GetElemMgr()->m_fZoom;
    // The overlay takes the zoomed size, cut to whole pixels: an image 1001 wide at zoom 0.5 gives
    // 500.
    overlay->setFixedSize(int(shown.width() * zoom), int(shown.height() * zoom));
    overlay->setPixmap(QPixmap::fromImage(shown));
}

void MainWindow::stopEdf()
{
    if (!m_pEdfSession)
        return;
    m_pEdfSession->stop();
    // The local QImage outlives the session, which is deleted on the next line.
    const QImage picture = m_pEdfSession->picture();
    delete m_pEdfSession;
    m_pEdfSession = nullptr;
    // The session pointer is already null here, so the depth action's handler returns early
    // instead of drawing.
    m_pEdfDepthAction->setChecked(false);
    m_pEdfDepthAction->setEnabled(false);
    if (picture.isNull()) {
        // Nothing was fused: there is no picture to keep.
        ui->tabWidget_View->setCurrentWidget(m_pEdfPage);
        tabCloseSlot();
        return;
    }
    keepEdfPicture(picture);
    m_pEdfPage = nullptr;
}

// The finished picture becomes an ordinary picture tab: written beside the snapshots
// (with their scale) and added to the strip, so it can be measured, saved and reopened.
void MainWindow::keepEdfPicture(const QImage& picture)
{
    GVLWidget* overlay = overlayOf(m_pEdfPage);
    // The tab may still show the depth map or an earlier state, so the final picture is drawn
    // again at the current zoom.
    const float zoom = overlay->GetElemMgr()->m_fZoom;
    overlay->setFixedSize(int(picture.width() * zoom), int(picture.height() * zoom));
    overlay->setPixmap(QPixmap::fromImage(picture));
    // The first three characters of the snapshot name give way to "EDF"; the rest stays.
    const QString name = QStringLiteral("EDF") + snapshotName(snapshotTime()).mid(3);
    const QString extension = snapshotExtension(g_snapFormat);
    const PictureWrite written = writeNewPicture(picture, g_snapDir, name, extension);
    if (!written.ok()) {
        reportFailedWrite(g_snapDir + name + extension, written.error);
        return;
    }
    const QString path = g_snapDir + written.name + extension;
    // The tab's key is held in both m_openTabs and the page's property, so both change together to
    // the path built from written.name.
    m_openTabs.replace(m_openTabs.indexOf(QString::fromLatin1(kEdfTabKey)), path);
    m_pEdfPage->setProperty(kTabKeyProperty, path);
    ui->tabWidget_View->setTabText(ui->tabWidget_View->indexOf(m_pEdfPage), written.name + extension);
    loadImage(written.name, 0);
}

// The tab was closed while building: the picture goes with it.
void MainWindow::discardEdf()
{
    delete m_pEdfSession;
    m_pEdfSession = nullptr;
    m_pEdfPage = nullptr;
    // With signals blocked, unchecking does not start stopEdf. The depth action is not blocked,
    // but its handler finds no session and returns.
    const QSignalBlocker quiet(m_pEdfAction);
    m_pEdfAction->setChecked(false);
    m_pEdfDepthAction->setChecked(false);
    m_pEdfDepthAction->setEnabled(false);
}

void MainWindow::applyEdfTexts()
{
    m_strEdfTab = langTextOr("ids_edf", m_strEdfTab);
    // The status text needs places %1, %2 and %3, filled with the fused, skipped and dropped
    // counts at the next showEdfProgress.
    m_strEdfStatus = langTextOr("ids_edf_status", m_strEdfStatus);
    m_pEdfAction->setText(m_strEdfTab);
    m_pEdfAction->setToolTip(m_strEdfTab);
    const QString depthMap = langTextOr("ids_edf_depthmap", m_pEdfDepthAction->text());
    m_pEdfDepthAction->setText(depthMap);
    m_pEdfDepthAction->setToolTip(depthMap);
    m_pDemoStageDock->setWindowTitle(langTextOr("ids_demostage", m_pDemoStageDock->windowTitle()));
    m_pDemoStage->setFocusCaption(langTextOr("ids_demostage_focus", QStringLiteral("对焦：")));
}
