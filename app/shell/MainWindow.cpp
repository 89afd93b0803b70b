/*
 * Builds the main window out of separate feature objects and wires them together with signals. The
 * constructor sets up the camera hub and the form, createFeatures makes the features in the order
 * they depend on each other, and only then are the camera selection and the language started. Live
 * frames leave LiveView through frameShown and fan out to analysis, depth of field, mosaic, flat
 * field, recording status and the capture panel, while CameraSelection's signals switch these on
 * and off. Features share the views, texts, save targets and settings through m_context, and
 * m_features lists them for the language control. The destructor shuts down in a fixed order:
 * movie, depth of field, camera, hub, settings.
 */
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "CalibrationControl.h"
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "CameraEvents.h"
#include "CameraPanels.h"
#include "CameraSelection.h"
#include "Capture_Resolution.h"
#include "DemoStage.h"
#include "DepthOfField.h"
#include "FlatFieldCorrection.h"
#include "FrameAnalysis.h"
#include "FullScreenView.h"
#include "LiveMosaic.h"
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
    // A widget placed on a toolbar is wrapped in an action, and insertWidget wants that action as
    // its position. With nullptr, insertWidget would append at the end instead.
    for (QAction* action : toolbar->actions())
        if (toolbar->widgetForAction(action) == widget)
            return action;
    return nullptr;
}


} // namespace

MainWindow::MainWindow(QSettings& settings, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()), m_settings(settings)
{
    // One hub per process at a time; a window made after an earlier one takes over from
    // that window's hub, which its destructor has already shut down.
    delete g_pCameraHub;
    // The destructor shuts the hub down but leaves the object in place, which is why the next
    // window deletes it here.
    g_pCameraHub = new CameraHub;
    g_pCameraHub->InitApi();
    g_pCameraHub->setSettings(&m_settings);
    // Comes before the features are made, because the names of stored folders and the default
    // paths are built from this name.
    initSaveLocations("Korvex");

    ui->setupUi(this);
    // The form's widgets exist only after setupUi, and createFeatures dereferences m_pViews, so
    // this line has to stay between the two.
    m_pViews = new ViewTabs(ui->tabWidget_View, m_texts, this);
    setUpWindowAdditions();
    createFeatures(*statusLine());
    setUpShortcuts();


    auto* closeButton = new QToolButton(ui->tabWidget_View);
    closeButton->setIcon(QIcon(":/img/img/icon/close.png"));
    closeButton->setAutoRaise(true);
    ui->tabWidget_View->setCornerWidget(closeButton, Qt::TopRightCorner);
    connect(closeButton, &QToolButton::clicked, this, &MainWindow::tabCloseSlot);

    // Started only now that createFeatures has made the connections, so that signals about an
    // opened or absent camera find their receivers.
    m_pCameraSelection->start();

    // Follows createFeatures because applying a language reaches the features and
    // applyWindowTexts, which is connected there.
    m_pLanguages->loadStartupLanguage();
    m_pCameraPanels->restorePanelMode();
}

MainWindow::~MainWindow()
{
    // The movie is finished first, while the camera is still open and the hub still initialised.
    m_pCameraPanels->capturePanel()->recordDialog()->finishMovieBeforeQuit();
    // As a child it would otherwise be deleted only after this body has run and the window's
    // members are gone. Deleting it here also removes the connections that have it as their
    // context, so closeCamera cannot call into it through cameraStopped.
    delete m_pDepthOfField; // its thread reports to the window
    m_pCameraSelection->closeCamera();
    g_pCameraHub->UnInitApi();
    // Last, so that settings changed during the shutdown above are written too.
    m_settings.sync();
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

// The order of the steps is the order of dependence: calibration supplies the controller for
// m_context, the features after it are built on m_context, and each helper uses members that
// earlier steps have set. Moving a step up may dereference a pointer that is not set yet.
void MainWindow::createFeatures(QLabel& message)
{
    // Gets its parts one by one instead of through m_context, since the context itself needs this
    // object's controller.
    auto* calibration = new CalibrationControl(*this, m_settings, *m_pViews, m_texts, message,
                                               {ui->action_CalibrationRuler, ui->action_showRuler}, this);
    m_features << calibration;
    ui->mainToolBar->addWidget(calibration->magnificationSelector());
    m_context.emplace(WindowContext{*this, *m_pViews, m_texts, m_saveTargets, message, calibration->controller(), m_fileDialogs, m_settings});
    connect(m_pViews, &ViewTabs::overlayPrepared, this, [](GVLWidget* overlay) { overlay->setScaledContents(true); });
    // Sets m_pSettingDialog, which createViewAids and createPictureFeatures use further down.
    auto* preferences = createPreferences();
    MeasuringTools* tools = createMeasureFeatures(*calibration);

    m_pZoom = new ZoomControl(*m_context, this);
    m_features << m_pZoom;
    // The magnification selector is already on the toolbar, so its action serves as the anchor and
    // the zoom selector lands directly before it.
    ui->mainToolBar->insertWidget(toolbarActionOf(ui->mainToolBar, calibration->magnificationSelector()), m_pZoom->zoomSelector());
    addActions(m_pZoom->actions());

    auto* liveView = new LiveView(*m_context, this);
    m_features << liveView;
    for (QWidget* widget : liveView->statusWidgets())
        ui->statusBar->addWidget(widget);
    // Holds callbacks into the guides and the scale bar; PictureFiles receives them in
    // createPictureFeatures, so the view aids are made first.
    const SavedPictureDecorations decorations = createViewAids(*tools, *liveView, *m_pSettingDialog);

    m_pCameraSelection = new CameraSelection(*m_context, &LiveView::frameCallback, liveView, this);
    m_pCameraPanels = new CameraPanels(*m_context, *ui->dockWidget, *ui->toolBar, *m_pCameraSelection->cameraList(), this);
    m_features << m_pCameraSelection << m_pCameraPanels;
    // The capture panel and its record dialog are reached through CameraPanels, so the live view,
    // picture and recording connections can be made only from here on.
    Capture_Resolution& capture = *m_pCameraPanels->capturePanel();
    connectLiveView(*liveView, capture);
    PictureStrip& strip = createPictureFeatures(*liveView, decorations, capture);

    m_pDepthOfField = new DepthOfField(*m_context, this);
    m_features << m_pDepthOfField;
    // Each action goes directly before the ruler action, which keeps their order: A, then B, then
    // the ruler. The mosaic's action, inserted later at the same anchor, follows them.
    for (QAction* action : m_pDepthOfField->actions())
        ui->mainToolBar->insertAction(ui->action_CalibrationRuler, action);
    addDockWidget(Qt::RightDockWidgetArea, m_pDepthOfField->demoStageDock());
    m_pDepthOfField->demoStageDock()->hide();
    // A fused picture that was written to disk shows up in the picture strip like a snapshot.
    connect(m_pDepthOfField, &DepthOfField::pictureWritten, &strip, [&strip](const QString& name) { strip.loadImage(name, 0); });
    connect(liveView, &LiveView::frameShown, m_pDepthOfField, &DepthOfField::offerFrame);
    auto* mosaic = new LiveMosaic(*m_context, this);
    m_features << mosaic;
    ui->mainToolBar->insertAction(ui->action_CalibrationRuler, mosaic->action());
    connect(liveView, &LiveView::frameShown, mosaic, &LiveMosaic::offerFrame);
    connect(mosaic, &LiveMosaic::refitWanted, m_pZoom, [this](GVLWidget* overlay) { m_pZoom->zoomOverlay(overlay, ViewZoom::kFitEntry); });
    // Connected before connectCameraFeatures runs. Qt calls slots in the order of connection, so
    // the mosaic is told of a new camera before its live tab opens.
    connect(m_pCameraSelection, &CameraSelection::cameraOpened, mosaic, [mosaic] { mosaic->setLive(true); });
    connect(m_pCameraSelection, &CameraSelection::cameraStopped, mosaic, [mosaic] { mosaic->setLive(false); });

    // The demo microscope shades its field as the objective the toolbar names would.
    const auto followObjective = [this](const QString& rate) { m_pDepthOfField->demoStage()->setObjective(rate.mid(1).toInt()); };
    QComboBox* rates = calibration->magnificationSelector();
    connect(rates, &QComboBox::currentTextChanged, m_pDepthOfField, followObjective);
    // currentTextChanged reports later changes only, so the present text is passed by hand. mid(1)
    // drops the leading sign: "x40" gives 40, and a rest that is not a number gives 0.
    followObjective(rates->currentText());

    auto* flatField = new FlatFieldCorrection(*m_context, FlatFieldStore(), this);
    m_features << flatField;
    flatField->placeOn(*ui->mainToolBar, ui->action_CalibrationRuler);
    ui->statusBar->addWidget(flatField->indicator());
    // The live view gets the correction as a collaborator, while frameShown below also tells the
    // correction about the frames that were shown.
    liveView->setFrameCorrection(flatField);
    connect(liveView, &LiveView::frameShown, flatField, &FlatFieldCorrection::frameShown);
    connect(rates, &QComboBox::currentTextChanged, flatField, &FlatFieldCorrection::setMagnification);
    // As with the objective, the magnification already selected has to be handed over once.
    flatField->setMagnification(rates->currentText());

    createRecordingStatus(message, *liveView, capture);
    // Made after the last feature has joined m_features, so the list it is given is complete.
    m_pLanguages = new LanguageControl(*this, m_settings, m_texts, m_features, this);
    connect(m_pLanguages, &LanguageControl::languageApplied, this, &MainWindow::applyWindowTexts);
    connect(m_pLanguages, &LanguageControl::languageInUseChanged, preferences, &PreferencesControl::showLanguageInUse);
    connect(preferences, &PreferencesControl::languageChosen, m_pLanguages, &LanguageControl::useChosenLanguage);
    // Comes last because it uses the selection, the panels and the depth of field, which are all
    // set by now.
    connectCameraFeatures(*liveView);
}

// Has to run before the steps that use m_pSettingDialog; the dialog is taken from the control made
// here.
PreferencesControl* MainWindow::createPreferences()
{
    auto* preferences = new PreferencesControl(*this, m_settings, m_saveTargets, this);
    m_features << preferences;
    m_pSettingDialog = preferences->dialog();
    connect(ui->action_Setting, &QAction::triggered, preferences, &PreferencesControl::on_action_Setting_triggered);
    connect(ui->action_version_number, &QAction::triggered, preferences,
            &PreferencesControl::on_action_version_number_triggered);
    return preferences;
}

void MainWindow::connectLiveView(LiveView& liveView, Capture_Resolution& capture)
{
    // A new live view shows the whole picture.
    connect(&liveView, &LiveView::viewOpened, this, [this] { m_pZoom->setZoomEntry(ViewZoom::kFitEntry, std::nullopt); });
    // The frame size changed while the view is open, so the overlay is zoomed again with the entry
    // the live view passes along.
    connect(&liveView, &LiveView::liveFrameResized, this,
            [this](GVLWidget* overlay, int entry) { m_pZoom->zoomOverlay(overlay, entry); });
    // Frames are handed to the capture panel only while a live overlay exists; one that arrives
    // after the live tab has closed does not replace the last frame.
    connect(&liveView, &LiveView::frameShown, this, [this, &capture](const QImage&, const QPixmap& frame) {
        if (m_pViews->liveOverlay())
            capture.setLastFrame(frame);
    });
    connect(&capture, &Capture_Resolution::sizeImageSignal, &liveView, &LiveView::ImageSizeSolt);
    RecordDialog* recordDialog = capture.recordDialog();
    // The live view gets a question to ask, not a copy of the state. isRecording reads an atomic
    // flag, so the question may come from a frame thread.
    liveView.setRecording([recordDialog] { return recordDialog->isRecording(); });
}

PictureStrip& MainWindow::createPictureFeatures(LiveView& liveView, const SavedPictureDecorations& decorations,
                                                Capture_Resolution& capture)
{
    // The button belongs to the capture panel's own form, so it is looked up by object name.
    // Renaming it there makes this lookup return null without a build error.
    auto* captureButton = capture.contentWidget()->findChild<QPushButton*>("pushButton_Capture");
    auto* strip = new PictureStrip(*m_context,
                                   {ui->listWidget_PictureBrowsing, ui->pushButton_PictureBrowsing, ui->btnDelItem,
                                    ui->btnDelAllItems, ui->actDelOne, ui->actDelALL, captureButton},
                                   this);
    m_features << strip;
    addActions(strip->actions());
    connect(&capture, &Capture_Resolution::loadImageSignal, strip, &PictureStrip::loadImage);
    connect(&capture, &Capture_Resolution::snapshotWithoutPicture, strip, &PictureStrip::tellNoPicture);
    SettingDialog* settings = m_pSettingDialog;
    // The callbacks are asked when they are needed, so a saved picture uses the latest frame and
    // the snapshot format chosen at that moment.
    m_pPictureFiles = new PictureFiles(*m_context, ui->actionFile, ui->actionSave,
                                       {[&liveView] { return liveView.latestFrame(); },
                                        [settings] { return settings->snapFormat(); }, decorations},
                                       this);
    m_features << m_pPictureFiles;
    addActions(m_pPictureFiles->actions());
    // The strip and the files work both ways: choosing a picture in the strip opens it in a tab,
    // and a picture saved from a tab is added to the strip.
    connect(strip, &PictureStrip::pictureChosen, m_pPictureFiles, &PictureFiles::openImageTab);
    connect(m_pPictureFiles, &PictureFiles::pictureSaved, strip, &PictureStrip::addPicture);
    return *strip;
}

void MainWindow::createRecordingStatus(QLabel& message, LiveView& liveView, Capture_Resolution& capture)
{
    // Shares the window's one message label with the other features, while its indicator is a
    // widget of its own on the status bar.
    auto* status = new RecordingStatus(message, m_texts, this);
    m_features << status;
    ui->statusBar->addWidget(status->indicator());
    RecordDialog* dialog = capture.recordDialog();
    connect(dialog, &RecordDialog::RecordingStateSignal, status, &RecordingStatus::RecordingStateSlot);
    connect(dialog, &RecordDialog::RecordingClockSignal, status, &RecordingStatus::RecordingClockSlot);
    connect(dialog, &RecordDialog::RecordingFinishingSignal, status, &RecordingStatus::RecordingFinishingSlot);
    connect(dialog, &RecordDialog::RecordingFinishedSignal, status, &RecordingStatus::RecordingFinishedSlot);
    connect(&liveView, &LiveView::frameShown, status, &RecordingStatus::frameShown);
    // Closes a loop: frames shown reach the status object, which decides whether Record can be
    // offered and tells the capture panel.
    connect(status, &RecordingStatus::recordingAvailable, &capture, &Capture_Resolution::setRecordingAvailable);
    capture.setRecordingAvailable(false); // until live frames arrive
    // Started during construction, before this window can record, so the repair does not meet a
    // movie that is being written by it.
    status->repairUnfinishedMovies(m_saveTargets.recordDir);
}

// Wires the camera's life cycle to the features. Several signals have more than one receiver, and
// Qt calls those in the order they are connected here, so the order of these lines matters.
void MainWindow::connectCameraFeatures(LiveView& liveView)
{
    CameraSelection* selection = m_pCameraSelection;
    connect(selection, &CameraSelection::cameraControlsEnabled, m_pCameraPanels, &CameraPanels::setControlsEnabled);
    // In this order: fusing may start, the panels of the camera's kind reload, then its live tab opens.
    connect(selection, &CameraSelection::cameraOpened, m_pDepthOfField, [this] { m_pDepthOfField->setLive(true); });
    connect(selection, &CameraSelection::cameraOpened, m_pCameraPanels, &CameraPanels::showPanelsOf);
    connect(selection, &CameraSelection::cameraOpened, &liveView,
            [&liveView](int, const QString& name) { liveView.openView(name); });
    connect(selection, &CameraSelection::cameraStopped, m_pDepthOfField, [this] { m_pDepthOfField->setLive(false); });
    // The end of a live view and an unplugged camera both lead to cameraClosed, so the panels end
    // up in the same state either way.
    connect(selection, &CameraSelection::liveViewEnded, m_pCameraPanels, &CameraPanels::cameraClosed);
    connect(selection, &CameraSelection::liveViewEnded, &liveView, &LiveView::endView);
    connect(selection, &CameraSelection::cameraUnavailable, &liveView, &LiveView::cameraUnavailable);
    // A camera that has gone gives no more snapshots, series pictures or movie frames.
    connect(selection, &CameraSelection::cameraUnplugged, m_pCameraPanels, &CameraPanels::cameraClosed);
    // The dialog ends a running recording with the frames it already has, instead of waiting for
    // more.
    connect(selection, &CameraSelection::cameraUnplugged, m_pCameraPanels->capturePanel()->recordDialog(),
            &RecordDialog::cameraGone);
    connect(selection, &CameraSelection::startedWithoutCamera, m_pCameraPanels, &CameraPanels::showZelSections);
    // With no camera there may still be picture tabs, so the tools follow the number of open tabs.
    connect(selection, &CameraSelection::startedWithoutCamera, this,
            [this] { setMainToolState(ui->tabWidget_View->count()); });
    connect(selection->events(), &CameraEvents::wifiParametersReported, m_pCameraPanels, &CameraPanels::syncWifiPanels);
    connect(selection->events(), &CameraEvents::wifiResolutionReported, m_pCameraPanels,
            &CameraPanels::refreshWifiResolution);
}

MeasuringTools* MainWindow::createMeasureFeatures(CalibrationControl& calibration)
{
    // The actions are matched by position, not by name: swapping two of them here would compile
    // and attach the wrong tool to a button.
    auto* tools = new MeasuringTools(*m_pViews, *this, {ui->action_Line, ui->action_Rect, ui->action_Circle,
        ui->action_ShapeLabe, ui->action_Angle4, ui->action_Angle, ui->action_Polygon, ui->action_CircleT,
        ui->action_TwoCircles, ui->action_VertLines, ui->action_Move, ui->action_DeleteSelect, ui->action_DeleteAll,
        ui->action_LineColor, ui->actLineColor, ui->actLabelColor, ui->action_LineWidth, ui->action_LabelSize,
        ui->action_showRuler}, this);
    m_features << tools;
    addActions(tools->actions());
    ui->mainToolBar->insertWidget(ui->action_LineWidth, tools->colorButton());
    // Both insertions use the settings action as anchor, giving undo, redo, separator, settings.
    // createViewAids later adds its own group between this separator and the settings action.
    ui->mainToolBar->insertActions(ui->action_Setting, tools->undoRedoActions());
    ui->mainToolBar->insertSeparator(ui->action_Setting);
    connect(&calibration, &CalibrationControl::moveToolWanted, tools, &MeasuringTools::selectMoveTool);

    // Takes m_context, so this function can run only after createFeatures has filled it.
    m_features << new ResultsDock(*m_context, *ui->mainToolBar, ui->action_CalibrationRuler,
                                  calibration.magnificationSelector(), this);
    return tools;
}

SavedPictureDecorations MainWindow::createViewAids(MeasuringTools& tools, LiveView& liveView, SettingDialog& settings)
{
    // Reads the settings dialog made by createPreferences, which is why that step comes first.
    auto* scaleBar = new ScaleBarControl(*m_context, settings, this);
    m_features << scaleBar;
    ui->mainToolBar->insertAction(ui->action_LineWidth, scaleBar->action());

    auto* analysis = new FrameAnalysis(*m_context, this);
    m_features << analysis;
    analysis->placeDock(*ui->mainToolBar, ui->action_LineWidth);
    // Analysis sees the same frames as the other receivers, and its focus measure starts afresh
    // whenever a live view opens.
    connect(&liveView, &LiveView::frameShown, analysis, &FrameAnalysis::offerFrame);
    connect(&liveView, &LiveView::viewOpened, analysis, &FrameAnalysis::resetFocus);

    auto* guides = new ViewGuidesControl(*m_context, this);
    m_features << guides;
    // The listed widgets belong to the window's normal layout, the status bar and the picture
    // browser with its buttons, and are given to the full-screen view to manage.
    auto* fullScreen = new FullScreenView(*m_context, {ui->statusBar, ui->pushButton_PictureBrowsing, ui->btnDelItem,
                                                       ui->btnDelAllItems, ui->listWidget_PictureBrowsing}, this);
    m_features << fullScreen;
    // Also added to the window itself, so its shortcut does not depend on the toolbar being
    // visible.
    addAction(fullScreen->action());
    // Lands after the undo group, so the end of the toolbar reads undo, redo, separator, guides,
    // full screen, separator, settings.
    ui->mainToolBar->insertActions(ui->action_Setting, guides->actions() << fullScreen->action());
    ui->mainToolBar->insertSeparator(ui->action_Setting);
    // Escape ends the full-screen view once nothing is left to cancel.
    connect(&tools, &MeasuringTools::nothingToCancel, fullScreen, &FullScreenView::leave);

    // The callbacks hold plain pointers to the guides and the scale bar. Both are children of this
    // window, as is PictureFiles, which receives the callbacks.
    SavedPictureDecorations decorations;
    decorations.askDrawGuides = [guides] { return guides->askDrawGuidesInto(); };
    decorations.paintGuides = [guides](QImage& picture) { guides->paintGuidesOnPicture(picture); };
    decorations.scaleBarOf = [scaleBar](const GVLWidget& overlay) { return scaleBar->scaleBarOf(overlay); };
    return decorations;
}

void MainWindow::setUpWindowAdditions()
{
    // Turns off the menu QMainWindow offers on a right click for showing and hiding docks and
    // toolbars.
    setContextMenuPolicy(Qt::NoContextMenu);
    // An empty widget in place of the title bar leaves the dock without a caption, buttons or a
    // handle to drag it by.
    ui->dockWidget->setTitleBarWidget(new QWidget(ui->dockWidget));
    ui->scrollArea->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    ui->scrollArea->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

    ui->actionStop->setVisible(false);
    ui->actionPlay->setVisible(false);
}

// Made before the features, since many of them write into this one label.
QLabel* MainWindow::statusLine()
{
    auto* message = new QLabel(QStringLiteral("ready"), this);
    message->setObjectName(QStringLiteral("label_Message"));
    // A permanent widget sits at the right end of the status bar and is not covered by temporary
    // messages.
    ui->statusBar->addPermanentWidget(message);
    return message;
}
