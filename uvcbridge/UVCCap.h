// The library-wide objects every UVCCamera forwards to.
#pragma once

#include "capture/CUVCCAM.h"
#include "record/Record.h"

#include <memory>

namespace uvcbridge {

extern CUVCCAM g_UVCCam;
// Exists between UVCCamera::InitializeAPI and UVCCamera::UnInitializeAPI.
extern std::unique_ptr<Record> g_Record;

}  // namespace uvcbridge
