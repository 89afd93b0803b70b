#include "CaptureDelegate.h"

#include "CUVCCAM.h"

namespace uvcbridge {

void CaptureDelegate::didOutputFrame(const VideoFrame& frame)
{
    if (pCtx)
        pCtx->deliverFrame(frame);
}

}  // namespace uvcbridge
