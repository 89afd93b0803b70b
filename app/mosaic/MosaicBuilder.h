// A mosaic built from live frames while the stage moves: each frame is registered
// against the mosaic built so far (not just the previous frame, so error does not pile
// up and coming back over covered ground re-anchors the path), then blended in with
// feathered seams and its exposure evened out against the overlap.
#pragma once

#include "FrameFeather.h"
#include "PhaseCorrelation.h"
#include "TiledLayer.h"

#include <QImage>
#include <QPoint>
#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

class MosaicBuilder {
public:
    enum class Refusal {
        None,
        Blank,      // nothing in the frame to match
        Blurred,    // the frame is much less sharp than the mosaic where it falls
        NoMatch,    // the frame does not clearly overlap what the mosaic has
        WrongSize,  // the frame's size differs from the first frame's
    };
    struct Placement {
        QPointF position;   // the frame's top-left pixel, in mosaic pixels
        double gain = 1.0;  // what the frame's levels are multiplied by to match the mosaic
    };

    MosaicBuilder();
    ~MosaicBuilder();

    // Places one frame (every frame of a mosaic has one size; any QImage format).
    // Returns where the frame's top-left pixel lies, in mosaic pixels, the first
    // frame's top-left being (0, 0); nothing when the frame cannot be placed with
    // confidence, and then it is not added.
    std::optional<QPointF> addFrame(const QImage& frame);
    QImage picture() const;  // the mosaic so far; pixels no frame covered are transparent
    QPoint origin() const;   // where mosaic (0, 0) lies in picture()

    // Part of the mosaic, `area` in mosaic pixels, with no need for the whole picture
    // in memory at once (a view shows what is visible, a large mosaic is saved in strips).
    QImage picture(const QRect& area) const;
    // The mosaic pixels picture() spans.
    QRect area() const;

    // Registration alone: where the frame would be placed, without adding it.
    std::optional<Placement> locate(const QImage& frame);
    // Blending alone: adds a frame where locate() placed it.
    void blend(const QImage& frame, const Placement& placement);

    // Why the last frame was not placed; None when it was.
    Refusal lastRefusal() const { return m_lastRefusal; }
    int frames() const { return m_frames; }
    // The memory the mosaic's tiles take.
    size_t bytes() const;

private:
    struct Reduced;
    void start(QSize frameSize);
    void reduce(const QImage& frame);
    std::optional<Placement> locateConverted(const QImage& frame);
    void blendConverted(const QImage& frame, const Placement& placement);
    // A correlation of the reduced frame against the reduced mosaic, and its taper.
    struct Search {
        std::unique_ptr<PhaseCorrelation> correlation;
        std::vector<float> taper;
    };
    static Search searchOf(int side);
    std::optional<Placement> registerNear(const QImage& frame, QPointF predicted, Search& search);
    std::optional<QPoint> matchReduced(QPointF predicted, Search& search);
    bool sampleReducedMosaic(QPoint corner, Search& search);
    std::optional<double> gainOverOverlap(QPoint at) const;
    std::optional<QPoint> fineWindowCorner(QPoint at) const;
    std::optional<QPointF> refine(const QImage& frame, QPoint at);

    QSize m_frameSize;
    int m_factor = 1;  // frame pixels a side of one pixel of the reduced level
    TiledLayer m_colour{4, 512};
    TiledLayer m_reduced{2, 128};  // luma and weight, reduced m_factor times
    std::unique_ptr<FrameFeather> m_colourFeather, m_reducedFeather;
    std::unique_ptr<Reduced> m_frame;
    Search m_near, m_wide;  // round the expected place; twice as far each way while lost
    std::unique_ptr<PhaseCorrelation> m_fine;
    int m_frames = 0;
    QPointF m_lastPosition, m_velocity;
    int m_missed = 0;
    Refusal m_lastRefusal = Refusal::None;
};
