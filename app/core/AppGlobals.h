#pragma once

#include <QString>

#include <atomic>

// Process-wide state shared by the shell, the recording flow and the preferences.
extern QString g_snapDir;     // snapshot folder, ends in "/"
extern int g_snapFormat;      // 0 BMP, 1 PNG, 2 JPG
extern bool g_bFirstSnap;     // the first snapshot added to the strip shows the strip
extern QString g_recordDir;   // movie folder, ends in "/"
extern QString g_resourceDir; // holds the language files under /g11n/
extern std::atomic<bool> g_bRecording; // written on the GUI thread, read by frame callbacks
extern std::atomic<bool> g_bFinishingMovie; // the recorder still rewrites the movie just stopped
