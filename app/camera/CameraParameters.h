#pragma once

// Each camera model keeps its image parameters in its own settings group
// (g_cameraKeyPrefix). Both walk the parameter set of the open camera's type.

// Writes every parameter as the camera reports it now.
void SaveCameraParameters();

// Applies every stored parameter; one never stored is taken from the camera and stored.
void LoadCameraParameters();
