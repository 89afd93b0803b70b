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

bool isFolderText(const QString& text)
{
    return !text.trimmed().isEmpty();
}

// The folder stored under key; when none is, the folder in use, whose grant is remembered.
QString restoredFolder(const char* key, const QString& inUse, void (*remember)(const char*))
{
    const QVariant stored = SettingsStore::storedValue(*g_pSettings, QLatin1String(key));
    if (!stored.isNull() && isFolderText(stored.toString()))
        return stored.toString();
    remember(inUse.toUtf8().constData());
    return inUse;
}

} // namespace

PreferencesControl::PreferencesControl(QWidget& window, SaveTargets& targets, QObject* parent)
    : QObject(parent), m_targets(targets), m_pDialog(new SettingDialog(&window)), m_pVersion(new Version(&window)),
      m_pLanguageInUse(&languageNamed(QStringLiteral("Chinese"))) // the widget trees' own texts
{
    setObjectName(QStringLiteral("feature_Preferences"));
    loadSavedFolders();
}

int PreferencesControl::readSnapFormat()
{
    return SettingsStore::readInt(*g_pSettings, "snapFormat", 0, 0, kSnapshotFormats - 1);
}

void PreferencesControl::loadSavedFolders()
{
    if (!g_pSettings)
        return;
    char folder[SaveLocations::kPathBufferSize] = {};
    m_targets.snapFormat = readSnapFormat();
    defaultSnapDir(folder);
    m_targets.snapDir = SettingsStore::readText(*g_pSettings, "snapDir", QString::fromUtf8(folder), isFolderText);
    defaultRecordDir(folder);
    m_targets.recordDir = SettingsStore::readText(*g_pSettings, "recordDir", QString::fromUtf8(folder), isFolderText);
    m_pDialog->setSnapFormat(m_targets.snapFormat);
    m_pDialog->setSnapFolder(m_targets.snapDir);
    m_pDialog->setRecordFolder(m_targets.recordDir);
}

void PreferencesControl::showLanguageInUse(const LanguageChoice& language)
{
    m_pLanguageInUse = &language;
    m_pDialog->checkLanguage(language);
}

void PreferencesControl::on_action_Setting_triggered()
{
    if (!g_pSettings)
        return;
    m_pDialog->checkLanguage(*m_pLanguageInUse);
    if (m_pDialog->exec() == QDialog::Accepted)
        applyPreferences();
    else
        restorePreferences();
}

void PreferencesControl::applyPreferences()
{
    if (const LanguageChoice* language = m_pDialog->checkedLanguage())
        emit languageChosen(*language);
    m_targets.snapDir = m_pDialog->snapFolder();
    m_targets.recordDir = m_pDialog->recordFolder();
    m_targets.snapFormat = m_pDialog->snapFormat();
    g_pSettings->setValue("snapFormat", m_targets.snapFormat);
    g_pSettings->setValue("snapDir", m_targets.snapDir);
    g_pSettings->setValue("recordDir", m_targets.recordDir);
    storeSnapDir(m_targets.snapDir.toUtf8().constData());
    storeRecordDir(m_targets.recordDir.toUtf8().constData());
}

void PreferencesControl::restorePreferences()
{
    m_targets.snapFormat = readSnapFormat();
    m_pDialog->setSnapFormat(m_targets.snapFormat);

    m_targets.snapDir = restoredFolder("snapDir", m_targets.snapDir, storeSnapDir);
    m_pDialog->setSnapFolder(m_targets.snapDir);
    m_targets.recordDir = restoredFolder("recordDir", m_targets.recordDir, storeRecordDir);
    m_pDialog->setRecordFolder(m_targets.recordDir);
}

void PreferencesControl::on_action_version_number_triggered()
{
    m_pVersion->exec();
}

void PreferencesControl::applyTexts(const LanguageTexts& texts)
{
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
    m_pDialog->setFolderChooserTitle(texts.text(QStringLiteral("ids_choosefolder")));
    applyTextTargets({m_pVersion}, {
        {"Version", "windowTitle", "ids_version"},
        {"labelVersion", "text", "ids_versionno"},
        {"okButton", "text", "ids_versionok"},
    }, texts.map());
}
