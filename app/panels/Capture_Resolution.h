#pragma once

#include "SnapshotFiles.h"

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <vector>

class ROIDlg;
struct SaveTargets;
class RecordDialog;
class TimelapseDialog;
namespace Ui {
class Capture_Resolution;
}

// Snapshot and recording buttons and the preview resolution; shown for every camera kind.
class Capture_Resolution : public QWidget {
    Q_OBJECT
public:
    // Snapshots and movies go to the folders of targets, snapshots in its format.
    explicit Capture_Resolution(SaveTargets& targets, QWidget* parent = nullptr);
    ~Capture_Resolution() override;

    // Fills both resolution combos from the camera without changing its resolution.
    void refreshFromCamera();
    QWidget* contentWidget() const;
    ROIDlg* roiDialog() const { return m_pROIDlg.get(); }
    RecordDialog* recordDialog() const { return m_pRecordDialog.get(); }
    TimelapseDialog* timelapseDialog() const { return m_pTimelapseDialog.get(); }

    // Record only while the camera delivers live frames.
    void setRecordingAvailable(bool available);
    // The frame the live tab shows now; null until the first frame. Snapshot is offered
    // only with one.
    void setLastFrame(const QPixmap& frame);
    const QPixmap& lastFrame() const { return m_lastFrame; }
    // The title, text and button of the message about a missing snapshot folder; empty
    // until a language file supplies them.
    void setMissingFolderTexts(const QString& title, const QString& text, const QString& button);
    // Writes the last frame as a snapshot and adds it to the strip, without asking or
    // telling the user anything: the new picture's path, or why it was not written;
    // neither before the first frame.
    PictureWrite takeSnapshot();

signals:
    void loadImageSignal(QString str, int index);
    void sizeImageSignal(int w, int h);
    // A snapshot was asked for while there is no picture to save.
    void snapshotWithoutPicture();

private slots:
    void on_pushButton_Capture_clicked();
    void on_pushButton_Record_clicked();
    void on_pushButton_Timelapse_clicked();
    void on_comboBox_Preview_currentIndexChanged(int index);

private:
    struct CameraSize {
        int index; // the camera's own index of the size
        int width;
        int height;
    };
    static std::vector<CameraSize> sizesLargestFirst();
    void emitPreviewSize();
    void showMissingFolderMessage();
    PictureWrite writeSnapshot(const QString& name);

    std::unique_ptr<Ui::Capture_Resolution> ui;
    SaveTargets& m_targets;
    std::unique_ptr<ROIDlg> m_pROIDlg;
    std::unique_ptr<RecordDialog> m_pRecordDialog;
    std::unique_ptr<TimelapseDialog> m_pTimelapseDialog;
    int m_bRefreshing = 0;
    QPixmap m_lastFrame;
    QString m_strNotice, m_strNoDir, m_strMessageOk;
};
