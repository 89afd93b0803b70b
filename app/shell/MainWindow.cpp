#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraParameters.h"
#include "Cameralist.h"
#include "Capture_Resolution.h"
#include "DepthOfField.h"
#include "ViewTabs.h"
#include "GVLWidget.h"
#include "RecordDialog.h"
#include "RecordingStatus.h"
#include "ResourceDir.h"
#include "SaveLocations.h"
#include "SettingDialog.h"
#include "Version.h"
#include "ViewZoom.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <cstring>

namespace {

const QStringList kZoomEntries = {QStringLiteral("适应"), "250%", "200%", "150%", "125%", "100%", "75%", "67%", "50%", "33%", "25%"};
const QStringList kRateEntries = {"X4", "X10", "X20", "X40", "X100"};

enum PanelMode { ZelPanels = 0, UvcPanels = 1, WifiPanels = 2 };

QWidget* captionedValue(QLabel* caption, QLabel* value)
{
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    value->setMinimumWidth(80);
    row->addWidget(caption);
    row->addWidget(value);
    return pair;
}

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
    m_pConvBuffer = std::make_unique<unsigned char[]>(size_t(kConvBufferPixels) * 4);
    std::memset(m_pConvBuffer.get(), 0, size_t(kConvBufferPixels) * 4);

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
    setUpCalibration();
    setUpResults();
    setUpViewAids();
    createFeatures();
    setUpShortcuts();

    loadCalibration();
    loadSavedFolders();
    loadScaleBarPreferences();
    placePanels();
    DisableCameraControlUI();

    auto* closeButton = new QToolButton(ui->tabWidget_View);
    closeButton->setIcon(QIcon(":/img/img/icon/close.png"));
    closeButton->setAutoRaise(true);
    ui->tabWidget_View->setCornerWidget(closeButton, Qt::TopRightCorner);
    connect(closeButton, &QToolButton::clicked, this, &MainWindow::tabCloseSlot);
    connect(this, &MainWindow::dispSignal, this, &MainWindow::slotDispImage);
    auto* pictureWatch = new QTimer(this);
    connect(pictureWatch, &QTimer::timeout, this, &MainWindow::checkCameraSendsPictures);
    pictureWatch->start(1000);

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
    m_resourceDir = korvexResourceDir();
    loadStartupLanguage();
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
    connect(m_pViews, &ViewTabs::pageAdded, this, &MainWindow::watchViewPage);
    connect(m_pViews, &ViewTabs::pageClosing, this, [this](QWidget*, bool live) {
        if (!live)
            return;
        SaveCameraParameters();
        g_pCameraHub->Stop();
        m_pDepthOfField->setLive(false);
    });
    connect(m_pViews, &ViewTabs::liveViewClosed, this, &MainWindow::endLiveView);

    m_pDepthOfField = new DepthOfField(*m_context, this);
    m_features << m_pDepthOfField;
    for (QAction* action : m_pDepthOfField->actions())
        ui->mainToolBar->insertAction(ui->action_CalibrationRuler, action);
    addDockWidget(Qt::RightDockWidgetArea, m_pDepthOfField->demoStageDock());
    m_pDepthOfField->demoStageDock()->hide();
    connect(m_pDepthOfField, &DepthOfField::pictureWritten, this, [this](const QString& name) { loadImage(name, 0); });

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
    connect(m_pRecordingStatus, &RecordingStatus::recordingAvailable, m_pCapture_Resolution,
            &Capture_Resolution::setRecordingAvailable);
    m_pCapture_Resolution->setRecordingAvailable(false); // until live frames arrive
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

    m_pColorButton = new QToolButton(this);
    m_pColorButton->setIcon(QIcon(":/img/img/icon/color.png"));
    m_pColorButton->setToolTip(QStringLiteral("选择颜色"));
    m_pColorButton->setPopupMode(QToolButton::InstantPopup);
    auto* colorMenu = new QMenu(m_pColorButton);
    colorMenu->addAction(ui->actLineColor);
    colorMenu->addAction(ui->actLabelColor);
    m_pColorButton->setMenu(colorMenu);
    ui->mainToolBar->insertWidget(ui->action_LineWidth, m_pColorButton);

    m_pZoomCombo = new QComboBox(this);
    m_pZoomCombo->setFixedWidth(80);
    m_pZoomCombo->addItems(kZoomEntries);
    m_pZoomCombo->setCurrentIndex(ViewZoom::kEntry100);
    m_pRateCombo = new QComboBox(this);
    m_pRateCombo->addItems(kRateEntries);
    m_pRateCombo->setCurrentIndex(0);
    ui->mainToolBar->addWidget(m_pZoomCombo);
    ui->mainToolBar->addWidget(m_pRateCombo);
    connect(m_pZoomCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::zoomComboBoxCurrentIndexChanged);

    ui->actionStop->setVisible(false);
    ui->actionPlay->setVisible(false);
    ui->action_UVCColor_Adjustment->setVisible(false);
}

void MainWindow::setUpStatusBar()
{
    m_pDisplayRate = new QLabel(this);
    m_pDisplayCaption = new QLabel(QStringLiteral("显示："), this);
    m_pCaptureRate = new QLabel(this);
    m_pCaptureCaption = new QLabel(QStringLiteral("捕获："), this);
    m_pMessage = new QLabel(QStringLiteral("ready"), this);
    m_pDisplayRate->setObjectName(QStringLiteral("label_DisplayRate"));
    m_pCaptureRate->setObjectName(QStringLiteral("label_CaptureRate"));
    m_pMessage->setObjectName(QStringLiteral("label_Message"));
    m_pZoomCombo->setToolTip(QStringLiteral("缩放"));
    m_pRateCombo->setToolTip(QStringLiteral("倍率"));
    // Read as "Display: 19.9 fps", each caption just before its value.
    ui->statusBar->addWidget(captionedValue(m_pDisplayCaption, m_pDisplayRate));
    ui->statusBar->addWidget(captionedValue(m_pCaptureCaption, m_pCaptureRate));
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
