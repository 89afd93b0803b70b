#pragma once

#include "WindowFeature.h"

#include <QObject>
#include <QString>

class QAction;
class QComboBox;
class QDockWidget;
class QToolBar;
class ResultsPanel;
struct WindowContext;

// The results of the current view in a dock opened from the toolbar, with the export to
// CSV, and the scale that snapshots carry.
class ResultsDock : public QObject, public WindowFeature {
    Q_OBJECT
public:
    // The dock's toolbar action goes before `before`; the magnification column names the
    // selector's entry for views without a scale of their own.
    ResultsDock(WindowContext& context, QToolBar& toolbar, QAction* before, QComboBox* magnificationSelector,
                QObject* parent = nullptr);
    ~ResultsDock() override;

    ResultsPanel* panel() const { return m_pResults; }
    QDockWidget* dock() const { return m_pResultsDock; }

    void applyTexts(const LanguageTexts& texts) override;

private:
    void watchCurrentTab();
    void fitResultsDock();
    void exportResults();

    WindowContext& m_context;
    ResultsPanel* m_pResults = nullptr;
    QDockWidget* m_pResultsDock = nullptr;
    QString m_strResultsExport = QStringLiteral("导出 CSV…");
    QString m_strResultsExportTitle = QStringLiteral("导出测量结果");
    QString m_strResultsFilter = QStringLiteral("CSV 文件 (*.csv)");
};
