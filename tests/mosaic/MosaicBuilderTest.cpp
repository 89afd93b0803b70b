// The mosaic engine on frames cut from one large synthetic slide along a known
// serpentine path over 5 x 5 fields, with a blank area, a blurred frame and a frame
// from elsewhere: where frames are placed against the truth, which are refused and why,
// and whether exposure differences are evened out.
#include "MosaicBuilder.h"
#include "SyntheticSlide.h"

#include <gtest/gtest.h>

#include <QRegion>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

enum class Event { None, Blurred, Elsewhere };

struct PathFrame {
    QPointF at;  // top-left in slide pixels
    Event event = Event::None;
};

// Fields of a 5 x 5 grid overlap by 30 % across and 40 % down; a few frames lead from
// one field to the next, row after row in alternating directions, then straight back
// (over the blank area) to the first field.
struct Path {
    QSize frame;
    QPoint start;
    std::vector<PathFrame> frames;
    QRect blank;
    QSize slide;
};

QPoint fieldAt(QSize frame, QPoint start, int column, int row) {
    return start + QPoint(column * frame.width() * 7 / 10, row * frame.height() * 6 / 10);
}

// A hand on the stage does not move in whole pixels: each step wavers a little.
void walk(std::vector<PathFrame>& frames, QPoint from, QPoint to, int steps) {
    for (int k = 1; k <= steps; ++k) {
        const double n = double(frames.size());
        const QPointF waver = k == steps ? QPointF() : QPointF(0.45 * std::sin(n * 2.1), 0.45 * std::cos(n * 1.7));
        frames.push_back({QPointF(from) + QPointF(to - from) * k / steps + waver});
    }
}

Path serpentine(QSize frame, int stepsPerField) {
    Path path{frame, QPoint(frame.width() / 4, frame.height() / 4), {}, {}, {}};
    path.frames.push_back({path.start});
    QPoint last = path.start;
    for (int row = 0; row < 5; ++row)
        for (int step = 0; step < 5; ++step) {
            const int column = row % 2 == 0 ? step : 4 - step;
            const QPoint next = fieldAt(frame, path.start, column, row);
            if (next != last) walk(path.frames, last, next, stepsPerField);
            last = next;
        }
    walk(path.frames, last, path.start, 4 * stepsPerField);
    // In the first row, and in the fourth.
    path.frames[path.frames.size() / 4].event = Event::Blurred;
    path.frames[path.frames.size() * 3 / 5].event = Event::Elsewhere;
    // Round the middle field: wide enough that frames fall wholly on it.
    const QPoint middle = fieldAt(frame, path.start, 2, 2) + QPoint(frame.width() / 2, frame.height() / 2);
    path.blank = QRect(middle - QPoint(frame.width() * 8 / 10, frame.height() * 65 / 100),
                       QSize(frame.width() * 16 / 10, frame.height() * 13 / 10));
    const QPoint far = fieldAt(frame, path.start, 4, 4);
    path.slide = QSize(far.x() + frame.width() * 5 / 4, far.y() + frame.height() * 5 / 4);
    return path;
}

double gainOf(int index) { return 1.0 + 0.12 * std::sin(index * 1.3); }

struct MosaicRun {
    std::vector<std::optional<QPointF>> placed;
    std::vector<MosaicBuilder::Refusal> refusals;
    QImage picture;
    QPoint origin;
};

MosaicRun build(const Path& path) {
    const SyntheticSlide slide = makeSlide(path.slide, path.blank, 11);
    const SyntheticSlide elsewhere = makeSlide(path.frame, {}, 97);
    MosaicBuilder builder;
    MosaicRun run;
    for (size_t k = 0; k < path.frames.size(); ++k) {
        const PathFrame& f = path.frames[k];
        FrameLook look{gainOf(int(k)), f.event == Event::Blurred ? 25 : 0, uint32_t(k + 1)};
        const QImage frame = f.event == Event::Elsewhere ? cutFrame(elsewhere, QPointF(), path.frame, look)
                                                         : cutFrame(slide, f.at, path.frame, look);
        run.placed.push_back(builder.addFrame(frame));
        run.refusals.push_back(builder.lastRefusal());
    }
    run.picture = builder.picture();
    run.origin = builder.origin();
    return run;
}

struct Case {
    const char* name;
    QSize frame;
    int stepsPerField;  // frames from one field to the next
};

class MosaicPath : public testing::TestWithParam<Case> {
protected:
    static const Path& path() {
        static std::map<std::string, Path> paths;
        auto& p = paths[GetParam().name];
        if (p.frames.empty()) p = serpentine(GetParam().frame, GetParam().stepsPerField);
        return p;
    }
    static const MosaicRun& mosaic() {
        static std::map<std::string, MosaicRun> runs;
        auto found = runs.find(GetParam().name);
        if (found == runs.end()) found = runs.emplace(GetParam().name, build(path())).first;
        return found->second;
    }
    static QPointF truthOf(size_t k) { return path().frames[k].at - path().frames.front().at; }
    static bool whollyBlank(size_t k) {
        return QRectF(path().blank).contains(QRectF(path().frames[k].at, QSizeF(path().frame)));
    }
};

TEST_P(MosaicPath, PlacedFramesLieWhereTheStageWas) {
    double squares = 0.0, worst = 0.0;
    int placed = 0;
    for (size_t k = 0; k < path().frames.size(); ++k) {
        if (!mosaic().placed[k]) continue;
        const QPointF error = *mosaic().placed[k] - truthOf(k);
        const double distance = std::hypot(error.x(), error.y());
        EXPECT_LE(distance, 2.0) << "frame " << k << " error " << error.x() << "," << error.y();
        squares += distance * distance;
        worst = std::max(worst, distance);
        ++placed;
    }
    const double rms = std::sqrt(squares / std::max(1, placed));
    RecordProperty("placed", placed);
    RecordProperty("rms_px", std::to_string(rms));
    RecordProperty("max_px", std::to_string(worst));
    EXPECT_LE(rms, 0.5);
    // All but the frames that cannot be matched and a few at the blank area's edge.
    EXPECT_GE(placed, int(path().frames.size()) - 12);
}

TEST_P(MosaicPath, ComingBackToTheFirstFieldLandsOnIt) {
    const std::optional<QPointF>& last = mosaic().placed.back();
    ASSERT_TRUE(last.has_value());
    RecordProperty("return_px", std::to_string(std::hypot(last->x(), last->y())));
    EXPECT_LE(std::hypot(last->x(), last->y()), 1.0);
}

TEST_P(MosaicPath, FramesWithNothingToMatchAreRefusedForTheirReason) {
    const struct {
        Event event;
        MosaicBuilder::Refusal reason;
    } expected[] = {{Event::Blurred, MosaicBuilder::Refusal::Blurred},
                    {Event::Elsewhere, MosaicBuilder::Refusal::NoMatch}};
    for (size_t k = 0; k + 1 < path().frames.size(); ++k)
        for (const auto& e : expected)
            if (path().frames[k].event == e.event) {
                EXPECT_FALSE(mosaic().placed[k].has_value()) << "frame " << k;
                EXPECT_EQ(mosaic().refusals[k], e.reason) << "frame " << k;
                EXPECT_TRUE(mosaic().placed[k + 1].has_value()) << "the frame after " << k;
            }
}

TEST_P(MosaicPath, FramesOverTheBlankAreaAreRefusedAndPlacingResumesAfter) {
    size_t blank = 0, lastBlank = 0;
    for (size_t k = 0; k < path().frames.size(); ++k)
        if (whollyBlank(k)) {
            EXPECT_FALSE(mosaic().placed[k].has_value()) << "frame " << k;
            EXPECT_EQ(mosaic().refusals[k], MosaicBuilder::Refusal::Blank) << "frame " << k;
            ++blank;
            lastBlank = k;
        }
    EXPECT_GE(blank, 1u);
    // The frame after next lies on textured ground half way or more.
    EXPECT_TRUE(mosaic().placed[lastBlank + 2].has_value());
}

// Frames differ in exposure by up to 24 %; the mosaic's level against the slide's
// stays that of the first frame wherever a frame was placed.
TEST_P(MosaicPath, ExposureIsEvenedOut) {
    const SyntheticSlide slide = makeSlide(path().slide, path().blank, 11);
    double lowest = 1e9, highest = 0.0;
    for (size_t k = 0; k < path().frames.size(); ++k) {
        if (!mosaic().placed[k] || whollyBlank(k)) continue;
        const QRect patch(QPoint(path().frame.width() / 2 - 32, path().frame.height() / 2 - 32), QSize(64, 64));
        double built = 0.0, truth = 0.0;
        for (int y = patch.top(); y <= patch.bottom(); ++y)
            for (int x = patch.left(); x <= patch.right(); ++x) {
                const QPoint inMosaic = truthOf(k).toPoint() + QPoint(x, y) + mosaic().origin;
                built += qGray(mosaic().picture.pixel(inMosaic));
                truth += qGray(slide.picture.pixel(path().frames[k].at.toPoint() + QPoint(x, y)));
            }
        lowest = std::min(lowest, built / truth);
        highest = std::max(highest, built / truth);
    }
    RecordProperty("level_spread", std::to_string(highest / lowest));
    EXPECT_LT(highest / lowest, 1.04);
}

// Two frames side by side: the picture is opaque where they fell, transparent around
// them, a part of it is read alone, and a frame of another size is refused.
TEST(MosaicBuilder, PictureCoversWhatFramesCoveredAndNothingElse) {
    const QSize size(640, 480);
    const SyntheticSlide slide = makeSlide(QSize(1600, 1000), {}, 5);
    MosaicBuilder builder;
    ASSERT_TRUE(builder.addFrame(cutFrame(slide, QPointF(300, 200), size, {})));
    const auto second = builder.addFrame(cutFrame(slide, QPointF(500, 100), size, {}).convertToFormat(QImage::Format_RGB888));
    ASSERT_TRUE(second.has_value());
    EXPECT_NEAR(second->x(), 200.0, 0.5);
    EXPECT_NEAR(second->y(), -100.0, 0.5);
    EXPECT_FALSE(builder.addFrame(cutFrame(slide, QPointF(400, 200), QSize(320, 240), {})));
    EXPECT_EQ(builder.lastRefusal(), MosaicBuilder::Refusal::WrongSize);

    const QImage picture = builder.picture();
    const QRegion covered = QRegion(QRect(QPoint(0, 0), size)) | QRegion(QRect(QPoint(200, -100), size));
    const QRect around = covered.boundingRect().adjusted(-40, -40, 40, 40);
    for (int y = around.top(); y <= around.bottom(); y += 7)
        for (int x = around.left(); x <= around.right(); x += 7) {
            const QPoint at = QPoint(x, y) + builder.origin();
            const int alpha = picture.rect().contains(at) ? qAlpha(picture.pixel(at)) : 0;
            EXPECT_EQ(alpha, covered.contains(QPoint(x, y)) ? 255 : 0) << x << "," << y;
        }
    // A part of the mosaic is that part of the whole picture.
    const QRect part(150, -60, 300, 200);
    EXPECT_EQ(builder.picture(part), picture.copy(part.translated(builder.origin())));
}

INSTANTIATE_TEST_SUITE_P(FrameSizes, MosaicPath,
                         testing::Values(Case{"1080p", QSize(1920, 1080), 4}, Case{"VGA", QSize(640, 480), 4},
                                         Case{"1080pFast", QSize(1920, 1080), 2}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
