#pragma once

#include <QImage>
#include <QList>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

// Flat-field correction for one frame size: evens out vignetting, uneven lighting, dust
// on the sensor and the light's colour cast. Each channel becomes
// (raw - dark) / (flat - dark) times one factor common to all channels, the mean level of
// (flat - dark), so a blank field turns neutral grey at the brightness it had.
class FlatField {
public:
    // Why a reference cannot serve.
    enum class Refusal {
        None,
        NoFrames,    // no blank-field frame at all
        MixedSizes,  // the blank-field frames differ in size
        WrongSize,   // dark frames of another size, or a size of another aspect to rescale to
        TooDark,     // a channel of the blank field lies too close to the dark level
        Saturated,   // the blank field clips at full scale
    };

    // From blank-field frames (averaged) and, optionally, dark frames, all of one size.
    // An unusable reference gives nothing, with the reason in *refusal.
    static std::optional<FlatField> fromFrames(const QList<QImage>& blank, const QList<QImage>& dark = {},
                                               Refusal* refusal = nullptr);

    QSize size() const { return m_size; }
    // In place; the frame has size(). RGB32, ARGB32 and RGB888 rows are corrected as they
    // are, other formats are turned into RGB32 first.
    void apply(QImage& frame) const;

    // The same correction for frames of another size that show the same field: the
    // references resampled. Refused (WrongSize) for another aspect ratio.
    std::optional<FlatField> rescaled(const QSize& size, Refusal* refusal = nullptr) const;

    // The averaged references at 8 bits per channel, as stored; the dark one is null
    // when no dark frame was taken.
    QImage flatReference() const;
    QImage darkReference() const;

private:
    // From 16-bit averages (RGBX64); commonLevel: the mean of (flat - dark) over the
    // pixels and channels.
    FlatField(QImage flat, QImage dark, double commonLevel);
    static std::optional<FlatField> fromReferences(QImage flat, QImage dark, Refusal* refusal);
    void computeGains(double commonLevel);
    void applyRgb32(QImage& frame) const;
    void applyRgb888(QImage& frame) const;

    QSize m_size;
    // The averaged references (RGB32); m_dark is null without a dark reference.
    QImage m_flat;
    QImage m_dark;
    // Per pixel, in the byte order of RGB32 rows (blue, green, red, fourth byte): the gain
    // in 1/4096 and the dark level to take off first (empty without a dark reference).
    std::vector<uint16_t> m_gain;
    std::vector<uint8_t> m_darkLevel;
};
