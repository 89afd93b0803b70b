#pragma once

#include "ResultsTableModel.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class GVLWidget;
class QComboBox;

namespace Ui {
class ResultsPanel;
}

// The results table of one view: it follows the view's measurements whenever the view
// repaints (a shape created, moved or deleted, a new calibration) and offers the export.
class ResultsPanel : public QWidget {
    Q_OBJECT
public:
    // The magnification column shows the selector's current entry (not owned) unless the
    // picture carries its own.
    explicit ResultsPanel(QComboBox* pRateSelector, QWidget* parent = nullptr);
    ~ResultsPanel() override;

    // Follows this view, named by its camera or picture, from now on; none empties the table.
    void WatchOverlay(GVLWidget* pOverlay, const QString& strSource = QString());
    void Refresh();
    void SetTexts(const ResultsTexts& texts, const QString& strExport);
    const ResultsTableModel& Model() const { return m_model; }
    // Sizes the columns to their contents, the points to what room is left (elided, with
    // the whole list in a tooltip); returns the width that shows every column whole.
    int FitColumns();
    // The height that shows the captions, up to nRows rows and the export button.
    int HeightForRows(int nRows) const;

signals:
    void exportRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_pushButton_Export_clicked();

private:
    std::unique_ptr<Ui::ResultsPanel> ui;
    ResultsTableModel m_model;
    QPointer<GVLWidget> m_pOverlay;
    QPointer<QObject> m_pWatched; // the same view, for the event filter

    QComboBox* m_pRateSelector;
    QString m_strSource;
};
