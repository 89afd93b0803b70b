#pragma once

#include "ScaleBar.h"
#include "WindowFeature.h"

#include <QObject>

#include <optional>

class GVLWidget;
class QAction;
class SettingDialog;
struct WindowContext;

// The scale bar in a corner of every calibrated view: the toolbar action that shows it,
// its look (corner, colour, font size) and whether snapshots get it, chosen in the
// preferences, stored in the settings and handed to every view and to the snapshots.
// A view without a scale gets no bar; the status line says so.
class ScaleBarControl : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // preferences: the dialog whose scale-bar group this feature fills, reads on Apply
    // and resets on Cancel.
    ScaleBarControl(WindowContext& context, SettingDialog& preferences, QObject* parent = nullptr);
    ~ScaleBarControl() override;

    QAction* action() const { return m_pAction; }
    // The bar over this view: none while the bar is off or the view has no scale.
    std::optional<ScaleBarDrawing> scaleBarOf(const GVLWidget& overlay) const;

    void applyTexts(const LanguageTexts& texts) override;

private:
    static QString uncalibratedHint(const LanguageTexts& texts);
    void loadPreferences();
    void storePreferences();
    void showBarShown(bool shown);
    // Says in the status line why the bar is missing from the current view, if it is.
    void hintWhenUncalibrated();
    void repaintViews();

    WindowContext& m_context;
    SettingDialog& m_preferences;
    QAction* m_pAction = nullptr;
    ScaleBarStyle m_style;
    bool m_bInSnapshots = false;
    // The hint in the language in use, to tell it on the status line.
    QString m_shownHint;
};
