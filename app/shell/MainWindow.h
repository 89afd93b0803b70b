#pragma once

#include "LanguageTexts.h"
#include "PictureFileDialogs.h"
#include "SaveTargets.h"
#include "SavedPictureDecorations.h"
#include "WindowContext.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <optional>

class CalibrationControl;
class CameraPanels;
class CameraSelection;
class Capture_Resolution;
class DepthOfField;
class GVLWidget;
class LanguageControl;
class LiveView;
class MeasuringTools;
class PictureFiles;
class PictureStrip;
class PreferencesControl;
class QLabel;
class QSettings;
class SettingDialog;
class ViewTabs;
class WindowFeature;
class ZoomControl;

namespace Ui {
class MainWindow;
}

// The program's only window: the live picture and opened pictures in tabs, the camera
// panels in the left dock, the measurement tools in the toolbar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // settings: the user's, which every feature keeps its own keys in.
    explicit MainWindow(QSettings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setMainToolState(int cnt);

    const QStringList& openTabKeys() const;
    // Opens the picture at path in a tab of its own titled name, unless it is open already.
    // Returns why a picture could not be opened (no picture, or too large), else empty.
    QString openImageTab(const QString& path, const QString& name);
    void setFileDialogs(PictureFileDialogs dialogs);
    SettingDialog* settingDialog() const { return m_pSettingDialog; }

    // Reads a language file and applies its texts (see LanguageControl).
    bool loadLanguageFile(const QString& path);
    QString langText(const QString& id) const { return m_texts.text(id); }


    SaveTargets& saveTargets() { return m_saveTargets; }

public slots:
    void tabCloseSlot();

private slots:
    void on_tabWidget_View_currentChanged(int index);

private:
    void setUpShortcuts();
    QAction* addShortcutAction(const char* name, const QKeySequence& keys, void (MainWindow::*handler)());
    void addEditActions();
    void showShortcutHints();
    void toggleRecording();
    void setUpWindowAdditions();
    // The status bar's line on what was just done, shared by every feature.
    QLabel* statusLine();
    void createFeatures(QLabel& message);
    PreferencesControl* createPreferences();
    MeasuringTools* createMeasureFeatures(CalibrationControl& calibration);
    // Guides, full screen, scale bar and histogram, and what they draw into saved pictures.
    SavedPictureDecorations createViewAids(MeasuringTools& tools, LiveView& liveView, SettingDialog& settings);
    void connectLiveView(LiveView& liveView, Capture_Resolution& capture);
    PictureStrip& createPictureFeatures(LiveView& liveView, const SavedPictureDecorations& decorations,
                                        Capture_Resolution& capture);
    void createRecordingStatus(QLabel& message, LiveView& liveView, Capture_Resolution& capture);
    void connectCameraFeatures(LiveView& liveView);
    // The texts the window still sets itself, after every feature took its own.
    void applyWindowTexts();
    void applyMainWindowTexts();

    std::unique_ptr<Ui::MainWindow> ui;
    QSettings& m_settings;
    LanguageTexts m_texts;
    SaveTargets m_saveTargets;
    ViewTabs* m_pViews = nullptr;
    // Made once the status bar and the calibration exist.
    std::optional<WindowContext> m_context;
    ZoomControl* m_pZoom = nullptr;
    DepthOfField* m_pDepthOfField = nullptr;
    PictureFiles* m_pPictureFiles = nullptr;
    CameraSelection* m_pCameraSelection = nullptr;
    CameraPanels* m_pCameraPanels = nullptr;
    // Every feature, for the texts of each language loaded.
    QList<WindowFeature*> m_features;
    LanguageControl* m_pLanguages = nullptr;
    PictureFileDialogs m_fileDialogs = qtFileDialogs();
    // The preferences' dialog, handed to the scale bar and read by Save As.
    SettingDialog* m_pSettingDialog = nullptr;
};
