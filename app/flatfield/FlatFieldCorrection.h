#pragma once

#include "FlatField.h"
#include "FlatFieldStore.h"
#include "FrameCorrection.h"
#include "WindowFeature.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
struct WindowContext;

// Flat-field correction of the live picture: "Take flat field" averages frames of a blank
// slide for the toolbar's magnification and the frame size, stores the reference beside
// the settings and turns the correction on; a toggle turns it off and on again, and the
// status bar says when it is on. Frames are corrected where the live view takes them.
class FlatFieldCorrection : public QObject, public WindowFeature, public FrameCorrection {
    Q_OBJECT
public:
    // Enough frames to average the sensor's noise well below a grey level.
    static constexpr int kReferenceFrames = 16;

    explicit FlatFieldCorrection(WindowContext& context, FlatFieldStore store = FlatFieldStore(),
                                 QObject* parent = nullptr);
    ~FlatFieldCorrection() override;

    // The toggle, with "Take flat field" and "Correct recordings" in its menu, before
    // `before` on the toolbar.
    void placeOn(QToolBar& toolbar, QAction* before);
    QList<QAction*> actions() const;
    // "Flat field X10" while frames are corrected, for the status bar.
    QLabel* indicator() const { return m_pIndicator; }
    // A reference for this magnification and frame size is in use.
    bool isCorrecting() const;

    void correct(QImage& frame) override;
    bool correctsRecordings() const override { return m_bCorrectRecordings; }

    void applyTexts(const LanguageTexts& texts) override;

public slots:
    // The toolbar's magnification ("X10"): its reference, if one was taken, takes over.
    void setMagnification(const QString& magnification);
    // A live frame was shown: a new frame size takes the reference stored for it.
    void frameShown(const QImage& frame);
    void takeFlatField();

private:
    // What a job off the GUI thread gives: a reference, or why there is none.
    struct Outcome {
        std::optional<FlatField> field;
        FlatField::Refusal refusal = FlatField::Refusal::None;
        QString storeError;
    };
    void setEnabled(bool on);
    void takeCollected();
    void takenFor(const QString& magnification, const QSize& size, Outcome outcome);
    void loadReference();
    void runJob(std::function<Outcome()> job, std::function<void(Outcome)> done);
    void install(std::optional<FlatField> field);
    void showState();
    QString refusalText(FlatField::Refusal refusal) const;

    WindowContext& m_context;
    FlatFieldStore m_store;
    QAction* m_pToggle = nullptr;
    QAction* m_pTake = nullptr;
    QAction* m_pRecordings = nullptr;
    QMenu* m_pMenu = nullptr;
    QLabel* m_pIndicator = nullptr;
    QString m_strMagnification;
    QSize m_frameSize;
    int m_nLoad = 0;  // the newest load; older ones' results are stale

    // Shared with the camera's thread.
    mutable QMutex m_mutex;
    std::shared_ptr<const FlatField> m_field;
    QList<QImage> m_collected;
    bool m_bCollecting = false;
    std::atomic<bool> m_bEnabled{false};
    std::atomic<bool> m_bCorrectRecordings{false};
};
