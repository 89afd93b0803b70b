// A library must not block the program's GUI thread with a dialog: alerts
// go to the standard error stream and the system log instead.
#include "Log.h"

#include <uvcbridge/ZelUVCCameraControl.h>

#include <string>

extern "C" int MessageBox(char* title, char* message)
{
    uvcbridge::logMessage(std::string(title ? title : "") + ": " + (message ? message : ""));
    return 0;
}
