#include "UVCCap.h"

namespace uvcbridge {

// No enumeration has happened yet: device count -1.
CUVCCAM g_UVCCam(-1);
std::unique_ptr<Record> g_Record;

}  // namespace uvcbridge
