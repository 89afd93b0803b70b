#pragma once

#include "LanguageTexts.h"

class Capture_Resolution;
class ColorAdjustment;
class Color_Mode;
class Exposure_Gain;
class FrameRate;
class LightSourceFrequency;
class Overturn;
class QObject;
class UVCExposureControl;
class UVCWhite_Balance;
class WhiteBalance;
class wificolor_adjust;
class wifiexposure_gain;
class wifiwhitebalance;

// The texts of the camera panels and of the dock's sections. Each sets every text it
// owns, so an id missing from the language empties its targets.
void applyDockSectionTexts(QObject& window, const LanguageMap& texts);
void applyCaptureTexts(Capture_Resolution& panel, const LanguageTexts& texts);
void applyExposureTexts(Exposure_Gain& zel, UVCExposureControl& uvc, const LanguageMap& texts);
void applyWhiteBalanceTexts(WhiteBalance& zel, UVCWhite_Balance& uvc, const LanguageMap& texts);
void applyColorTexts(ColorAdjustment& adjustment, Color_Mode& mode, const LanguageMap& texts);
void applyStreamTexts(LightSourceFrequency& light, FrameRate& rate, Overturn& flip, const LanguageMap& texts);
void applyWifiPanelTexts(wifiexposure_gain& exposure, wifiwhitebalance& whiteBalance, wificolor_adjust& color,
                         const LanguageMap& texts);
