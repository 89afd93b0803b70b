/*
 * Passes the capture thread's calls on to the engine given by setCtx; without one, frames are
 * dropped and no destination is offered.
 */
#include "CaptureDelegate.h"

#include "CUVCCAM.h"

namespace uvcbridge {

void CaptureDelegate::didOutputFrame(const VideoFrame& frame)
{
    if (pCtx)
        pCtx->deliverFrame(frame);
}

uint8_t* CaptureDelegate::frameDestination(size_t bytes)
{
    return pCtx ? pCtx->frameDestination(bytes) : nullptr;
}

void CaptureDelegate::didEndCapture(const std::string& reason)
{
    if (pCtx)
        pCtx->captureEnded(reason);
}

}  // namespace uvcbridge
