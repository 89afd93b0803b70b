/*
 * Builds one sharp picture out of live frames while the user turns the focus, and shows it growing
 * in a tab of its own. Checking the action runs start(), which creates the session and the tab;
 * offerFrame() feeds the session, whose updates come back to showProgress(). Unchecking runs
 * stop(), which keeps the result as a file and an ordinary tab, while closing the tab runs
 * discard() and drops it. m_pSession and m_pPage are set together while building, and the slots
 * test them because updates can arrive late.
 */
#include "DepthOfField.h"

#include "CalibrationController.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "DemoStage.h"
#include "DemoStageControl.h"
#include "EdfSession.h"
#include "GVLElemMgr.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "SaveLocations.h"
#include "SaveTargets.h"
#include "SnapshotFiles.h"
#include "ViewTabs.h"
#include "ViewZoom.h"
#include "WindowContext.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QScrollArea>
#include <QTabWidget>

namespace {

// The key of the tab while it builds; it takes its file's path once kept.
const char* const kEdfTabKey = "korvex-edf";

} // namespace

DepthOfField::DepthOfField(WindowContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("feature_DepthOfField"));
    m_pAction = new QAction(QIcon(QStringLiteral(":/img/img/icon/action_Edf.png")), m_strTab, this);
    m_pAction->setObjectName(QStringLiteral("action_Edf"));
    m_pAction->setCheckable(true);
    m_pAction->setEnabled(false);
    connect(m_pAction, &QAction::toggled, this, [this](bool on) { on ? start() : stop(); });

    m_pDepthAction = new QAction(QIcon(QStringLiteral(":/img/img/icon/action_EdfDepthMap.png")),
                                 QStringLiteral("深度图"), this);
    m_pDepthAction->setObjectName(QStringLiteral("action_EdfDepthMap"));
    m_pDepthAction->setCheckable(true);
    m_pDepthAction->setEnabled(false);
    connect(m_pDepthAction, &QAction::toggled, this, [this] {
        // No fused count equals -1, so showProgress() redraws at once although no new frame has
        // come in.
        m_nShown = -1;
        showProgress();
    });
    connect(&m_context.views, &ViewTabs::pageClosing, this, [this](QWidget* page) {
        if (page == m_pPage)
            discard();
    });
    createDemoStageDock();
}

// Its thread reports to this feature.
DepthOfField::~DepthOfField()
{
    // Deleted here, while the members its updates use still exist.
    delete m_pSession;
}

QList<QAction*> DepthOfField::actions() const
{
    return {m_pAction, m_pDepthAction};
}

void DepthOfField::createDemoStageDock()
{
    m_pDemoStage = new DemoStage;
    m_pDemoStageDock = new QDockWidget(&m_context.window);
    // QMainWindow::saveState() knows docks by their object name, so renaming this one would lose
    // its stored place.
    m_pDemoStageDock->setObjectName(QStringLiteral("dockWidget_DemoStage"));
    m_pDemoStageDock->setWindowTitle(QStringLiteral("演示载物台"));
    m_pDemoStageDock->setWidget(m_pDemoStage);
}

void DepthOfField::setLive(bool live)
{
    // Unchecking emits toggled, so stop() runs and what has been fused so far is kept when the
    // camera goes away.
    if (!live && m_pAction->isChecked())
        m_pAction->setChecked(false);
    m_pAction->setEnabled(live);
    // Without a live camera the hub is not touched, and an empty control takes the stage's place.
    const DemoStageControl stage = live ? DemoStageControl::ofOpenCamera(*g_pCameraHub) : DemoStageControl();
    m_pDemoStage->setStage(stage);
    m_pDemoStageDock->setVisible(stage.exists());
}

void DepthOfField::offerFrame(const QImage& frame)
{
    if (m_pSession)
        m_pSession->offer(frame);
}

void DepthOfField::start()
{
    m_pSession = new EdfSession(this);
    // Queued, so that the slot runs in this object's thread, where widgets may be touched, even
    // when the session emits from another one.
    connect(m_pSession, &EdfSession::updated, this, &DepthOfField::showProgress, Qt::QueuedConnection);
    auto* overlay = new GVLWidget;
    // The fused picture was taken at the live view's magnification and keeps its scale.
    const PictureScale liveScale = m_context.calibration.LiveScale(m_context.views.allOverlays());
    m_context.views.prepare(overlay, false);
    overlay->SetPictureScale(liveScale);
    // The whole field, so the user sees every place sharpen as the focus turns.
    overlay->m_bFitted = true;
    // With nothing fused yet, the call below sets only the message and leaves the view empty.
    m_nShown = 0;
    m_pDepthAction->setEnabled(true);
    m_pPage = m_context.views.addView(overlay, QString::fromLatin1(kEdfTabKey),
                                      QIcon(QStringLiteral(":/img/img/icon/action_Edf.png")), m_strTab);
    showProgress();
}

void DepthOfField::showProgress()
{
    if (!m_pSession || !m_pPage)
        return;
    const EdfSession::Counts counts = m_pSession->counts();
    // A translated status text needs its place markers in this order: fused, skipped, dropped. The
    // message is renewed on each update, the picture only when the fused count has changed.
    m_context.message.setText(m_strStatus.arg(counts.fused).arg(counts.skipped).arg(counts.dropped) +
                              QStringLiteral("  ") + m_strHint);
    if (counts.fused == m_nShown)
        return;
    m_nShown = counts.fused;
    const QImage shown = m_pDepthAction->isChecked() ? m_pSession->depthMap() : m_pSession->picture();
    if (!shown.isNull())
        showOnOverlay(shown);
}

void DepthOfField::showOnOverlay(const QImage& picture)
{
    GVLWidget* overlay = ViewTabs::overlayOf(m_pPage);
    if (overlay->m_bFitted) {
        // The room is measured on the scroll area around the overlay, because the overlay's own
        // size was fixed by the previous picture and would make the fit follow itself.
        const auto* page = qobject_cast<const QScrollArea*>(m_pPage);
        const QSize room = page ? page->contentsRect().size() : overlay->size();
        overlay->GetElemMgr()->m_fZoom = float(ViewZoom::FitFactor(picture.size(), room));
    }
    const float zoom = overlay->GetElemMgr()->m_fZoom;
    overlay->setFixedSize(ViewZoom::ZoomedSize(picture.size(), zoom));
    overlay->setPixmap(QPixmap::fromImage(picture));
}

void DepthOfField::stop()
{
    if (!m_pSession)
        return;
    // The session is stopped before its picture is taken, and the picture is copied out before the
    // session is deleted.
    m_pSession->stop();
    const QImage picture = m_pSession->picture();
    delete m_pSession;
    m_pSession = nullptr;
    // Unchecking may call showProgress(), which returns at once because m_pSession is already
    // null.
    m_pDepthAction->setChecked(false);
    m_pDepthAction->setEnabled(false);
    if (picture.isNull()) {
        // Nothing was fused: there is no picture to keep.
        m_context.views.closeView(m_pPage);
        return;
    }
    keepPicture(picture);
    // From here on the tab is an ordinary one: closing it no longer leads to discard().
    m_pPage = nullptr;
}

// The finished picture becomes an ordinary picture tab: written beside the snapshots
// (with their scale) and added to the strip, so it can be measured, saved and reopened.
void DepthOfField::keepPicture(const QImage& picture)
{
    // The tab may still show the depth map or an earlier state, so the final fused picture is put
    // there first.
    showOnOverlay(picture);
    const SaveTargets& targets = m_context.saveTargets;
    // Cuts off the leading "IMG" of the snapshot name and puts "EDF" in its place.
    const QString name = QStringLiteral("EDF") + snapshotName(snapshotTime()).mid(3);
    const QString extension = snapshotExtension(targets.snapFormat);
    readySaveFolder(targets.snapDir); // a chosen folder that has gone fails the write, which is told
    const PictureWrite written = writeNewPicture(picture, targets.snapDir, name, extension);
    if (!written.ok()) {
        QMessageBox::warning(&m_context.window, m_context.texts.text(QStringLiteral("ids_notice")),
                             targets.snapDir + name + extension + QLatin1Char('\n') + written.error);
        return;
    }
    // Uses the name actually written, which differs from the one asked for when that was taken:
    // name then becomes name_1. The folder already ends in "/".
    m_context.views.rekey(m_pPage, targets.snapDir + written.name + extension);
    QTabWidget* tabs = m_context.views.tabWidget();
    tabs->setTabText(tabs->indexOf(m_pPage), written.name + extension);
    emit pictureWritten(written.name);
}

// The tab was closed while building: the picture goes with it.
void DepthOfField::discard()
{
    // The session and the page are cleared first, so slots run by the actions below find nothing
    // left to work on.
    delete m_pSession;
    m_pSession = nullptr;
    m_pPage = nullptr;
    const QSignalBlocker quiet(m_pAction);
    m_pAction->setChecked(false);
    m_pDepthAction->setChecked(false);
    m_pDepthAction->setEnabled(false);
}

void DepthOfField::applyTexts(const LanguageTexts& texts)
{
    // The present text is passed as the fallback. A tab already open keeps its title, and the
    // status message changes with the next showProgress().
    m_strTab = texts.textOr("ids_edf", m_strTab);
    m_strStatus = texts.textOr("ids_edf_status", m_strStatus);
    m_strHint = texts.textOr("ids_edf_hint", m_strHint);
    m_pAction->setText(m_strTab);
    m_pAction->setToolTip(m_strTab);
    const QString depthMap = texts.textOr("ids_edf_depthmap", m_pDepthAction->text());
    m_pDepthAction->setText(depthMap);
    m_pDepthAction->setToolTip(depthMap);
    m_pDemoStageDock->setWindowTitle(texts.textOr("ids_demostage", m_pDemoStageDock->windowTitle()));
    m_pDemoStage->applyTexts(texts);
}
