#include "CaptureDelegate.h"

#include "CUVCCAM.h"

namespace uvcbridge {

void CaptureDelegate::didOutputFrame(const VideoFrame& frame)
{
    if (pCtx)
        pCtx->deliverFrame(frame);
}

void CaptureDelegate::didEndCapture(const std::string& reason)
{
    if (pCtx)
        pCtx->captureEnded(reason);
}

}  // namespace uvcbridge
