/*
 * Turns a view's measurement rows, its scale and the caption texts into table cells. SetResults
 * and SetTexts replace that state inside a model reset; data() and headerData() then serve it to
 * the table. Both draw on CellText and HeaderCells, as do the string lists of AllCells(), so the
 * two outputs carry the same text.
 */
#include "ResultsTableModel.h"

QString DisplayUnit(const QString& strUnit)
{
    return strUnit == QLatin1String("um") ? QStringLiteral("µm") : strUnit;
}

// A valid parent is a cell, and cells of a flat table have no children.
int ResultsTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ResultsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(m_rows[static_cast<size_t>(index.row())], index.column());
    // The points may be cut short to leave room for the values; the tooltip reads them whole.
    if (role == Qt::ToolTipRole && index.column() == Points)
        return CellText(m_rows[static_cast<size_t>(index.row())], index.column());
    if (role == Qt::TextAlignmentRole && index.column() != Kind && index.column() != Points && index.column() != Source)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // value() gives an empty string for a section beyond the last caption instead of asserting.
    return HeaderCells().value(section);
}

void ResultsTableModel::SetResults(std::vector<MeasurementRow> rows, const ResultsScale& scale)
{
    // The live view repaints with every frame; an unchanged table must not reset the view's selection.
    if (rows == m_rows && scale == m_scale)
        return;
    // The reset makes attached views read the captions again as well as the cells, which a new
    // unit needs.
    beginResetModel();
    m_rows = std::move(rows);
    m_scale = scale;
    endResetModel();
}

void ResultsTableModel::SetTexts(const ResultsTexts& texts)
{
    beginResetModel();
    m_texts = texts;
    endResetModel();
}

QStringList ResultsTableModel::HeaderCells() const
{
    const QString unit = DisplayUnit(m_scale.strUnit);
    // The order must match the Column enum, since headerData looks captions up by section number.
    // With the unit "um" the length caption takes "µm" and the area caption "µm²".
    return {m_texts.strNumber,
            m_texts.strKind,
            m_texts.strLength.arg(unit),
            m_texts.strRadius.arg(unit),
            m_texts.strArea.arg(unit + QStringLiteral("²")),
            m_texts.strAngle,
            m_texts.strMagnification,
            m_texts.strUnitsPerPixel.arg(unit),
            m_texts.strPoints,
            m_texts.strSource};
}

// nRow must lie between 0 and rowCount() - 1; it indexes the rows directly.
QStringList ResultsTableModel::RowCells(int nRow) const
{
    QStringList cells;
    for (int column = 0; column < ColumnCount; ++column)
        cells << CellText(m_rows[static_cast<size_t>(nRow)], column);
    return cells;
}

QList<QStringList> ResultsTableModel::AllCells() const
{
    QList<QStringList> cells{HeaderCells()};
    for (int row = 0; row < rowCount(); ++row)
        cells << RowCells(row);
    return cells;
}

QString ResultsTableModel::CellText(const MeasurementRow& row, int nColumn) const
{
    switch (nColumn) {
    case Number: return QString::number(row.nNumber);
    case Kind: return m_texts.KindText(row.kind);
    case Length: return row.strLength;
    case Radius: return row.strRadius;
    case Area: return row.strArea;
    case Angle: return row.strAngle;
    // Magnification, units per pixel and source belong to the whole view, so each row repeats
    // them.
    case Magnification: return m_scale.strMagnification;
    // Six significant digits: 0.123456789 reads 0.123457.
    case UnitsPerPixel: return QString::number(m_scale.dUnitsPerPixel, 'g', 6);
    case Points: return row.strPoints;
    case Source: return m_scale.strSource;
    default: return {};
    }
}
