#pragma once

class QSettings;

// Each physical camera keeps its image parameters in its own settings group
// (g_cameraKeyPrefix); its model's group holds the last ones saved for any camera of the
// model. Both walk the parameter set of the open camera's type.

// Writes every parameter the camera can tell it holds now; what it cannot tell (it is gone,
// or the read failed) keeps its stored value.
void SaveCameraParameters(QSettings& settings);

// Applies every stored parameter; one never stored is taken from the camera and stored.
void LoadCameraParameters(QSettings& settings);
