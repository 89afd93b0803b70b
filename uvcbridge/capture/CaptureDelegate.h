// Receives the session's frames and passes them to the engine.
#pragma once

#include "CapturePlatform.h"

namespace uvcbridge {

class CUVCCAM;

class CaptureDelegate : public FrameReceiver {
public:
    void setCtx(CUVCCAM* ctx) { pCtx = ctx; }
    void didOutputFrame(const VideoFrame& frame) override;
    void didEndCapture(const std::string& reason) override;
    uint8_t* frameDestination(size_t bytes) override;

private:
    CUVCCAM* pCtx = nullptr;
};

}  // namespace uvcbridge
