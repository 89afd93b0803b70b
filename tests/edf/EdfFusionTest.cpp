// Extended depth of field on a focus sweep of the demo camera: the fused picture
// against the all-in-focus ground truth, alignment of displaced frames, and frames
// handed over faster than fusion.
#include "EdfSession.h"
#include "FocusSweep.h"
#include "FrameAlignment.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <random>

namespace {

// A sweep through every depth of the specimen (cells at -6 .. +6 um) in 1 um steps.
const FocusSweep& sweep() {
    static const FocusSweep frames = sweepFocus(-80, 80, 10);
    return frames;
}

double bestSinglePsnr(const FocusSweep& s, int border = 0) {
    double best = 0.0;
    for (const QImage& frame : s.frames) best = std::max(best, psnr(frame, s.allInFocus, border));
    return best;
}

QImage fuseInSession(const std::vector<QImage>& frames, EdfSession::Counts* counts) {
    EdfSession session;
    for (const QImage& frame : frames) {
        session.offer(frame);
        session.waitUntilIdle(30000);
    }
    *counts = session.counts();
    return session.picture();
}

// Pictures for a person to look at: written when KORVEX_EDF_PICTURES names a folder.
void keepForInspection(const QString& name, const QImage& picture) {
    const QString folder = qEnvironmentVariable("KORVEX_EDF_PICTURES");
    if (!folder.isEmpty()) picture.save(QDir(folder).filePath(name));
}

TEST(EdfFusion, SweptFocusFusesCloserToAllInFocusThanTheBestSingleFrame) {
    const FocusSweep& s = sweep();
    EdfSession::Counts counts;
    const QImage fused = fuseInSession(s.frames, &counts);
    EXPECT_EQ(counts.fused, int(s.frames.size()));
    EXPECT_EQ(counts.dropped, 0);

    const double fusedPsnr = psnr(fused, s.allInFocus);
    const double singlePsnr = bestSinglePsnr(s);
    RecordProperty("fused_psnr_db", std::to_string(fusedPsnr));
    RecordProperty("best_single_psnr_db", std::to_string(singlePsnr));
    EXPECT_GT(fusedPsnr, singlePsnr + 3.0);
    const double truthSharpness = sharpness(s.allInFocus);
    EXPECT_NEAR(sharpness(fused), truthSharpness, 0.1 * truthSharpness);

    const auto best = std::max_element(s.frames.begin(), s.frames.end(), [&](const QImage& a, const QImage& b) {
        return psnr(a, s.allInFocus) < psnr(b, s.allInFocus);
    });
    keepForInspection("fused.png", fused);
    keepForInspection("best-single-frame.png", *best);
    keepForInspection("all-in-focus.png", s.allInFocus);
}

// Taking the blur round an in-focus object for detail leaves pale halos round cells and
// ghost ticks beside the micrometer: the error near the truth's edges shows them. Hard
// per-block choices came to 44.6 dB there.
TEST(EdfFusion, FusedPictureHasNoHalosRoundEdges) {
    const FocusSweep& s = sweep();
    FocusFusion fusion;
    fusion.start(viewOf(s.frames.front()));
    for (size_t k = 1; k < s.frames.size(); ++k) fusion.add(viewOf(s.frames[k]), 0, 0);
    const BgraView fused = fusion.picture();
    const QImage picture(fused.pixels, fused.width, fused.height, fused.stride, QImage::Format_RGB32);
    const double nearEdges = psnrNearEdges(picture, s.allInFocus, haloReach(picture.width()));
    RecordProperty("near_edges_psnr_db", std::to_string(nearEdges));
    EXPECT_GT(nearEdges, 46.0);
}

TEST(EdfFusion, KnownShiftPerFrameIsFoundAndFusedInPlace) {
    const FocusSweep& s = sweep();
    const struct {
        int dx, dy;  // per frame of the sweep
    } cases[] = {{2, 0}, {0, -2}, {3, -1}, {-1, 2}};
    for (const auto& c : cases) {
        FocusFusion fusion;
        FrameAligner aligner;
        fusion.start(viewOf(s.frames.front()));
        std::vector<QImage> moved;
        for (size_t k = 1; k < s.frames.size(); ++k) {
            const int dx = c.dx * int(k), dy = c.dy * int(k);
            moved.push_back(shifted(s.frames[k], dx, dy));
            const auto shift = aligner.align(fusion.picture(), viewOf(moved.back()));
            ASSERT_TRUE(shift) << "frame " << k << " of " << c.dx << "," << c.dy;
            // Against a picture fused from frames of other focus the peak is broad: it
            // may fall one pixel beside the shift, never farther.
            EXPECT_NEAR(shift->dx, dx, 1) << "frame " << k;
            EXPECT_NEAR(shift->dy, dy, 1) << "frame " << k;
            fusion.add(viewOf(moved.back()), shift->dx, shift->dy);
        }
        const BgraView fused = fusion.picture();
        const QImage picture(fused.pixels, fused.width, fused.height, fused.stride, QImage::Format_RGB32);
        // Along the edges the last frames never saw the field; the rest is as sharp.
        const int border = 3 * int(s.frames.size());
        EXPECT_GT(psnr(picture, s.allInFocus, border), bestSinglePsnr(s, border) + 3.0) << c.dx << "," << c.dy;
    }
}

TEST(EdfFusion, FrameThatShowsNoPartOfTheFieldIsDropped) {
    const FocusSweep& s = sweep();
    const QImage& frame = s.frames[s.frames.size() / 2];
    QImage grey(frame.size(), QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    QImage noise(frame.size(), QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random() | 0xFF000000u);
    const struct {
        const char* what;
        QImage picture;
    } cases[] = {
        {"a blank field", grey},
        {"noise", noise},
        {"the field turned half round", frame.mirrored(true, true)},
        {"a field half a frame away", shifted(frame, frame.width() / 2, 0)},
    };
    for (const auto& c : cases) {
        EdfSession::Counts counts;
        const QImage fused = fuseInSession({s.frames.front(), c.picture, frame}, &counts);
        EXPECT_EQ(counts.dropped, 1) << c.what;
        EXPECT_EQ(counts.fused, 2) << c.what;
        EXPECT_GT(psnr(fused, s.allInFocus), psnr(s.frames.front(), s.allInFocus)) << c.what;
    }
}

TEST(EdfFusion, FramesFasterThanFusionAreSkippedNotQueued) {
    const FocusSweep& s = sweep();
    EdfSession session;
    constexpr int kOffered = 40;
    session.offer(s.frames.front());
    ASSERT_TRUE(session.waitUntilIdle(30000));
    // Handed over in a burst, far faster than fusion.
    for (int i = 1; i < kOffered; ++i) session.offer(s.frames[size_t(i) % s.frames.size()]);
    ASSERT_TRUE(session.waitUntilIdle(30000));
    const EdfSession::Counts counts = session.counts();
    EXPECT_EQ(counts.offered, kOffered);
    EXPECT_EQ(counts.fused + counts.skipped + counts.dropped, kOffered);
    EXPECT_GT(counts.skipped, 0);
    // The last frame of the burst is never the one skipped.
    EXPECT_GE(counts.fused + counts.dropped, 2);
}

}  // namespace
