#pragma once

#include "WindowFeature.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class LanguageTexts;
class QLabel;
class QThread;
class QWidget;
struct SaveTargets;

// The recording's traces in the window: the movie's file and its fate in the status bar's
// message, the recording indicator with the elapsed time beside the rates, Record offered
// only while live frames arrive, and the repair of movies a crash left unfinished in the
// recording folder.
class RecordingStatus : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // message: the status bar's line; the indicator is made here for the window to place.
    RecordingStatus(QLabel& message, const LanguageTexts& texts, QObject* parent = nullptr);
    // Waits for the repair of unfinished movies: it writes into this object.
    ~RecordingStatus() override;

    QLabel* indicator() const { return m_pIndicator; }
    // Repairs the movies a crash left unfinished in folder, beside the event loop.
    void repairUnfinishedMovies(const QString& folder);

    // Its texts are taken from the language in use each time one is shown.
    void applyTexts(const LanguageTexts&) override {}

public slots:
    // A recording started: its movie file goes into the status bar.
    void RecordingStateSlot(QString filename, int state);
    // The elapsed time; the indicator hides when it is empty.
    void RecordingClockSlot(QString elapsed);
    // The movie just finished, in one line.
    void RecordingFinishedSlot(QString summary);
    // The movie at path is being finished after the recording stopped.
    void RecordingFinishingSlot(QString path);
    // A live frame was just shown.
    void frameShown();

signals:
    // Record is offered only while the camera delivers: without live frames it would only
    // make an empty file.
    void recordingAvailable(bool available);

private:
    void updateAvailability();
    void showRepairedMovies();

    QLabel& m_message;
    const LanguageTexts& m_texts;
    QLabel* m_pIndicator = nullptr;
    QElapsedTimer m_lastFrameShown;
    QThread* m_pRepairThread = nullptr;
    // Each unfinished movie and what its repair gave; written by the repair thread until it ends.
    QList<QPair<QString, int>> m_repairedMovies;
};
