// References stored beside the settings file and found again after a restart.
#include "FlatFieldStore.h"
#include "SettingsFixture.h"
#include "SyntheticField.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Size and magnification together name the stored files, as in X10_640x480_flat.tif.
constexpr QSize kSize(640, 480);
const QString kMagnification = QStringLiteral("X10");

// Largest difference in a single colour channel over all pixels; b must be at least as large as a.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

class FlatFieldStoreTest : public SettingsFixture {
protected:
    const SyntheticField m_field{kSize, SyntheticOptics{}};
};

TEST_F(FlatFieldStoreTest, StoredReferenceCorrectsAsBeforeAfterARestart)
{
    const auto taken = FlatField::fromFrames(m_field.blanks(8), m_field.darks(4));
    ASSERT_TRUE(taken);
    QString error;
    ASSERT_TRUE(FlatFieldStore().save(kMagnification, *taken, &error)) << error.toStdString();
    // The folder is looked for from the settings file, so each test's references stay with its own
    // settings.
    const QDir beside = QFileInfo(settingsFile()).dir();
    EXPECT_TRUE(beside.exists(QStringLiteral("FlatField/X10_640x480_flat.tif")));
    EXPECT_TRUE(beside.exists(QStringLiteral("FlatField/X10_640x480_dark.tif")));

    // The load below uses a new store after the restart, so the reference can only come from the
    // files.
    restart();
    const auto loaded = FlatFieldStore().load(kMagnification, kSize);
    ASSERT_TRUE(loaded);
    // apply works in place, so the same uncorrected specimen is copied for each reference.
    QImage before = m_field.withSpecimen(9), after = before;
    taken->apply(before);
    loaded->apply(after);
    // The files keep 8 bits per channel of the averages.
    EXPECT_LE(largestDifference(before, after), 2);
    // Case does not matter in the magnification: x10 finds what was saved as X10.
    EXPECT_TRUE(FlatFieldStore().load(QStringLiteral("x10"), kSize)) << "as the calibrations name it";
    EXPECT_FALSE(FlatFieldStore().load(QStringLiteral("X4"), kSize));
}

TEST_F(FlatFieldStoreTest, ReferenceWithoutDarkFrameReplacesOneWithIt)
{
    FlatFieldStore store;
    QString error;
    ASSERT_TRUE(store.save(kMagnification, *FlatField::fromFrames(m_field.blanks(2), m_field.darks(2)), &error));
    // The second save must also do away with the first one's dark frame, or the load would pair
    // the new flat with an old dark.
    ASSERT_TRUE(store.save(kMagnification, *FlatField::fromFrames(m_field.blanks(2)), &error));
    const auto loaded = store.load(kMagnification, kSize);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->darkReference().isNull());
}

TEST_F(FlatFieldStoreTest, ListedSizeOfTheSameAspectGetsTheReferenceRescaled)
{
    QString error;
    ASSERT_TRUE(FlatFieldStore().save(kMagnification, *FlatField::fromFrames(m_field.blanks(4)), &error));
    // 320 x 240 is 4:3 like the stored 640 x 480 and can be scaled by half; 640 x 360 is 16:9 and
    // is refused although listed.
    const QSize half(320, 240), wide(640, 360);
    const std::vector<QSize> cameraSizes{kSize, half, wide};
    const auto rescaled = FlatFieldStore().load(kMagnification, half, cameraSizes);
    ASSERT_TRUE(rescaled);
    EXPECT_EQ(rescaled->size(), half);
    // A size the camera does not list may be a crop; another aspect is another field.
    EXPECT_FALSE(FlatFieldStore().load(kMagnification, half, {kSize}));
    EXPECT_FALSE(FlatFieldStore().load(kMagnification, wide, cameraSizes));
}

} // namespace
