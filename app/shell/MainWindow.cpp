#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraParameters.h"
#include "Cameralist.h"
#include "Capture_Resolution.h"
#include "DepthOfField.h"
#include "LiveView.h"
#include "ZoomControl.h"
#include "ViewTabs.h"
#include "GVLWidget.h"
#include "RecordDialog.h"
#include "RecordingStatus.h"
#include "SaveLocations.h"
#include "LanguageControl.h"
#include "PreferencesControl.h"
#include "ViewZoom.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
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

const QStringList kRateEntries = {"X4", "X10", "X20", "X40", "X100"};

enum PanelMode { ZelPanels = 0, UvcPanels = 1, WifiPanels = 2 };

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

    m_pCameralist = new Cameralist(this);
    connect(m_pCameralist, &Cameralist::noCameraSignal, this, &MainWindow::DisableCameraControlUI);
    connect(m_pCameralist, &Cameralist::haveCameraSignal, this, &MainWindow::EnableCameraControlUI);
    connect(m_pCameralist, &Cameralist::SelectCameraSignal, this, &MainWindow::selectCameraSlot);
    createPanels();
    connect(m_pCapture_Resolution, &Capture_Resolution::loadImageSignal, this, &MainWindow::loadImage);
    setUpCalibration();
    setUpResults();
    setUpViewAids();
    createFeatures();
    setUpShortcuts();

    loadCalibration();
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

    m_strLabelSizeTitle = QStringLiteral("标签尺寸");
    m_strLabelSizePrompt = QStringLiteral("尺寸：");
    m_strLineWidthTitle = QStringLiteral("线宽设置");
    m_strLineWidthPrompt = QStringLiteral("线宽：");
    m_strSaveAs = QStringLiteral("Save As");
    m_strOpenImage = QStringLiteral("Open Image");
    m_pLanguages->loadStartupLanguage();
    ui->action_showRuler->setCheckable(true);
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
    m_context.emplace(WindowContext{*this, *m_pViews, m_texts, m_saveTargets, *m_pMessage, *m_calib, m_fileDialogs});
    connect(m_pViews, &ViewTabs::overlayPrepared, this, &MainWindow::prepareOverlay);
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
    ui->mainToolBar->insertWidget(toolbarActionOf(ui->mainToolBar, m_pRateCombo), m_pZoom->zoomSelector());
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

    auto* preferences = new PreferencesControl(*this, m_saveTargets, this);
    m_features << preferences;
    m_pSettingDialog = preferences->dialog();
    connect(ui->action_Setting, &QAction::triggered, preferences, &PreferencesControl::on_action_Setting_triggered);
    connect(ui->action_version_number, &QAction::triggered, preferences,
            &PreferencesControl::on_action_version_number_triggered);
    connect(preferences, &PreferencesControl::applied, this, &MainWindow::storeScaleBarPreferences);
    connect(preferences, &PreferencesControl::cancelled, this, &MainWindow::loadScaleBarPreferences);

    m_pLanguages = new LanguageControl(*this, m_texts, m_features, this);
    connect(m_pLanguages, &LanguageControl::languageApplied, this, &MainWindow::applyWindowTexts);
    connect(m_pLanguages, &LanguageControl::languageInUseChanged, preferences, &PreferencesControl::showLanguageInUse);
    connect(preferences, &PreferencesControl::languageChosen, m_pLanguages, &LanguageControl::useChosenLanguage);
}

void MainWindow::setUpWindowAdditions()
{
    setContextMenuPolicy(Qt::NoContextMenu);
    ui->dockWidget->setTitleBarWidget(new QWidget(ui->dockWidget));
    ui->scrollArea->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    ui->scrollArea->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

    m_pColorButton = new QToolButton(this);
    m_pColorButton->setIcon(QIcon(":/img/img/icon/color.png"));
    m_pColorButton->setToolTip(QStringLiteral("选择颜色"));
    m_pColorButton->setPopupMode(QToolButton::InstantPopup);
    auto* colorMenu = new QMenu(m_pColorButton);
    colorMenu->addAction(ui->actLineColor);
    colorMenu->addAction(ui->actLabelColor);
    m_pColorButton->setMenu(colorMenu);
    ui->mainToolBar->insertWidget(ui->action_LineWidth, m_pColorButton);

    m_pRateCombo = new QComboBox(this);
    m_pRateCombo->addItems(kRateEntries);
    m_pRateCombo->setCurrentIndex(0);
    ui->mainToolBar->addWidget(m_pRateCombo);

    ui->actionStop->setVisible(false);
    ui->actionPlay->setVisible(false);
    ui->action_UVCColor_Adjustment->setVisible(false);
}

void MainWindow::setUpStatusBar()
{
    m_pMessage = new QLabel(QStringLiteral("ready"), this);
    m_pMessage->setObjectName(QStringLiteral("label_Message"));
    m_pRateCombo->setToolTip(QStringLiteral("倍率"));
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
