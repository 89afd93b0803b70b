#pragma once

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QMutex>
#include <QPixmap>
#include <QStringList>

#include <array>
#include <atomic>
#include <memory>

#include <uvcbridge/UVCCamera.h>

#include "Calibration.h"

class CameraHub;
class Cameralist;
class GVLWidget;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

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

    // Called on a backend thread for every frame; hands it to the recorder and makes it
    // the latest frame.
    static int frameCallback(int cameraIndex, unsigned char* pixels, BITMAPINFOHEADER* header, void* context);
    // Device events and WiFi parameter reports, on backend threads; both only post to the GUI thread.
    static int deviceEventCallback(int event, void* context);
    static int wifiParamCallback(void* context, int code, int value, int value1, int value2, int value3);

    // Panel modes: the dock sections and side-toolbar actions of one camera kind.
    void showZelPanels();
    void showUvcPanels();
    void showWifiPanels();

    void createCameraView();
    void setMainToolState(int cnt);

    // The latest camera frame (a copy), for snapshots and tests.
    QImage latestFrame() const;
    Cameralist* cameraList() const { return m_pCameralist; }
    QComboBox* zoomSelector() const { return m_pZoomCombo; }
    bool hasLiveView() const { return m_bNoLiveView == 0; }
    const QStringList& openTabKeys() const { return m_openTabs; }

    static constexpr int kConvBufferPixels = 2592 * 1944;

signals:
    void dispSignal();

public slots:
    void slotDispImage();
    void zoomComboBoxCurrentIndexChanged(int index);
    void ImageSizeSolt(int w, int h);
    void tabCloseSlot();
    void selectCameraSlot(int index);
    void DisableCameraControlUI();
    void EnableCameraControlUI();

private slots:
    void on_tabWidget_View_currentChanged(int index);
    void onDeviceSetChanged();

private:
    void setUpWindowAdditions();
    void setUpStatusBar();
    void placePanels();
    void prepareDefaultFolders();
    void loadSavedFolders();
    void openFirstCamera();
    void restorePanelMode();
    void applyPanelMode(int mode);
    void openCameraOfType();
    QList<QWidget*> cameraControlAreas() const;
    void handleFrame(unsigned char* pixels, int width, int height);
    static QScrollArea* wrapInScrollArea(GVLWidget* overlay);
    void loadCalibration();
    static GVLWidget* overlayOf(QWidget* page);
    void updateRateLabels();

    std::unique_ptr<Ui::MainWindow> ui;
    std::unique_ptr<unsigned char[]> m_pConvBuffer;
    int m_nDrawingMode = 0;
    QToolButton* m_pColorButton = nullptr;
    int m_nCurCameraRow = 0;
    int m_bNoLiveView = 1;
    QImage m_latestFrame;
    std::atomic<bool> m_bDisplayPending{false};
    int m_nDispCount = 0;
    QLabel* m_pCaptureCaption = nullptr;
    QLabel* m_pDisplayCaption = nullptr;
    QLabel* m_pCaptureRate = nullptr;
    QLabel* m_pDisplayRate = nullptr;
    QLabel* m_pMessage = nullptr;
    QComboBox* m_pZoomCombo = nullptr;
    QComboBox* m_pRateCombo = nullptr;
    Cameralist* m_pCameralist = nullptr;
    int m_nCurrentTool = 0;
    QColor m_lineColor;
    QColor m_labelColor;
    const std::array<double, 10> m_zoomFactors{{2.5, 2.0, 1.5, 1.25, 1.0, 0.75, 0.67, 0.5, 0.33, 0.25}};
    mutable QMutex m_frameMutex;
    QString m_strLabelSizeTitle, m_strLabelSizePrompt, m_strLineWidthTitle, m_strLineWidthPrompt;
    QString m_strSaveAs, m_strOpenImage, m_strNotice, m_strNoCalibrated, m_strMessageOk;
    QString m_strOverlayCaption = QStringLiteral("文本编辑");
    QStringList m_openTabs;
    CalibrationTable m_calibration;
};
