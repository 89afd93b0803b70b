/*
 * Runs the preferences and version dialogs and keeps three places in step: the settings, the save
 * targets in m_targets and the dialog's fields. At start the values go from the settings, or the
 * defaults, into targets and fields. Accepting the dialog copies its fields to the targets and the
 * settings; cancelling reads the settings again and overwrites both. A chosen language is only
 * signalled here, and its tick follows showLanguageInUse.
 */
#include "PreferencesControl.h"

#include "LanguageTexts.h"
#include "Languages.h"
#include "SaveLocations.h"
#include "SaveTargets.h"
#include "SettingDialog.h"
#include "SettingsStore.h"
#include "SnapshotFiles.h"
#include "TextTargets.h"
#include "Version.h"

#include <QSettings>

namespace {

// Blank text counts as no folder. Whether the folder exists is not tested.
bool isFolderText(const QString& text)
{
    return !text.trimmed().isEmpty();
}

// The folder stored under key; when none is, the folder in use, whose grant is remembered.
QString restoredFolder(const QSettings& settings, const char* key, const QString& inUse, void (*remember)(const char*))
{
    const QVariant stored = SettingsStore::storedValue(settings, QLatin1String(key));
    if (!stored.isNull() && isFolderText(stored.toString()))
        return stored.toString();
    remember(inUse.toUtf8().constData());
    return inUse;
}

} // namespace

PreferencesControl::PreferencesControl(QWidget& window, QSettings& settings, SaveTargets& targets, QObject* parent)
    : QObject(parent), m_settings(settings), m_targets(targets), m_pDialog(new SettingDialog(&window)), m_pVersion(new Version(&window)),
      m_pLanguageInUse(&languageNamed(QStringLiteral("Chinese"))) // the widget trees' own texts
{
    setObjectName(QStringLiteral("feature_Preferences"));
    // Needs m_pDialog, which the initialisers above have created.
    loadSavedFolders();
}

int PreferencesControl::readSnapFormat()
{
    // Formats are indices from 0, so the last valid one is the count less one.
    return SettingsStore::readInt(m_settings, "snapFormat", 0, 0, kSnapshotFormats - 1);
}

void PreferencesControl::loadSavedFolders()
{
    // One buffer serves both defaults: the snapshot path is already copied into a QString when
    // defaultRecordDir gets the buffer.
    char folder[SaveLocations::kPathBufferSize] = {};
    m_targets.snapFormat = readSnapFormat();
    defaultSnapDir(folder);
    m_targets.snapDir = SettingsStore::readText(m_settings, "snapDir", QString::fromUtf8(folder), isFolderText);
    defaultRecordDir(folder);
    m_targets.recordDir = SettingsStore::readText(m_settings, "recordDir", QString::fromUtf8(folder), isFolderText);
    m_pDialog->setSnapFormat(m_targets.snapFormat);
    m_pDialog->setSnapFolder(m_targets.snapDir);
    m_pDialog->setRecordFolder(m_targets.recordDir);
}

void PreferencesControl::showLanguageInUse(const LanguageChoice& language)
{
    // Only the address is kept, so language must be an entry of the static table, not a temporary.
    m_pLanguageInUse = &language;
    m_pDialog->checkLanguage(language);
}

void PreferencesControl::on_action_Setting_triggered()
{
    // Ticked afresh on each opening, as a cancelled run may have left another button checked.
    m_pDialog->checkLanguage(*m_pLanguageInUse);
    if (m_pDialog->exec() == QDialog::Accepted)
        applyPreferences();
    else
        restorePreferences();
}

void PreferencesControl::applyPreferences()
{
    // Null when no button is checked; no language is then signalled.
    if (const LanguageChoice* language = m_pDialog->checkedLanguage())
        emit languageChosen(*language);
    m_targets.snapDir = m_pDialog->snapFolder();
    m_targets.recordDir = m_pDialog->recordFolder();
    m_targets.snapFormat = m_pDialog->snapFormat();
    m_settings.setValue("snapFormat", m_targets.snapFormat);
    m_settings.setValue("snapDir", m_targets.snapDir);
    m_settings.setValue("recordDir", m_targets.recordDir);
    // The temporary byte array lives until the call ends, so the pointer is good only for that
    // long.
    storeSnapDir(m_targets.snapDir.toUtf8().constData());
    storeRecordDir(m_targets.recordDir.toUtf8().constData());
}

void PreferencesControl::restorePreferences()
{
    m_targets.snapFormat = readSnapFormat();
    m_pDialog->setSnapFormat(m_targets.snapFormat);

    // With nothing usable stored, the folder in use is kept, so text typed before cancelling is
    // dropped either way.
    m_targets.snapDir = restoredFolder(m_settings, "snapDir", m_targets.snapDir, storeSnapDir);
    m_pDialog->setSnapFolder(m_targets.snapDir);
    m_targets.recordDir = restoredFolder(m_settings, "recordDir", m_targets.recordDir, storeRecordDir);
    m_pDialog->setRecordFolder(m_targets.recordDir);
}

void PreferencesControl::on_action_version_number_triggered()
{
    m_pVersion->exec();
}

void PreferencesControl::applyTexts(const LanguageTexts& texts)
{
    // Each row gives an object name, a property and a text id. The names must match the form's,
    // and those of the language buttons also the table in Languages.cpp.
    applyTextTargets({m_pDialog}, {
        {"SettingDialog", "windowTitle", "ids_setting"},
        {"groupBoxLanguage", "title", "ids_language"},
        {"radioButton_English", "text", "ids_English"},
        {"radioButton_Simplified_Chinese", "text", "ids_Chinese"},
        {"radioButton_French", "text", "ids_French"},
        {"radioButton_German", "text", "ids_German"},
        {"radioButton_Spanish", "text", "ids_Spanish"},
        {"radioButton_Italian", "text", "ids_Italian"},
        {"groupBoxPath", "title", "ids_preferredpath"},
        {"labelSnapSavePath", "text", "ids_snapsavepath"},
        {"labelRecordSavePath", "text", "ids_recordsavepath"},
        {"groupBoxFormat", "title", "ids_format"},
        {"labelSnapFormat", "text", "ids_pictureformat"},
        {"pushButton_Confirm", "text", "ids_apply"},
        {"pushButton_Cancel", "text", "ids_cancel"},
    }, texts.map());
    // The folder chooser exists only while it is open, so the dialog stores its title until then.
    m_pDialog->setFolderChooserTitle(texts.text(QStringLiteral("ids_choosefolder")));
    applyTextTargets({m_pVersion}, {
        {"Version", "windowTitle", "ids_version"},
        {"labelVersion", "text", "ids_versionno"},
        {"okButton", "text", "ids_versionok"},
    }, texts.map());
}
