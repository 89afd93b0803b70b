/*
 * Builds the camera control panels, ties them to the named widgets and actions of the window's
 * form, and moves their contents between the left dock and the panels themselves. The constructor
 * fills m_sections, one entry per Section value, and the later steps work on that shared table:
 * folding, mode switching, enabling and toolbar display. A mode switch stores its number, shows
 * the sections whose mask contains it, then reloads the panels from the camera. Each panel's
 * content widget sits either in the dock or in its own panel, so the two move functions must stay
 * exact opposites.
 */
#include "CameraPanels.h"

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Cameralist.h"
#include "Capture_Resolution.h"
#include "ColorAdjustment.h"
#include "Color_Mode.h"
#include "Exposure_Gain.h"
#include "FrameRate.h"
#include "LightSourceFrequency.h"
#include "Overturn.h"
#include "PanelTexts.h"
#include "SettingsStore.h"
#include "SliderSpinBox.h"
#include "TimelapseDialog.h"
#include "UVCColor_Adjustment.h"
#include "UVCExposureControl.h"
#include "UVCWhite_Balance.h"
#include "RecordDialog.h"
#include "ToolDialogPlace.h"
#include "WhiteBalance.h"
#include "WindowContext.h"
#include "wificolor_adjust.h"
#include "wifiexposure_gain.h"
#include "wifiwhitebalance.h"

#include <QAction>
#include <QBoxLayout>
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>

#include <initializer_list>
#include <utility>

namespace {

// These numbers are written to the settings and also serve as bit positions in the masks below.
// Renumbering them would change what an already stored mode selects.
enum PanelMode { ZelPanels = 0, UvcPanels = 1, WifiPanels = 2 };
// One bit per mode, so a section can belong to several: the masks are 1, 2 and 4, and kZel | kUvc
// is 3.
constexpr int kZel = 1 << ZelPanels, kUvc = 1 << UvcPanels, kWifi = 1 << WifiPanels;

// The dock's sections, top to bottom.
enum Section {
    // The values index m_sections directly, so their order must match the rows of the forms table
    // in createPanels. A section inserted in only one of the two places shifts all those after it
    // onto the wrong panel.
    CameraListSection, CaptureSection, ExposureSection, UvcExposureSection, WifiExposureSection,
    WhiteBalanceSection, UvcWhiteBalanceSection, WifiWhiteBalanceSection, ColorAdjustmentSection,
    UvcColorAdjustmentSection, WifiColorAdjustmentSection, LightFrequencySection, FrameRateSection,
    ColorModeSection, OverturnSection,
};

const char* const kUiTypeKey = "/UI_Type";

// Where a panel stands in toolbar mode: just right of the side toolbar, below the main one.
const QPoint kToolbarPanelPosition(35, 66);

const char* const kFoldIcon = ":/img/img/headerButtonFold_XPBlue2.png";
const char* const kUnfoldIcon = ":/img/img/headerButtonUnfold_XPBlue2.png";

// A part of the form, by its object name; the form is built with every one of them.
template <typename Part>
Part* formPart(const QObject& root, const char* name)
{
    // findChild searches the children at all depths and matches both type and object name, so a
    // widget that has the right name but another class also counts as lacking.
    auto* part = root.findChild<Part*>(QLatin1String(name));
    if (!part)
        qFatal("The window's form lacks %s", name);
    // Callers use the result without a null check, because qFatal ends the program when the part
    // is not found.
    return part;
}

// A panel and its controls, before they first move into the dock.
template <typename Panel>
std::pair<QWidget*, QWidget*> panelAndContent(Panel* panel)
{
    // Both pointers become plain QWidget pointers here, where the panel's class is still known.
    // That lets panels of unrelated classes share one table.
    return {panel, panel->contentWidget()};
}

} // namespace

// The order of the steps matters: placePanels walks the m_sections that createPanels fills, and
// the slots joined in connectForm index the same table.
CameraPanels::CameraPanels(WindowContext& context, QDockWidget& dock, QToolBar& sideToolBar, Cameralist& cameraList,
                           QObject* parent)
    : QObject(parent), m_context(context), m_dock(dock), m_sideToolBar(sideToolBar)
{
    setObjectName(QStringLiteral("feature_cameraPanels"));
    createPanels(cameraList);
    connectForm();
    placePanels();
}

// The camera list is passed in ready made and gets a section like the others, while the other
// panels are created here. Nothing in this class adds or removes sections afterwards, so an index
// from Section stays valid.
void CameraPanels::createPanels(Cameralist& cameraList)
{
    // The panels stand on their own beside the side toolbar in toolbar mode, so they are the window's.
    QWidget* window = &m_context.window;
    m_pCapture_Resolution = new Capture_Resolution(m_context.saveTargets, window);
    // Beside the picture, or where the user left it, rather than over it.
    keepToolDialogPlace(*m_pCapture_Resolution->recordDialog(), m_context.settings);
    m_pExposure_Gain = new Exposure_Gain(window);
    m_pWhiteBalance = new WhiteBalance(window);
    m_pWhiteBalance->setSettings(&m_context.settings);
    m_pColorAdjustment = new ColorAdjustment(window);
    m_pLightSourceFrequency = new LightSourceFrequency(window);
    m_pFrameRate = new FrameRate(window);
    m_pColor_Mode = new Color_Mode(window);
    m_pOverturn = new Overturn(window);
    m_pUVCExposureControl = new UVCExposureControl(window);
    m_pUVCWhite_Balance = new UVCWhite_Balance(window);
    m_pUVCColor_Adjustment = new UVCColor_Adjustment(window);
    m_pWifiExposure_Gain = new wifiexposure_gain(window);
    m_pWifiWhiteBalance = new wifiwhitebalance(window);
    m_pWifiColor_Adjust = new wificolor_adjust(window);
    // The element type is spelled out because the pointers are of different classes, from which a
    // plain braced list could not deduce a common one.
    for (QWidget* panel : std::initializer_list<QWidget*>{
             m_pExposure_Gain, m_pWhiteBalance, m_pColorAdjustment, m_pUVCExposureControl, m_pUVCWhite_Balance,
             m_pUVCColor_Adjustment, m_pWifiExposure_Gain, m_pWifiWhiteBalance, m_pWifiColor_Adjust})
        AddSliderSpinBoxes(panel);

    // One row of the table below: the panel with its content, the object names of its form parts,
    // and the mask of modes that show it. The names are looked up once and only the resulting
    // pointers are kept.
    struct Form {
        std::pair<QWidget*, QWidget*> panel;
        const char* title;
        const char* body;
        const char* foldButton;
        const char* dockLayout;
        const char* action;
        int modes;
    };
    // The rows follow the order of Section. A mask of 0 means that mode switches leave the section
    // alone: the camera list and the capture section stay in all modes, and the UVC colour section
    // stays hidden as placePanels left it.
    const Form forms[] = {
        {panelAndContent(&cameraList), "widget_CameraListTitle", "widget_Camera_List", "pushButton_Camera_Unfold",
         "verticalLayoutCameraList", "action_Camera_List", 0},
        {panelAndContent(m_pCapture_Resolution), "widget_CaptureResolutionTitle", "widget_Capture_Resolution",
         "pushButton_Capture_Resolution_Unfold", "verticalLayoutCaptureResolution", "action_Capture_Resolution", 0},
        {panelAndContent(m_pExposure_Gain), "widget_ExposureGainTitle", "widget_Exposure_Gain",
         "pushButton_Exposure_Gain_Unfold", "verticalLayoutExposureGain", "action_Exposure_Gain", kZel},
        {panelAndContent(m_pUVCExposureControl), "widget_UVCExposureTitle", "widget_UVCExposure",
         "pushButton_UVCExposure_Unfold", "verticalLayoutUVCExposureGain", "action_UVCExposureControl", kUvc},
        {panelAndContent(m_pWifiExposure_Gain), "widget_WifiExposureGainTitle", "widget_WifiExposure_Gain",
         "pushButton_WifiExposure_Gain_Unfold", "verticalLayoutWifiExposureGain", "action_WifiExposure_Gain", kWifi},
        {panelAndContent(m_pWhiteBalance), "widget_WhiteBalanceTitle", "widget_White_Balance",
         "pushButton_White_Balance_Unfold", "verticalLayoutWhiteBalance", "action_White_Balance", kZel},
        {panelAndContent(m_pUVCWhite_Balance), "widget_UVCWhite_BalanceTitle", "widget_UVCWhite_Balance",
         "pushButton_UVCWhite_Balance_Unfold", "verticalLayoutUVCWhiteBalance", "action_UVCWhite_Balance", kUvc},
        {panelAndContent(m_pWifiWhiteBalance), "widget_WifiWhite_BalanceTitle", "widget_WifiWhite_Balance",
         "pushButton_WifiWhite_Balance_Unfold", "verticalLayoutWifiWhiteBalance", "action_WifiWhite_Balance", kWifi},
        {panelAndContent(m_pColorAdjustment), "widget_ColorAdjustmentTitle", "widget_Color_Adjustment",
         "pushButton_Color_Adjustment_Unfold", "verticalLayoutColoradjust", "action_Color_Adjustment", kZel | kUvc},
        {panelAndContent(m_pUVCColor_Adjustment), "widget_UVCColor_AdjustmentTitle", "widget_UVCColor_Adjustment",
         "pushButton_UVCColor_Adjustment_Unfold", "verticalLayoutUVCColoradjust", "action_UVCColor_Adjustment", 0},
        {panelAndContent(m_pWifiColor_Adjust), "widget_WifiColor_AdjustmentTitle", "widget_WifiColor_Adjustment",
         "pushButton_WifiColor_Adjustment_Unfold", "verticalLayoutWifiColoradjust", "action_WifiColor_Adjustment",
         kWifi},
        {panelAndContent(m_pLightSourceFrequency), "widget_LightFrequencyTitle", "widget_Light_Frequency",
         "pushButton_Light_Frequency_Unfold", "verticalLayoutLightFre", "action_Light_Frequency", kZel | kUvc},
        {panelAndContent(m_pFrameRate), "widget_FrameRateTitle", "widget_Frame_Rate", "pushButton_Frame_Rate_Unfold",
         "verticalLayoutFrameRate", "action_Frame_Rate", kZel},
        {panelAndContent(m_pColor_Mode), "widget_ColorModeTitle", "widget_Color_Mode", "pushButton_Color_Mode_Unfold",
         "verticalLayoutColorMode", "action_Color_Mode", kZel},
        {panelAndContent(m_pOverturn), "widget_OverturnTitle", "widget_Overturn", "pushButton_Overturn_Unfold",
         "verticalLayoutOverTurn", "action_Overturn", kZel},
    };
    for (const Form& form : forms) {
        auto [panel, content] = form.panel;
        // The layout around the content is recorded as its home now, while the content still sits
        // in its own panel. Once moveContentsToDock has run, parentWidget() would give the dock's
        // widget instead, and the way back would be lost. Title, body, fold button and dock layout
        // are searched in the dock, the action in the whole window.
        m_sections.push_back({panel, content, content->parentWidget()->layout(),
                              formPart<QBoxLayout>(m_dock, form.dockLayout), formPart<QWidget>(m_dock, form.title),
                              formPart<QWidget>(m_dock, form.body), formPart<QPushButton>(m_dock, form.foldButton),
                              formPart<QAction>(*window, form.action), form.modes});
    }
    // These actions have no row in m_sections, so they are kept in a list of their own for
    // HideAllDlg to reach.
    for (const char* name : {"action_Shadow_Revise", "action_Refrigeration", "action_Sundry"})
        m_panellessActions << formPart<QAction>(*window, name);
}

void CameraPanels::connectForm()
{
    // The buttons clicked here are not the ones whose icon changes: pushButton_Camera_List takes
    // the click, while toggleSection sets the icon on pushButton_Camera_Unfold from the forms
    // table.
    const std::pair<const char*, void (CameraPanels::*)()> foldButtons[] = {
        {"pushButton_Camera_List", &CameraPanels::on_pushButton_Camera_List_clicked},
        {"pushButton_Capture_Resolution", &CameraPanels::on_pushButton_Capture_Resolution_clicked},
        {"pushButton_Exposure_Gain", &CameraPanels::on_pushButton_Exposure_Gain_clicked},
        {"pushButton_White_Balance", &CameraPanels::on_pushButton_White_Balance_clicked},
        {"pushButton_Color_Adjustment", &CameraPanels::on_pushButton_Color_Adjustment_clicked},
        {"pushButton_Light_Frequency", &CameraPanels::on_pushButton_Light_Frequency_clicked},
        {"pushButton_Frame_Rate", &CameraPanels::on_pushButton_Frame_Rate_clicked},
        {"pushButton_Color_Mode", &CameraPanels::on_pushButton_Color_Mode_clicked},
        {"pushButton_Overturn", &CameraPanels::on_pushButton_Overturn_clicked},
        {"pushButton_UVCExposure", &CameraPanels::on_pushButton_UVCExposure_clicked},
        {"pushButton_UVCWhite_Balance", &CameraPanels::on_pushButton_UVCWhite_Balance_clicked},
        {"pushButton_UVCColor_Adjustment", &CameraPanels::on_pushButton_UVCColor_Adjustment_clicked},
        {"pushButton_WifiExposure_Gain", &CameraPanels::on_pushButton_WifiExposure_Gain_clicked},
        {"pushButton_WifiWhite_Balance", &CameraPanels::on_pushButton_WifiWhite_Balance_clicked},
        {"pushButton_WifiColor_Adjustment", &CameraPanels::on_pushButton_WifiColor_Adjustment_clicked},
        // The form itself also hides the dock and shows the side toolbar.
        {"pushButton_Unfold_2", &CameraPanels::on_pushButton_Unfold_2_clicked},
    };
    for (const auto& [name, slot] : foldButtons)
        connect(formPart<QPushButton>(m_dock, name), &QPushButton::clicked, this, slot);

    // triggered carries the action's new checked state, which tells the slot whether to show the
    // panel or only hide what is open. Qt emits it when the user activates the action but not for
    // setChecked, so the slots can change check marks without calling each other.
    const std::pair<const char*, void (CameraPanels::*)(bool)> panelActions[] = {
        {"action_Camera_List", &CameraPanels::on_action_Camera_List_triggered},
        {"action_Capture_Resolution", &CameraPanels::on_action_Capture_Resolution_triggered},
        {"action_Exposure_Gain", &CameraPanels::on_action_Exposure_Gain_triggered},
        {"action_White_Balance", &CameraPanels::on_action_White_Balance_triggered},
        {"action_Color_Adjustment", &CameraPanels::on_action_Color_Adjustment_triggered},
        {"action_UVCExposureControl", &CameraPanels::on_action_UVCExposureControl_triggered},
        {"action_UVCWhite_Balance", &CameraPanels::on_action_UVCWhite_Balance_triggered},
        {"action_UVCColor_Adjustment", &CameraPanels::on_action_UVCColor_Adjustment_triggered},
        {"action_Light_Frequency", &CameraPanels::on_action_Light_Frequency_triggered},
        {"action_Frame_Rate", &CameraPanels::on_action_Frame_Rate_triggered},
        {"action_Color_Mode", &CameraPanels::on_action_Color_Mode_triggered},
        {"action_Overturn", &CameraPanels::on_action_Overturn_triggered},
        {"action_WifiExposure_Gain", &CameraPanels::on_action_WifiExposure_Gain_triggered},
        {"action_WifiWhite_Balance", &CameraPanels::on_action_WifiWhite_Balance_triggered},
        {"action_WifiColor_Adjustment", &CameraPanels::on_action_WifiColor_Adjustment_triggered},
    };
    for (const auto& [name, slot] : panelActions)
        connect(formPart<QAction>(m_context.window, name), &QAction::triggered, this, slot);
    // Joined apart from the table because its slot takes no checked state and so does not fit the
    // table's pointer type.
    connect(formPart<QAction>(m_context.window, "action_Unfold"), &QAction::triggered, this,
            &CameraPanels::on_action_Unfold_triggered);
}

// Sets up the starting state, which is dock mode: the emptied panels wait hidden at their toolbar
// position, the contents stand in the dock and the side toolbar is out of sight.
void CameraPanels::placePanels()
{
    for (const DockSection& section : m_sections) {
        section.panel->hide();
        section.panel->move(kToolbarPanelPosition);
    }
    moveContentsToDock();
    m_sideToolBar.hide();
    // The sections hidden until a mode asks for them. The Wifi ones come back through
    // applyPanelMode; the UVC colour section has the mask 0, so no mode brings it back.
    for (int hidden : {UvcColorAdjustmentSection, WifiExposureSection, WifiWhiteBalanceSection,
                       WifiColorAdjustmentSection}) {
        m_sections[hidden].title->hide();
        m_sections[hidden].body->hide();
    }
    // The UVC colour panel never shows.
    m_sections[UvcColorAdjustmentSection].action->setVisible(false);
}

// Expects the contents to be in their own panels. Adding a widget to a layout also gives it that
// layout's parent widget as its parent, so the content leaves its panel completely and the panel
// is left without its controls.
void CameraPanels::moveContentsToDock()
{
    for (const DockSection& section : m_sections) {
        section.home->removeWidget(section.content);
        // Stretch 0 and top alignment keep the content at the upper edge of its section when the
        // dock has height to spare.
        section.dockLayout->addWidget(section.content, 0, Qt::AlignTop);
    }
}

// The reverse of moveContentsToDock, using the home layout recorded in createPanels. A panel shown
// beside the toolbar has its controls only after this has run.
void CameraPanels::moveContentsToPanels()
{
    for (const DockSection& section : m_sections) {
        section.dockLayout->removeWidget(section.content);
        section.home->addWidget(section.content);
    }
}

// Acts on the contents rather than on the panels or dock bodies, so the state goes along when the
// contents move between dock and panels.
void CameraPanels::setControlsEnabled(bool enabled)
{
    // The camera list stays usable; the UVC colour panel never shows.
    for (const DockSection& section : m_sections)
        if (section.panel != m_sections[CameraListSection].panel && section.panel != m_pUVCColor_Adjustment)
            section.content->setEnabled(enabled);
}

void CameraPanels::cameraClosed()
{
    m_pCapture_Resolution->timelapseDialog()->cameraClosed();
    // A default-constructed QPixmap is null and so replaces the last frame with no picture.
    m_pCapture_Resolution->setLastFrame(QPixmap());
}

// ---- panel modes --------------------------------------------------------------------

void CameraPanels::restorePanelMode()
{
    // Checked before readInt, which would give a number even with nothing stored. On this path the
    // sections stay as they are and no panel is reloaded.
    if (SettingsStore::storedValue(m_context.settings, kUiTypeKey).isNull()) {
        storePanelMode(ZelPanels);
        return;
    }
    // The chosen function stores the mode again, shows its sections and reloads the panels, just
    // as when a camera of that kind is opened. WifiPanels is handled by the default branch.
    switch (SettingsStore::readInt(m_context.settings, kUiTypeKey, ZelPanels, ZelPanels, WifiPanels)) {
    case ZelPanels: showZelPanels(); break;
    case UvcPanels: showUvcPanels(); break;
    default: showWifiPanels(); break;
    }
}

void CameraPanels::storePanelMode(int mode)
{
    m_context.settings.setValue(kUiTypeKey, mode);
}

// Translates a camera kind into its mode; the CAMERA_ constants and the PanelMode numbers are
// separate sets and must not be mixed. A kind not listed leaves the present mode and its sections
// untouched.
void CameraPanels::showPanelsOf(int cameraType)
{
    switch (cameraType) {
    case CAMERA_UVC: showUvcPanels(); break;
    case CAMERA_WIFI: showWifiPanels(); break;
    case CAMERA_ZEL: showZelPanels(); break;
    default: break;
    }
}

// Takes a PanelMode number, not a mask. Title, body and action change together, so a section
// missing from the dock has no toolbar action either. Visibility alone changes here; storing and
// reloading are left to the callers.
void CameraPanels::applyPanelMode(int mode)
{
    for (const DockSection& section : m_sections) {
        if (section.modes == 0)
            continue;
        // For the colour adjustment section the mask is 3: mode 1 tests 3 & 2, which is 2, so it
        // shows; mode 2 tests 3 & 4, which is 0, so it hides.
        const bool shown = section.modes & (1 << mode);
        section.title->setVisible(shown);
        section.body->setVisible(shown);
        section.action->setVisible(shown);
    }
}

// As nothing is stored, the mode kept from the last session is still there for the next
// restorePanelMode.
void CameraPanels::showZelSections()
{
    applyPanelMode(ZelPanels);
}

void CameraPanels::showZelPanels()
{
    storePanelMode(ZelPanels);
    applyPanelMode(ZelPanels);
    refreshZelPanels();
}

// The reload must come last: refreshUvcPanels may hide the light frequency section that
// applyPanelMode has just shown.
void CameraPanels::showUvcPanels()
{
    storePanelMode(UvcPanels);
    applyPanelMode(UvcPanels);
    refreshUvcPanels();
}

void CameraPanels::showWifiPanels()
{
    storePanelMode(WifiPanels);
    applyPanelMode(WifiPanels);
    refreshWifiPanels();
}

void CameraPanels::refreshZelPanels()
{
    m_pCapture_Resolution->refreshFromCamera();
    m_pExposure_Gain->refreshFromCamera();
    m_pWhiteBalance->refreshFromCamera();
    m_pColorAdjustment->refreshFromCamera();
    m_pLightSourceFrequency->refreshFromCamera();
    m_pOverturn->refreshFromCamera();
    m_pColor_Mode->refreshFromCamera();
    m_pFrameRate->refreshFromCamera();
}

// Covers the panels with the kUvc bit and the capture panel, which belongs to all modes. The UVC
// colour panel is left out because ColorAdjustment serves this mode.
void CameraPanels::refreshUvcPanels()
{
    m_pCapture_Resolution->refreshFromCamera();
    m_pColorAdjustment->refreshFromCamera();
    m_pUVCExposureControl->refreshFromCamera();
    m_pUVCWhite_Balance->refreshFromCamera();
    // Offered only where the camera has it; many UVC cameras do not.
    const bool powerFrequency = m_pLightSourceFrequency->refreshFromCamera();
    // Its mask contains kUvc, so applyPanelMode has already shown the section, and these calls
    // take it away again if the refresh returned false. A later switch to the Zel mode shows it
    // again through the same mask.
    const DockSection& section = m_sections[LightFrequencySection];
    section.title->setVisible(powerFrequency);
    section.body->setVisible(powerFrequency);
    section.action->setVisible(powerFrequency);
}

void CameraPanels::refreshWifiPanels()
{
    m_pCapture_Resolution->refreshFromCamera();
    m_pWifiColor_Adjust->refreshFromCamera();
    m_pWifiExposure_Gain->refreshFromCamera();
    m_pWifiWhiteBalance->refreshFromCamera();
}

// The capture panel is not included, since a change of picture size is reported separately and
// handled by refreshWifiResolution.
void CameraPanels::syncWifiPanels()
{
    m_pWifiExposure_Gain->syncFromCamera();
    m_pWifiWhiteBalance->syncFromCamera();
    m_pWifiColor_Adjust->syncFromCamera();
}

void CameraPanels::refreshWifiResolution()
{
    // The report reaches the GUI thread through a queue, so a camera of another kind may be open
    // by the time it is handled; its capture panel is then left alone.
    if (g_curDevInfo.nType == CAMERA_WIFI)
        m_pCapture_Resolution->refreshFromCamera();
}

// ---- folding the dock's sections ------------------------------------------------------

void CameraPanels::toggleSection(int section)
{
    QWidget* body = m_sections[section].body;
    // isHidden looks at the body's own state, whereas isVisible would also be false whenever the
    // dock around it is hidden. A body on show gives unfold = false, so it is hidden and the
    // button gets the unfold icon.
    const bool unfold = body->isHidden();
    body->setVisible(unfold);
    m_sections[section].foldButton->setIcon(QIcon(unfold ? kFoldIcon : kUnfoldIcon));
}

void CameraPanels::on_pushButton_Camera_List_clicked() { toggleSection(CameraListSection); }
void CameraPanels::on_pushButton_Capture_Resolution_clicked() { toggleSection(CaptureSection); }
void CameraPanels::on_pushButton_Exposure_Gain_clicked() { toggleSection(ExposureSection); }
void CameraPanels::on_pushButton_White_Balance_clicked() { toggleSection(WhiteBalanceSection); }
void CameraPanels::on_pushButton_Color_Adjustment_clicked() { toggleSection(ColorAdjustmentSection); }
void CameraPanels::on_pushButton_Light_Frequency_clicked() { toggleSection(LightFrequencySection); }
void CameraPanels::on_pushButton_Frame_Rate_clicked() { toggleSection(FrameRateSection); }
void CameraPanels::on_pushButton_Color_Mode_clicked() { toggleSection(ColorModeSection); }
void CameraPanels::on_pushButton_Overturn_clicked() { toggleSection(OverturnSection); }
void CameraPanels::on_pushButton_UVCExposure_clicked() { toggleSection(UvcExposureSection); }
void CameraPanels::on_pushButton_UVCWhite_Balance_clicked() { toggleSection(UvcWhiteBalanceSection); }
void CameraPanels::on_pushButton_UVCColor_Adjustment_clicked() { toggleSection(UvcColorAdjustmentSection); }
void CameraPanels::on_pushButton_WifiExposure_Gain_clicked() { toggleSection(WifiExposureSection); }
void CameraPanels::on_pushButton_WifiWhite_Balance_clicked() { toggleSection(WifiWhiteBalanceSection); }
void CameraPanels::on_pushButton_WifiColor_Adjustment_clicked() { toggleSection(WifiColorAdjustmentSection); }

// ---- toolbar mode: one panel at a time beside the side toolbar ---------------------------

void CameraPanels::on_pushButton_Unfold_2_clicked()
{
    // The contents must be back in their panels before a toolbar action shows one, or the panel
    // would open without its controls.
    moveContentsToPanels();
}

void CameraPanels::on_action_Unfold_triggered()
{
    // Closes the open panel before its content is taken away, so that no emptied panel stays on
    // the screen in dock mode.
    HideAllDlg();
    m_dock.show();
    m_sideToolBar.hide();
    moveContentsToDock();
}

// Safe to call with nothing open, as hiding a hidden panel and unchecking an unchecked action
// change nothing.
void CameraPanels::HideAllDlg()
{
    for (const DockSection& section : m_sections) {
        section.panel->hide();
        // The UVC colour action keeps its state: its panel never shows.
        if (section.panel != m_pUVCColor_Adjustment)
            section.action->setChecked(false);
    }
    for (QAction* action : m_panellessActions)
        action->setChecked(false);
}

// Shows one section's panel as the only one. Clicking the action of the open panel arrives with
// checked false, so the panel is hidden by the first call and nothing is shown in its place.
void CameraPanels::showPanelAlone(int section, bool checked)
{
    HideAllDlg();
    if (!checked)
        return;
    QWidget* panel = m_sections[section].panel;
    // Position and size are set anew each time: the content may have come back from the dock since
    // the panel was last shown, and adjustSize fits the panel to it.
    panel->move(kToolbarPanelPosition);
    panel->adjustSize();
    panel->show();
    panel->raise();
    // HideAllDlg has also unchecked the action just clicked, so its check mark has to be put back.
    m_sections[section].action->setChecked(true);
}

// The slots from here on only pair an action with its Section value; showPanelAlone does the work.
// A new panel needs its slot, a row in panelActions and a row in the forms table.
void CameraPanels::on_action_Camera_List_triggered(bool checked) { showPanelAlone(CameraListSection, checked); }
void CameraPanels::on_action_Capture_Resolution_triggered(bool checked) { showPanelAlone(CaptureSection, checked); }
void CameraPanels::on_action_Exposure_Gain_triggered(bool checked) { showPanelAlone(ExposureSection, checked); }
void CameraPanels::on_action_White_Balance_triggered(bool checked) { showPanelAlone(WhiteBalanceSection, checked); }
void CameraPanels::on_action_Color_Adjustment_triggered(bool checked)
{
    showPanelAlone(ColorAdjustmentSection, checked);
}
void CameraPanels::on_action_UVCExposureControl_triggered(bool checked)
{
    showPanelAlone(UvcExposureSection, checked);
}
void CameraPanels::on_action_UVCWhite_Balance_triggered(bool checked)
{
    showPanelAlone(UvcWhiteBalanceSection, checked);
}
void CameraPanels::on_action_UVCColor_Adjustment_triggered(bool)
{
    // That panel is never shown.
    HideAllDlg();
}
void CameraPanels::on_action_Light_Frequency_triggered(bool checked)
{
    showPanelAlone(LightFrequencySection, checked);
}
void CameraPanels::on_action_Frame_Rate_triggered(bool checked) { showPanelAlone(FrameRateSection, checked); }
void CameraPanels::on_action_Color_Mode_triggered(bool checked) { showPanelAlone(ColorModeSection, checked); }
void CameraPanels::on_action_Overturn_triggered(bool checked) { showPanelAlone(OverturnSection, checked); }
void CameraPanels::on_action_WifiExposure_Gain_triggered(bool checked)
{
    showPanelAlone(WifiExposureSection, checked);
}
void CameraPanels::on_action_WifiWhite_Balance_triggered(bool checked)
{
    showPanelAlone(WifiWhiteBalanceSection, checked);
}
void CameraPanels::on_action_WifiColor_Adjustment_triggered(bool checked)
{
    showPanelAlone(WifiColorAdjustmentSection, checked);
}

// Gives texts to the hidden panels as well as the shown ones, so a mode switch needs no further
// text update. The camera list gets its own texts from CameraSelection, and the UVC colour panel
// gets none here.
void CameraPanels::applyTexts(const LanguageTexts& texts)
{
    applyDockSectionTexts(m_context.window, texts.map());
    applyCaptureTexts(*m_pCapture_Resolution, texts);
    applyExposureTexts(*m_pExposure_Gain, *m_pUVCExposureControl, texts.map());
    applyWhiteBalanceTexts(*m_pWhiteBalance, *m_pUVCWhite_Balance, texts.map());
    applyColorTexts(*m_pColorAdjustment, *m_pColor_Mode, texts.map());
    applyStreamTexts(*m_pLightSourceFrequency, *m_pFrameRate, *m_pOverturn, texts.map());
    applyWifiPanelTexts(*m_pWifiExposure_Gain, *m_pWifiWhiteBalance, *m_pWifiColor_Adjust, texts.map());
}
