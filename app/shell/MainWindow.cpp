#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "CalibrationControl.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraEvents.h"
#include "CameraPanels.h"
#include "CameraSelection.h"
#include "Capture_Resolution.h"
#include "DepthOfField.h"
#include "FrameAnalysis.h"
#include "FullScreenView.h"
#include "LiveView.h"
#include "MeasuringTools.h"
#include "PictureFiles.h"
#include "PictureStrip.h"
#include "ZoomControl.h"
#include "ViewTabs.h"
#include "GVLWidget.h"
#include "RecordDialog.h"
#include "RecordingStatus.h"
#include "ResultsDock.h"
#include "ScaleBarControl.h"
#include "LanguageControl.h"
#include "PreferencesControl.h"
#include "SaveLocations.h"
#include "SettingDialog.h"
#include "ViewGuidesControl.h"
#include "ViewZoom.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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


} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>())
{
    // One hub per process at a time; a window made after an earlier one takes over from
    // that window's hub, which its destructor has already shut down.
    delete g_pCameraHub;
    g_pCameraHub = new CameraHub;
    g_pCameraHub->InitApi();
    initSaveLocations("Korvex");

    ui->setupUi(this);
    m_pViews = new ViewTabs(ui->tabWidget_View, m_texts, this);
    setUpWindowAdditions();
    setUpStatusBar();

    createFeatures();
    setUpShortcuts();


    auto* closeButton = new QToolButton(ui->tabWidget_View);
    closeButton->setIcon(QIcon(":/img/img/icon/close.png"));
    closeButton->setAutoRaise(true);
    ui->tabWidget_View->setCornerWidget(closeButton, Qt::TopRightCorner);
    connect(closeButton, &QToolButton::clicked, this, &MainWindow::tabCloseSlot);

    m_pCameraSelection->start();

    m_pLanguages->loadStartupLanguage();
    m_pCameraPanels->restorePanelMode();
    m_pRecordingStatus->repairUnfinishedMovies(m_saveTargets.recordDir);
}

MainWindow::~MainWindow()
{
    m_pCameraPanels->capturePanel()->recordDialog()->finishMovieBeforeQuit();
    delete m_pDepthOfField; // its thread reports to the window
    m_pCameraSelection->closeCamera();
    g_pCameraHub->UnInitApi();
    SettingsStore::close();
}

const QStringList& MainWindow::openTabKeys() const
{
    return m_pViews->openKeys();
}

QString MainWindow::openImageTab(const QString& path, const QString& name)
{
    return m_pPictureFiles->openImageTab(path, name);
}

void MainWindow::setFileDialogs(PictureFileDialogs dialogs)
{
    m_fileDialogs = std::move(dialogs);
}

void MainWindow::createFeatures()
{
    auto* calibration = new CalibrationControl(*this, *m_pViews, m_texts, *m_pMessage,
                                               {ui->action_CalibrationRuler, ui->action_showRuler}, this);
    m_features << calibration;
    ui->mainToolBar->addWidget(calibration->magnificationSelector());
    m_context.emplace(WindowContext{*this, *m_pViews, m_texts, m_saveTargets, *m_pMessage, calibration->controller(), m_fileDialogs});
    connect(m_pViews, &ViewTabs::overlayPrepared, this, [](GVLWidget* overlay) { overlay->setScaledContents(true); });
    createMeasureFeatures(*calibration);

    m_pZoom = new ZoomControl(*m_context, this);
    m_features << m_pZoom;
    ui->mainToolBar->insertWidget(toolbarActionOf(ui->mainToolBar, calibration->magnificationSelector()), m_pZoom->zoomSelector());
    addActions(m_pZoom->actions());

    m_pLiveView = new LiveView(*m_context, this);
    m_features << m_pLiveView;
    for (QWidget* widget : m_pLiveView->statusWidgets())
        ui->statusBar->addWidget(widget);
    m_pCameraSelection = new CameraSelection(*m_context, &LiveView::frameCallback, m_pLiveView, this);
    m_pCameraPanels = new CameraPanels(*m_context, *ui->dockWidget, *ui->toolBar, *m_pCameraSelection->cameraList(), this);
    m_features << m_pCameraSelection << m_pCameraPanels;
    Capture_Resolution* capture = m_pCameraPanels->capturePanel();
    // A new live view shows the whole picture.
    connect(m_pLiveView, &LiveView::viewOpened, this, [this] { m_pZoom->setZoomEntry(ViewZoom::kFitEntry, std::nullopt); });
    connect(m_pLiveView, &LiveView::liveFrameResized, this,
            [this](GVLWidget* overlay, int entry) { m_pZoom->zoomOverlay(overlay, entry); });
    connect(m_pLiveView, &LiveView::frameShown, this, [this, capture](const QImage&, const QPixmap& frame) {
        if (m_pViews->liveOverlay())
            capture->setLastFrame(frame);
    });
    connect(capture, &Capture_Resolution::sizeImageSignal, m_pLiveView, &LiveView::ImageSizeSolt);
    RecordDialog* recordDialog = capture->recordDialog();
    m_pLiveView->setRecording([recordDialog] { return recordDialog->isRecording(); });

    auto* captureButton = capture->contentWidget()->findChild<QPushButton*>("pushButton_Capture");
    auto* strip = new PictureStrip(*m_context,
                                   {ui->listWidget_PictureBrowsing, ui->pushButton_PictureBrowsing, ui->btnDelItem,
                                    ui->btnDelAllItems, ui->actDelOne, ui->actDelALL, captureButton},
                                   this);
    m_features << strip;
    addActions(strip->actions());
    connect(capture, &Capture_Resolution::loadImageSignal, strip, &PictureStrip::loadImage);
    connect(capture, &Capture_Resolution::snapshotWithoutPicture, strip, &PictureStrip::tellNoPicture);
    m_pPictureFiles = new PictureFiles(*m_context, ui->actionFile, ui->actionSave,
                                       {[this] { return m_pLiveView->latestFrame(); },
                                        [this] { return m_pSettingDialog->snapFormat(); }, savedPictureDecorations()},
                                       this);
    m_features << m_pPictureFiles;
    addActions(m_pPictureFiles->actions());
    connect(strip, &PictureStrip::pictureChosen, m_pPictureFiles, &PictureFiles::openImageTab);
    connect(m_pPictureFiles, &PictureFiles::pictureSaved, strip, &PictureStrip::addPicture);

    m_pDepthOfField = new DepthOfField(*m_context, this);
    m_features << m_pDepthOfField;
    for (QAction* action : m_pDepthOfField->actions())
        ui->mainToolBar->insertAction(ui->action_CalibrationRuler, action);
    addDockWidget(Qt::RightDockWidgetArea, m_pDepthOfField->demoStageDock());
    m_pDepthOfField->demoStageDock()->hide();
    connect(m_pDepthOfField, &DepthOfField::pictureWritten, strip, [strip](const QString& name) { strip->loadImage(name, 0); });
    connect(m_pLiveView, &LiveView::frameShown, m_pDepthOfField, &DepthOfField::offerFrame);

    m_pRecordingStatus = new RecordingStatus(*m_pMessage, m_texts, this);
    m_features << m_pRecordingStatus;
    ui->statusBar->addWidget(m_pRecordingStatus->indicator());
    RecordDialog* dialog = capture->recordDialog();
    connect(dialog, &RecordDialog::RecordingStateSignal, m_pRecordingStatus, &RecordingStatus::RecordingStateSlot);
    connect(dialog, &RecordDialog::RecordingClockSignal, m_pRecordingStatus, &RecordingStatus::RecordingClockSlot);
    connect(dialog, &RecordDialog::RecordingFinishingSignal, m_pRecordingStatus,
            &RecordingStatus::RecordingFinishingSlot);
    connect(dialog, &RecordDialog::RecordingFinishedSignal, m_pRecordingStatus,
            &RecordingStatus::RecordingFinishedSlot);
    connect(m_pLiveView, &LiveView::frameShown, m_pRecordingStatus, &RecordingStatus::frameShown);
    connect(m_pRecordingStatus, &RecordingStatus::recordingAvailable, capture,
            &Capture_Resolution::setRecordingAvailable);
    capture->setRecordingAvailable(false); // until live frames arrive

    auto* preferences = new PreferencesControl(*this, m_saveTargets, this);
    m_features << preferences;
    m_pSettingDialog = preferences->dialog();
    connect(ui->action_Setting, &QAction::triggered, preferences, &PreferencesControl::on_action_Setting_triggered);
    connect(ui->action_version_number, &QAction::triggered, preferences,
            &PreferencesControl::on_action_version_number_triggered);

    m_pLanguages = new LanguageControl(*this, m_texts, m_features, this);
    connect(m_pLanguages, &LanguageControl::languageApplied, this, &MainWindow::applyWindowTexts);
    connect(m_pLanguages, &LanguageControl::languageInUseChanged, preferences, &PreferencesControl::showLanguageInUse);
    connect(preferences, &PreferencesControl::languageChosen, m_pLanguages, &LanguageControl::useChosenLanguage);

    connectCameraFeatures();
    createViewAids();
}

void MainWindow::connectCameraFeatures()
{
    CameraSelection* selection = m_pCameraSelection;
    connect(selection, &CameraSelection::cameraControlsEnabled, m_pCameraPanels, &CameraPanels::setControlsEnabled);
    // In this order: fusing may start, the panels of the camera's kind reload, then its live tab opens.
    connect(selection, &CameraSelection::cameraOpened, m_pDepthOfField, [this] { m_pDepthOfField->setLive(true); });
    connect(selection, &CameraSelection::cameraOpened, m_pCameraPanels, &CameraPanels::showPanelsOf);
    connect(selection, &CameraSelection::cameraOpened, m_pLiveView,
            [this](int, const QString& name) { m_pLiveView->openView(name); });
    connect(selection, &CameraSelection::cameraStopped, m_pDepthOfField, [this] { m_pDepthOfField->setLive(false); });
    connect(selection, &CameraSelection::liveViewEnded, m_pCameraPanels, &CameraPanels::cameraClosed);
    connect(selection, &CameraSelection::liveViewEnded, m_pLiveView, &LiveView::endView);
    connect(selection, &CameraSelection::cameraUnavailable, m_pLiveView, &LiveView::cameraUnavailable);
    // A camera that has gone gives no more snapshots, series pictures or movie frames.
    connect(selection, &CameraSelection::cameraUnplugged, m_pCameraPanels, &CameraPanels::cameraClosed);
    connect(selection, &CameraSelection::cameraUnplugged, m_pCameraPanels->capturePanel()->recordDialog(),
            &RecordDialog::cameraGone);
    connect(selection, &CameraSelection::startedWithoutCamera, m_pCameraPanels, &CameraPanels::showZelSections);
    connect(selection, &CameraSelection::startedWithoutCamera, this,
            [this] { setMainToolState(ui->tabWidget_View->count()); });
    connect(selection->events(), &CameraEvents::wifiParametersReported, m_pCameraPanels, &CameraPanels::syncWifiPanels);
    connect(selection->events(), &CameraEvents::wifiResolutionReported, m_pCameraPanels,
            &CameraPanels::refreshWifiResolution);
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
    ui->mainToolBar->insertWidget(ui->action_LineWidth, tools->colorButton());
    ui->mainToolBar->insertActions(ui->action_Setting, tools->undoRedoActions());
    ui->mainToolBar->insertSeparator(ui->action_Setting);
    connect(&calibration, &CalibrationControl::moveToolWanted, tools, &MeasuringTools::selectMoveTool);
    // Escape ends the full-screen view once nothing is left to cancel.
    connect(tools, &MeasuringTools::nothingToCancel, this, [this] { m_pFullScreen->leave(); });

    m_features << new ResultsDock(*m_context, *ui->mainToolBar, ui->action_CalibrationRuler,
                                  calibration.magnificationSelector(), this);
}

void MainWindow::createViewAids()
{
    m_pScaleBar = new ScaleBarControl(*m_context, *m_pSettingDialog, this);
    m_features << m_pScaleBar;
    ui->mainToolBar->insertAction(ui->action_LineWidth, m_pScaleBar->action());

    auto* analysis = new FrameAnalysis(*m_context, this);
    m_features << analysis;
    analysis->placeDock(*ui->mainToolBar, ui->action_LineWidth);
    connect(m_pLiveView, &LiveView::frameShown, analysis, &FrameAnalysis::offerFrame);
    connect(m_pLiveView, &LiveView::viewOpened, analysis, &FrameAnalysis::resetFocus);

    m_pGuides = new ViewGuidesControl(*m_context, this);
    m_features << m_pGuides;
    m_pFullScreen = new FullScreenView(*m_context, {ui->statusBar, ui->pushButton_PictureBrowsing, ui->btnDelItem,
                                                    ui->btnDelAllItems, ui->listWidget_PictureBrowsing}, this);
    m_features << m_pFullScreen;
    addAction(m_pFullScreen->action());
    ui->mainToolBar->insertActions(ui->action_Setting, m_pGuides->actions() << m_pFullScreen->action());
    ui->mainToolBar->insertSeparator(ui->action_Setting);
}

SavedPictureDecorations MainWindow::savedPictureDecorations() const
{
    SavedPictureDecorations decorations;
    decorations.askDrawGuides = [this] { return m_pGuides->askDrawGuidesInto(); };
    decorations.paintGuides = [this](QImage& picture) { m_pGuides->paintGuidesOnPicture(picture); };
    decorations.scaleBarOf = [this](const GVLWidget& overlay) { return m_pScaleBar->scaleBarOf(overlay); };
    return decorations;
}

void MainWindow::setUpWindowAdditions()
{
    setContextMenuPolicy(Qt::NoContextMenu);
    ui->dockWidget->setTitleBarWidget(new QWidget(ui->dockWidget));
    ui->scrollArea->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    ui->scrollArea->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

    ui->actionStop->setVisible(false);
    ui->actionPlay->setVisible(false);
}

void MainWindow::setUpStatusBar()
{
    m_pMessage = new QLabel(QStringLiteral("ready"), this);
    m_pMessage->setObjectName(QStringLiteral("label_Message"));
    ui->statusBar->addPermanentWidget(m_pMessage);
}
