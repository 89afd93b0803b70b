#pragma once

#include "MeasurementRows.h"
#include "ResultsTexts.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// The measurements of one view as a table: number, kind, length, radius, area, angle,
// magnification, units per pixel, the shape's points and the picture it is on, with the
// units in the column captions.
class ResultsTableModel : public QAbstractTableModel {
public:
    enum Column { Number, Kind, Length, Radius, Area, Angle, Magnification, UnitsPerPixel, Points, Source, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Takes the rows and scale of a view; the model resets only when something changed.
    void SetResults(std::vector<MeasurementRow> rows, const ResultsScale& scale);
    void SetTexts(const ResultsTexts& texts);

    QStringList HeaderCells() const;
    QStringList RowCells(int nRow) const;
    // The caption row and then every row, as the table shows them.
    QList<QStringList> AllCells() const;

private:
    QString CellText(const MeasurementRow& row, int nColumn) const;

    std::vector<MeasurementRow> m_rows;
    ResultsScale m_scale;
    ResultsTexts m_texts;
};
