#pragma once

class QImage;

// A correction of every live frame, made once where the live view takes it, so the
// display, snapshots, the histogram and the depth of field all get the corrected frame.
class FrameCorrection {
public:
    virtual ~FrameCorrection() = default;
    // On the camera's thread, for each new frame (RGB32) before anyone else sees it; in
    // place, and quick, as the next frame waits for it.
    virtual void correct(QImage& frame) = 0;
    // Whether the recorder gets the corrected frame rather than the camera's own.
    virtual bool correctsRecordings() const = 0;
};
