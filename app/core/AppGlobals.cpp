/*
 * Defines the process-wide folders, snapshot settings and recording flags with their start values.
 */
#include "AppGlobals.h"

QString g_snapDir;
int g_snapFormat = 0;
bool g_bFirstSnap = true;
QString g_recordDir;
QString g_resourceDir;
std::atomic<bool> g_bRecording{false};
std::atomic<bool> g_bFinishingMovie{false};
