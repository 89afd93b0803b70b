/*
 * Switches the scale bar over the views and holds its look, which others fetch through callbacks
 * instead of keeping copies. An overlay readied by ViewTabs gets a source that ends in scaleBarOf,
 * and the snapshots get a separate one, so a change here needs no more than new state and a
 * repaint. Accepting the preferences dialog copies its choices into the members and the settings;
 * rejecting it loads the settings back into both. Toggling the action or changing tabs may put a
 * hint on the status line.
 */
#include "ScaleBarControl.h"

#include "CalibrationController.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "PictureScale.h"
#include "SettingDialog.h"
#include "SettingsStore.h"
#include "SnapshotFiles.h"
#include "TextTargets.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>

namespace {

// The names under which the choices are stored: renaming one makes the user's stored choice fall
// back to its default.
const char* const kShownKey = "ScaleBar/shown";
const char* const kCornerKey = "ScaleBar/corner";
const char* const kColourKey = "ScaleBar/colour";
const char* const kFontKey = "ScaleBar/fontSize";
const char* const kSnapshotsKey = "ScaleBar/inSnapshots";

// Starts from the default style and replaces a part just where the stored value is usable, so a
// damaged setting cannot give an invalid corner or colour.
ScaleBarStyle storedStyle(const QSettings& settings)
{
    ScaleBarStyle style;
    // The range is checked before the cast, since a number outside the enum would name no corner.
    const int corner = settings.value(kCornerKey, int(style.corner)).toInt();
    if (corner >= 0 && corner <= int(ScaleBarCorner::BottomRight))
        style.corner = ScaleBarCorner(corner);
    const QColor colour(settings.value(kColourKey, style.colour.name()).toString());
    if (colour.isValid())
        style.colour = colour;
    // A stored 200 becomes 96. Text that is no number reads as 0 and becomes 8.
    style.fontPixels = qBound(8, settings.value(kFontKey, style.fontPixels).toInt(), 96);
    return style;
}

} // namespace

ScaleBarControl::ScaleBarControl(WindowContext& context, SettingDialog& preferences, QObject* parent)
    : QObject(parent), m_context(context), m_preferences(preferences), m_shownHint(uncalibratedHint(context.texts))
{
    setObjectName(QStringLiteral("feature_ScaleBar"));
    m_pAction = new QAction(QIcon(QStringLiteral(":/img/img/icon/action_ScaleBar.png")), QStringLiteral("图像比例尺"), this);
    m_pAction->setObjectName(QStringLiteral("action_ScaleBar"));
    m_pAction->setCheckable(true);
    // Connected before loadPreferences runs below, so that restoring a shown bar goes through
    // showBarShown as a click does.
    connect(m_pAction, &QAction::toggled, this, &ScaleBarControl::showBarShown);
    connect(&m_context.views, &ViewTabs::overlayPrepared, this, [this](GVLWidget* overlay) {
        // The source looks the bar up when it is called, so an overlay prepared while the bar is
        // off shows it after a later toggle without being prepared again.
        overlay->m_scaleBarSource = [this, overlay] { return scaleBarOf(*overlay); };
    });
    connect(m_context.views.tabWidget(), &QTabWidget::currentChanged, this, &ScaleBarControl::hintWhenUncalibrated);
    connect(&m_preferences, &QDialog::accepted, this, &ScaleBarControl::storePreferences);
    connect(&m_preferences, &QDialog::rejected, this, &ScaleBarControl::loadPreferences);

    // This depends on the snapshot option alone, not on the toolbar action: a snapshot can get the
    // style while the views show no bar.
    setSnapshotScaleBarSource([this]() -> std::optional<ScaleBarStyle> {
        if (!m_bInSnapshots)
            return std::nullopt;
        return m_style;
    });
    loadPreferences();
}

// Snapshots must not ask a feature that is gone.
ScaleBarControl::~ScaleBarControl()
{
    setSnapshotScaleBarSource({});
}

std::optional<ScaleBarDrawing> ScaleBarControl::scaleBarOf(const GVLWidget& overlay) const
{
    if (!m_pAction->isChecked())
        return std::nullopt;
    const PictureScale scale = m_context.calibration.PictureScaleOf(overlay);
    if (!scale.isKnown())
        return std::nullopt;
    return ScaleBarDrawing{scale, m_style};
}

// Stores the state at once, without waiting for the preferences dialog, so a later Cancel reads
// back the same state and toggles nothing.
void ScaleBarControl::showBarShown(bool shown)
{
    m_context.settings.setValue(kShownKey, shown);
    repaintViews();
    hintWhenUncalibrated();
}

// Judges by the first overlay of the current tab. It writes the hint but does not remove an
// earlier one when the scale is known.
void ScaleBarControl::hintWhenUncalibrated()
{
    const QList<GVLWidget*> current = m_context.views.currentOverlays();
    if (!m_pAction->isChecked() || current.isEmpty() || m_context.calibration.PictureScaleOf(*current.first()).isKnown())
        return;
    m_context.message.setText(uncalibratedHint(m_context.texts));
}

QString ScaleBarControl::uncalibratedHint(const LanguageTexts& texts)
{
    return texts.textOr("ids_scalebar_uncalibrated", QStringLiteral("未显示比例尺：当前倍率尚未标定。"));
}

void ScaleBarControl::repaintViews()
{
    for (GVLWidget* overlay : m_context.views.allOverlays())
        overlay->update();
}

void ScaleBarControl::loadPreferences()
{
    m_style = storedStyle(m_context.settings);
    m_bInSnapshots = m_context.settings.value(kSnapshotsKey, false).toBool();
    m_preferences.setScaleBarStyle(m_style);
    m_preferences.setScaleBarInSnapshots(m_bInSnapshots);
    // Comes last because a changed check state emits toggled, which repaints the views: the style
    // must be loaded by then.
    m_pAction->setChecked(m_context.settings.value(kShownKey, false).toBool());
}

void ScaleBarControl::storePreferences()
{
    m_style = m_preferences.scaleBarStyle();
    m_bInSnapshots = m_preferences.scaleBarInSnapshots();
    m_context.settings.setValue(kCornerKey, int(m_style.corner));
    // name() gives "#rrggbb", so transparency is not stored.
    m_context.settings.setValue(kColourKey, m_style.colour.name());
    m_context.settings.setValue(kFontKey, m_style.fontPixels);
    m_context.settings.setValue(kSnapshotsKey, m_bInSnapshots);
    repaintViews();
}

void ScaleBarControl::applyTexts(const LanguageTexts& texts)
{
    // A hint shown before this language came (the live tab opens first) follows it.
    if (m_context.message.text() == m_shownHint)
        m_context.message.setText(uncalibratedHint(texts));
    // Replaced after the comparison above, which needs the hint in the previous language to
    // recognise it on the status line.
    m_shownHint = uncalibratedHint(texts);
    // The present text is the fallback, so a language without this entry keeps the name already
    // shown.
    const QString name = texts.textOr("ids_scalebar_picture", m_pAction->text());
    m_pAction->setText(name);
    m_pAction->setToolTip(name);
    applyTextTargets({&m_preferences}, {
        {"groupBoxScaleBar", "title", "ids_scalebar_picture"},
        {"labelScaleBarCorner", "text", "ids_scalebar_corner"},
        {"labelScaleBarColour", "text", "ids_scalebar_colour"},
        {"labelScaleBarFont", "text", "ids_scalebar_font"},
        {"checkBoxScaleBarSnapshots", "text", "ids_scalebar_snapshots"},
    }, texts.map());
    m_preferences.setScaleBarCornerNames({texts.text(QStringLiteral("ids_scalebar_topleft")),
                                          texts.text(QStringLiteral("ids_scalebar_topright")),
                                          texts.text(QStringLiteral("ids_scalebar_bottomleft")),
                                          texts.text(QStringLiteral("ids_scalebar_bottomright"))});
}
