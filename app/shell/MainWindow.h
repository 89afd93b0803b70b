#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QMap>
#include <QImage>
#include <QKeySequence>
#include <QMainWindow>
#include <QMutex>
#include <QPixmap>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "LanguageTexts.h"
#include "PictureFileDialogs.h"
#include "WindowContext.h"
#include "SaveTargets.h"
#include "SavedPictureDecorations.h"

class CameraHub;
class CameraPanels;
class CameraSelection;
class SettingDialog;
class GVLWidget;
class QComboBox;
class QLabel;
class QThread;
class QScrollArea;
class QDockWidget;
class DepthOfField;
class FullScreenView;
class ScaleBarControl;
class ViewGuidesControl;
class LiveView;
class ZoomControl;
class RecordingStatus;
class PictureFiles;
class ViewTabs;
class CalibrationControl;
class WindowFeature;
class LanguageControl;
struct PictureScale;

namespace Ui {
class MainWindow;
}

// The program's only window: the live picture and opened pictures in tabs, the camera
// panels in the left dock, the measurement tools in the toolbar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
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
    void setUpStatusBar();
    void createFeatures();
    void createMeasureFeatures(CalibrationControl& calibration);
    void connectCameraFeatures();
    // Guides, full screen, scale bar and histogram, and what they draw into saved pictures.
    void createViewAids();
    // What the view aids draw into a picture the user saves. It asks them only when a
    // picture is saved, so features made before them may take it.
    SavedPictureDecorations savedPictureDecorations() const;
    // The texts the window still sets itself, after every feature took its own.
    void applyWindowTexts();
    void applyMainWindowTexts();

    std::unique_ptr<Ui::MainWindow> ui;
    LanguageTexts m_texts;
    SaveTargets m_saveTargets;
    ViewTabs* m_pViews = nullptr;
    // Made once the status bar and the calibration exist.
    std::optional<WindowContext> m_context;
    LiveView* m_pLiveView = nullptr;
    ZoomControl* m_pZoom = nullptr;
    DepthOfField* m_pDepthOfField = nullptr;
    RecordingStatus* m_pRecordingStatus = nullptr;
    PictureFiles* m_pPictureFiles = nullptr;
    CameraSelection* m_pCameraSelection = nullptr;
    CameraPanels* m_pCameraPanels = nullptr;
    ViewGuidesControl* m_pGuides = nullptr;
    ScaleBarControl* m_pScaleBar = nullptr;
    FullScreenView* m_pFullScreen = nullptr;
    // Every feature, for the texts of each language loaded.
    QList<WindowFeature*> m_features;
    LanguageControl* m_pLanguages = nullptr;
    QLabel* m_pMessage = nullptr;
    PictureFileDialogs m_fileDialogs = qtFileDialogs();
    // The preferences' dialog, handed to the scale bar and read by Save As.
    SettingDialog* m_pSettingDialog = nullptr;
};
