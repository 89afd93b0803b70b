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

#include "CalibrationController.h"
#include "LanguageTexts.h"
#include "PictureFileDialogs.h"
#include "WindowContext.h"
#include "SaveTargets.h"
#include "SavedPictureDecorations.h"

class CameraHub;
class CameraPanels;
class CameraSelection;
class SettingDialog;
class SetScaleDialog;
class GVLWidget;
class QComboBox;
class QLabel;
class QThread;
class QScrollArea;
class QToolButton;
class QDockWidget;
class ResultsPanel;
class DepthOfField;
class FullScreenView;
class ScaleBarControl;
class ViewGuidesControl;
class LiveView;
class ZoomControl;
class RecordingStatus;
class PictureFiles;
class ViewTabs;
class WindowFeature;
class LanguageControl;
class QUndoGroup;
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

    QComboBox* rateSelector() const { return m_pRateCombo; }
    const QStringList& openTabKeys() const;
    // Opens the picture at path in a tab of its own titled name, unless it is open already.
    // Returns why a picture could not be opened (no picture, or too large), else empty.
    QString openImageTab(const QString& path, const QString& name);
    void setFileDialogs(PictureFileDialogs dialogs);
    ResultsPanel* resultsPanel() const;
    SettingDialog* settingDialog() const { return m_pSettingDialog; }

    // Reads a language file and applies its texts (see LanguageControl).
    bool loadLanguageFile(const QString& path);
    QString langText(const QString& id) const { return m_texts.text(id); }


    SaveTargets& saveTargets() { return m_saveTargets; }

public slots:
    void tabCloseSlot();
    void UnAllChicked();
    void setLineColor();
    void setLabelColor();
    void openWidthDlg();
    void openTextSizeDlg();
    void rateComboBoxCurrentIndexChanged(int index);
    void doubleSpinBox_dcxReal_Changed(double value);
    void upadteRulerValue();
    void saveRulerValue();

private slots:
    void on_tabWidget_View_currentChanged(int index);
    // Measurement tools of the main toolbar.
    void on_action_Line_triggered(bool checked);
    void on_action_Angle_triggered(bool checked);
    void on_action_Angle4_triggered(bool checked);
    void on_action_Rect_triggered(bool checked);
    void on_action_Polygon_triggered(bool checked);
    void on_action_Circle_triggered(bool checked);
    void on_action_CircleT_triggered(bool checked);
    void on_action_TwoCircles_triggered(bool checked);
    void on_action_VertLines_triggered(bool checked);
    void on_action_ShapeLabe_triggered(bool checked);
    void on_action_Move_triggered(bool checked);
    void on_action_DeleteSelect_triggered(bool checked);
    void on_action_DeleteAll_triggered(bool checked);
    void on_action_LineColor_triggered();
    void on_actLineColor_triggered();
    void on_actLabelColor_triggered();
    void on_action_LineWidth_triggered();
    void on_action_LabelSize_triggered();
    void on_action_CalibrationRuler_triggered();
    void on_action_showRuler_triggered(bool checked);

private:
    void setUpShortcuts();
    QAction* addShortcutAction(const char* name, const QKeySequence& keys, void (MainWindow::*handler)());
    void addEditActions();
    void assignToolShortcuts();
    void showShortcutHints();
    void applyShortcutTexts();
    void toggleRecording();
    void deleteSelectedShape();
    void cancelOrLeaveFullScreen();
    void setUpWindowAdditions();
    void setUpStatusBar();
    void setUpCalibration();
    // Readies a new view for a tab: ruler updates, the cursor of the drawing mode, the
    // text editor's caption and the calibration of the toolbar's magnification.
    void prepareOverlay(GVLWidget* overlay);
    void createFeatures();
    void connectCameraFeatures();
    // Guides, full screen, scale bar and histogram, and what they draw into saved pictures.
    void createViewAids();
    // What the view aids draw into a picture the user saves. It asks them only when a
    // picture is saved, so features made before them may take it.
    SavedPictureDecorations savedPictureDecorations() const;
    void loadCalibration();
    void selectDrawTool(int drawType, bool checked);
    void setViewCursor(int mode);
    void selectTool(QAction* action, int drawType, bool checked, int cursorMode);
    void selectShapeTool(QAction* action, int drawType, bool checked);
    CalibrationNotice calibrationNotice() const;
    // The texts the window still sets itself, after every feature took its own.
    void applyWindowTexts();
    void applyMainWindowTexts();
    void applyOverlayCaption();
    void applyCalibrationDialogTexts();
    void setUpResults();
    void exportResults();
    void applyResultsTexts();
    void fitResultsDock();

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
    int m_nDrawingMode = 0;
    QToolButton* m_pColorButton = nullptr;
    QLabel* m_pMessage = nullptr;
    QComboBox* m_pRateCombo = nullptr;
    int m_nCurrentTool = 0;
    QString m_strLabelSizeTitle, m_strLabelSizePrompt, m_strLineWidthTitle, m_strLineWidthPrompt;
    QString m_strNotice, m_strNoCalibrated;
    QString m_strOverlayCaption = QStringLiteral("文本编辑");
    PictureFileDialogs m_fileDialogs = qtFileDialogs();
    SetScaleDialog* m_pScaleDlg = nullptr;
    // Made once the calibration dialog and the magnification selector exist.
    std::optional<CalibrationController> m_calib;
    // The preferences' dialog, handed to the scale bar and read by Save As.
    SettingDialog* m_pSettingDialog = nullptr;
    ResultsPanel* m_pResults = nullptr;
    QDockWidget* m_pResultsDock = nullptr;
    QString m_strResultsExport = QStringLiteral("导出 CSV…");
    QString m_strResultsExportTitle = QStringLiteral("导出测量结果");
    QString m_strResultsFilter = QStringLiteral("CSV 文件 (*.csv)");
    QUndoGroup* m_pUndoGroup = nullptr;
};
