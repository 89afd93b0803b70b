#pragma once

#include "CalibrationController.h"
#include "WindowFeature.h"

#include <QObject>
#include <QString>

#include <optional>

class GVLWidget;
class QAction;
class QComboBox;
class QLabel;
class QSettings;
class QMainWindow;
class SetScaleDialog;
class ViewTabs;

// The toolbar actions of the calibration: the ruler with its dialog, and showing the rulers.
struct CalibrationActions {
    QAction* calibrationRuler;
    QAction* showRuler;
};

// Calibration of the views: the magnification selector of the toolbar, the calibration
// dialog with its ruler, the table of entries per magnification (its settings keys) and
// the notices. A picture that carries its own scale keeps it whatever the toolbar shows.
class CalibrationControl : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // Made before the window context, which hands controller() to the other features.
    CalibrationControl(QMainWindow& window, QSettings& settings, ViewTabs& views, const LanguageTexts& texts, QLabel& message,
                       CalibrationActions actions, QObject* parent = nullptr);

    CalibrationController& controller() { return *m_controller; }
    QComboBox* magnificationSelector() const { return m_pRateCombo; }

    void applyTexts(const LanguageTexts& texts) override;

signals:
    // The ruler is dragged in move mode, so presses away from the shapes reach it.
    void moveToolWanted();

public slots:
    void on_action_CalibrationRuler_triggered();
    void on_action_showRuler_triggered(bool checked);
    void rateComboBoxCurrentIndexChanged(int index);
    void doubleSpinBox_dcxReal_Changed(double value);
    void upadteRulerValue();
    void saveRulerValue();

private:
    void loadCalibration();
    void prepareOverlay(GVLWidget* overlay);
    void followCurrentTab();
    // Tells on the status line that the current picture keeps its own scale; after what
    // opened the tab has said its own.
    void tellOwnScale();
    GVLWidget* currentOverlay() const;
    CalibrationNotice calibrationNotice() const;

    QMainWindow& m_window;
    ViewTabs& m_views;
    const LanguageTexts& m_texts;
    QLabel& m_message;
    CalibrationActions m_actions;
    SetScaleDialog* m_pScaleDlg = nullptr;
    QComboBox* m_pRateCombo = nullptr;
    std::optional<CalibrationController> m_controller;
    QString m_strOwnScale = QStringLiteral("%1 带有自己的比例：%2，%3 %4/像素。工具栏的倍率不会改变它。");
};
