#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "CalibrationControl.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraParameters.h"
#include "Cameralist.h"
#include "Capture_Resolution.h"
#include "DepthOfField.h"
#include "LiveView.h"
#include "MeasuringTools.h"
#include "ZoomControl.h"
#include "ViewTabs.h"
#include "GVLWidget.h"
#include "RecordDialog.h"
#include "RecordingStatus.h"
#include "ResourceDir.h"
#include "ResultsDock.h"
#include "SaveLocations.h"
#include "SettingDialog.h"
#include "Version.h"
#include "ViewZoom.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstring>

namespace {

// The toolbar's action that holds widget.
QAction* toolbarActionOf(QToolBar* toolbar, QWidget* widget)
{
    for (QAction* action : toolbar->actions())
        if (toolbar->widgetForAction(action) == widget)
            return action;
    return nullptr;
}

// The toolbar's action after action; null when it is the last.
QAction* toolbarActionAfter(QToolBar* toolbar, QAction* action)
{
    const QList<QAction*> actions = toolbar->actions();
    return actions.value(actions.indexOf(action) + 1);
}

enum PanelMode { ZelPanels = 0, UvcPanels = 1, WifiPanels = 2 };

} // namespace

bool MainWindow::isFolderText(const QString& text)
{
    return !text.trimmed().isEmpty();
}

int MainWindow::readSnapFormat()
{
    return SettingsStore::readInt(*g_pSettings, "snapFormat", 0, 0, 2); // BMP, PNG, JPG
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>())
{
    // One hub per process at a time; a window made after an earlier one takes over from
    // that window's hub, which its destructor has already shut down.
    delete g_pCameraHub;
    g_pCameraHub = new CameraHub;
    g_pCameraHub->InitApi();
    initSaveLocations("Korvex");
    prepareDefaultFolders();

    ui->setupUi(this);
    m_pViews = new ViewTabs(ui->tabWidget_View, m_texts, this);
    setUpWindowAdditions();
    setUpStatusBar();

    m_pCameralist = new Cameralist(this);
    connect(m_pCameralist, &Cameralist::noCameraSignal, this, &MainWindow::DisableCameraControlUI);
    connect(m_pCameralist, &Cameralist::haveCameraSignal, this, &MainWindow::EnableCameraControlUI);
    connect(m_pCameralist, &Cameralist::SelectCameraSignal, this, &MainWindow::selectCameraSlot);
    createPanels();
    connect(m_pCapture_Resolution, &Capture_Resolution::loadImageSignal, this, &MainWindow::loadImage);
    m_pSettingDialog = new SettingDialog(this);
    m_pVersion = new Version(this);
    setUpViewAids();
    createFeatures();
    setUpShortcuts();

    loadSavedFolders();
    loadScaleBarPreferences();
    placePanels();
    DisableCameraControlUI();

    auto* closeButton = new QToolButton(ui->tabWidget_View);
    closeButton->setIcon(QIcon(":/img/img/icon/close.png"));
    closeButton->setAutoRaise(true);
    ui->tabWidget_View->setCornerWidget(closeButton, Qt::TopRightCorner);
    connect(closeButton, &QToolButton::clicked, this, &MainWindow::tabCloseSlot);

    g_pCameraHub->SetEventCall(&MainWindow::deviceEventCallback, &MainWindow::wifiParamCallback, this);
    m_pCameralist->updateCameraList();
    m_nCurCameraRow = 0;
    openFirstCamera();

    m_strSaveAs = QStringLiteral("Save As");
    m_strOpenImage = QStringLiteral("Open Image");
    m_resourceDir = korvexResourceDir();
    loadStartupLanguage();
    restorePanelMode();
    m_pRecordingStatus->repairUnfinishedMovies(m_saveTargets.recordDir);
}

MainWindow::~MainWindow()
{
    m_pCapture_Resolution->recordDialog()->finishMovieBeforeQuit();
    delete m_pDepthOfField; // its thread reports to the window
    g_pCameraHub->Stop();
    if (m_bNoLiveView == 0)
        SaveCameraParameters();
    m_bNoLiveView = 1;
    g_pCameraHub->Close();
    g_pCameraHub->UnInitApi();
    SettingsStore::close();
}

const QStringList& MainWindow::openTabKeys() const
{
    return m_pViews->openKeys();
}

void MainWindow::createFeatures()
{
    auto* calibration = new CalibrationControl(*this, *m_pViews, m_texts, *m_pMessage,
                                               {ui->action_CalibrationRuler, ui->action_showRuler}, this);
    m_features << calibration;
    ui->mainToolBar->addWidget(calibration->magnificationSelector());
    m_context.emplace(WindowContext{*this, *m_pViews, m_texts, m_saveTargets, *m_pMessage, calibration->controller(), m_fileDialogs});
    connect(m_pViews, &ViewTabs::overlayPrepared, this, &MainWindow::prepareOverlay);
    createMeasureFeatures(*calibration);
    connect(m_pViews, &ViewTabs::pageClosing, this, [this](QWidget*, bool live) {
        if (!live)
            return;
        SaveCameraParameters();
        g_pCameraHub->Stop();
        m_pDepthOfField->setLive(false);
    });
    connect(m_pViews, &ViewTabs::liveViewClosed, this, &MainWindow::endLiveView);

    m_pZoom = new ZoomControl(*m_context, this);
    m_features << m_pZoom;
    ui->mainToolBar->insertWidget(toolbarActionOf(ui->mainToolBar, calibration->magnificationSelector()), m_pZoom->zoomSelector());
    addActions(m_pZoom->actions());

    m_pLiveView = new LiveView(*m_context, this);
    m_features << m_pLiveView;
    for (QWidget* widget : m_pLiveView->statusWidgets())
        ui->statusBar->addWidget(widget);
    // A new live view shows the whole picture.
    connect(m_pLiveView, &LiveView::viewOpened, this, [this] { m_pZoom->setZoomEntry(ViewZoom::kFitEntry, std::nullopt); });
    connect(m_pLiveView, &LiveView::liveFrameResized, this,
            [this](GVLWidget* overlay, int entry) { m_pZoom->zoomOverlay(overlay, entry); });
    connect(m_pLiveView, &LiveView::frameShown, this, [this](const QImage&, const QPixmap& frame) {
        if (m_pViews->liveOverlay())
            m_pCapture_Resolution->setLastFrame(frame);
        offerFrameForAnalysis(frame);
    });
    connect(m_pCapture_Resolution, &Capture_Resolution::sizeImageSignal, m_pLiveView, &LiveView::ImageSizeSolt);
    RecordDialog* recordDialog = m_pCapture_Resolution->recordDialog();
    m_pLiveView->setRecording([recordDialog] { return recordDialog->isRecording(); });

    m_pDepthOfField = new DepthOfField(*m_context, this);
    m_features << m_pDepthOfField;
    for (QAction* action : m_pDepthOfField->actions())
        ui->mainToolBar->insertAction(ui->action_CalibrationRuler, action);
    addDockWidget(Qt::RightDockWidgetArea, m_pDepthOfField->demoStageDock());
    m_pDepthOfField->demoStageDock()->hide();
    connect(m_pDepthOfField, &DepthOfField::pictureWritten, this, [this](const QString& name) { loadImage(name, 0); });
    connect(m_pLiveView, &LiveView::frameShown, m_pDepthOfField, &DepthOfField::offerFrame);

    m_pRecordingStatus = new RecordingStatus(*m_pMessage, m_texts, this);
    m_features << m_pRecordingStatus;
    ui->statusBar->addWidget(m_pRecordingStatus->indicator());
    RecordDialog* dialog = m_pCapture_Resolution->recordDialog();
    connect(dialog, &RecordDialog::RecordingStateSignal, m_pRecordingStatus, &RecordingStatus::RecordingStateSlot);
    connect(dialog, &RecordDialog::RecordingClockSignal, m_pRecordingStatus, &RecordingStatus::RecordingClockSlot);
    connect(dialog, &RecordDialog::RecordingFinishingSignal, m_pRecordingStatus,
            &RecordingStatus::RecordingFinishingSlot);
    connect(dialog, &RecordDialog::RecordingFinishedSignal, m_pRecordingStatus,
            &RecordingStatus::RecordingFinishedSlot);
    connect(m_pLiveView, &LiveView::frameShown, m_pRecordingStatus, &RecordingStatus::frameShown);
    connect(m_pRecordingStatus, &RecordingStatus::recordingAvailable, m_pCapture_Resolution,
            &Capture_Resolution::setRecordingAvailable);
    m_pCapture_Resolution->setRecordingAvailable(false); // until live frames arrive
}

void MainWindow::createMeasureFeatures(CalibrationControl& calibration)
{
    auto* tools = new MeasuringTools(*m_pViews, *this, {ui->action_Line, ui->action_Rect, ui->action_Circle,
        ui->action_ShapeLabe, ui->action_Angle4, ui->action_Angle, ui->action_Polygon, ui->action_CircleT,
        ui->action_TwoCircles, ui->action_VertLines, ui->action_Move, ui->action_DeleteSelect, ui->action_DeleteAll,
        ui->action_LineColor, ui->actLineColor, ui->actLabelColor, ui->action_LineWidth, ui->action_LabelSize,
        ui->action_showRuler}, this);
    m_features << tools;
    addActions(tools->actions());
    ui->mainToolBar->insertWidget(toolbarActionAfter(ui->mainToolBar, ui->action_showRuler), tools->colorButton());
    ui->mainToolBar->insertActions(ui->action_Setting, tools->undoRedoActions());
    ui->mainToolBar->insertSeparator(ui->action_Setting);
    connect(&calibration, &CalibrationControl::moveToolWanted, tools, &MeasuringTools::selectMoveTool);
    connect(tools, &MeasuringTools::nothingToCancel, this, [this] {
        if (m_bViewFullScreen)
            setViewFullScreen(false);
    });

    auto* results = new ResultsDock(*m_context, *ui->mainToolBar, ui->action_CalibrationRuler,
                                    calibration.magnificationSelector(), this);
    m_features << results;
    connect(results, &ResultsDock::writeFailed, this, &MainWindow::reportFailedWrite);
}

void MainWindow::prepareOverlay(GVLWidget* overlay)
{
    overlay->setScaledContents(true);
    overlay->m_scaleBarSource = [this, overlay] { return scaleBarOf(*overlay); };
    overlay->SetGuides(m_guides);
}

void MainWindow::prepareDefaultFolders()
{
    char folder[SaveLocations::kPathBufferSize] = {};
    defaultSnapDir(folder);
    QDir().mkpath(QString::fromUtf8(folder));
    defaultRecordDir(folder);
    QDir().mkpath(QString::fromUtf8(folder));
}

void MainWindow::loadSavedFolders()
{
    if (!g_pSettings)
        return;
    char folder[SaveLocations::kPathBufferSize] = {};
    m_saveTargets.snapFormat = readSnapFormat();
    defaultSnapDir(folder);
    m_saveTargets.snapDir = SettingsStore::readText(*g_pSettings, "snapDir", QString::fromUtf8(folder), isFolderText);
    defaultRecordDir(folder);
    m_saveTargets.recordDir = SettingsStore::readText(*g_pSettings, "recordDir", QString::fromUtf8(folder), isFolderText);
    m_pSettingDialog->setSnapFormat(m_saveTargets.snapFormat);
    m_pSettingDialog->setSnapFolder(m_saveTargets.snapDir);
    m_pSettingDialog->setRecordFolder(m_saveTargets.recordDir);
}

void MainWindow::setUpWindowAdditions()
{
    setContextMenuPolicy(Qt::NoContextMenu);
    ui->dockWidget->setTitleBarWidget(new QWidget(ui->dockWidget));
    ui->scrollArea->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    ui->scrollArea->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

    ui->actionStop->setVisible(false);
    ui->actionPlay->setVisible(false);
    ui->action_UVCColor_Adjustment->setVisible(false);
}

void MainWindow::setUpStatusBar()
{
    m_pMessage = new QLabel(QStringLiteral("ready"), this);
    m_pMessage->setObjectName(QStringLiteral("label_Message"));
    ui->statusBar->addPermanentWidget(m_pMessage);
    ui->listWidget_PictureBrowsing->hide();
}

void MainWindow::restorePanelMode()
{
    if (!g_pSettings)
        return;
    if (SettingsStore::storedValue(*g_pSettings, "/UI_Type").isNull()) {
        g_pSettings->setValue("/UI_Type", ZelPanels);
        return;
    }
    switch (SettingsStore::readInt(*g_pSettings, "/UI_Type", ZelPanels, ZelPanels, WifiPanels)) {
    case ZelPanels: showZelPanels(); break;
    case UvcPanels: showUvcPanels(); break;
    default: showWifiPanels(); break;
    }
}
