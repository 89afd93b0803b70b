#pragma once

#include "WindowFeature.h"

#include <QObject>
#include <QString>

class SettingDialog;
class Version;
class QSettings;
class QWidget;
struct LanguageChoice;
struct SaveTargets;

// The preferences and the version dialog. The snapshot format and the snapshot and
// recording folders are read from the settings at start and become the window's save
// targets when the preferences are applied; a cancelled run shows the stored ones again.
class PreferencesControl : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // window: the dialogs' parent; targets: the window's save targets, which this fills.
    PreferencesControl(QWidget& window, QSettings& settings, SaveTargets& targets, QObject* parent = nullptr);

    // Also shows the scale bar's look, which the scale bar reads and stores when the
    // dialog is accepted or rejected.
    SettingDialog* dialog() const { return m_pDialog; }

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    void on_action_Setting_triggered();
    void on_action_version_number_triggered();
    // Ticked in the preferences: the language whose texts are in use.
    void showLanguageInUse(const LanguageChoice& language);

signals:
    // Applying stores the checked language and loads it, even when it did not change.
    void languageChosen(const LanguageChoice& language);

private:
    void loadSavedFolders();
    void applyPreferences();
    void restorePreferences();
    // The stored snapshot format (0 BMP, 1 PNG, 2 JPG, 3 TIFF), 0 when absent or invalid.
    int readSnapFormat();

    QSettings& m_settings;
    SaveTargets& m_targets;
    SettingDialog* m_pDialog = nullptr;
    Version* m_pVersion = nullptr;
    const LanguageChoice* m_pLanguageInUse = nullptr;
};
