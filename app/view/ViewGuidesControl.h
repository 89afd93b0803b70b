#pragma once

#include "ViewGuides.h"
#include "WindowFeature.h"

#include <QObject>
#include <QString>

class QAction;
class QImage;
struct WindowContext;

// The crosshair and the grid over every view, switched by two toolbar actions. They help
// aligning the specimen; a saved picture gets them only when the user says so.
class ViewGuidesControl : public QObject, public WindowFeature {
    Q_OBJECT
public:
    explicit ViewGuidesControl(WindowContext& context, QObject* parent = nullptr);

    // The crosshair and grid actions, for the toolbar.
    QList<QAction*> actions() const;
    const ViewGuides& guides() const { return m_guides; }

    // Asks, while a guide is shown, whether to draw the guides into a saved picture.
    bool askDrawGuidesInto() const;
    // Draws the guides shown onto a picture at its full resolution.
    void paintGuidesOnPicture(QImage& picture) const;

    void applyTexts(const LanguageTexts& texts) override;

private:
    QAction* addGuideAction(const char* name, const QString& tip);
    void showGuides();

    WindowContext& m_context;
    ViewGuides m_guides;
    QAction* m_pCrosshair = nullptr;
    QAction* m_pGrid = nullptr;
    QString m_strTitle = QStringLiteral("辅助线");
    QString m_strQuestion = QStringLiteral("把十字线和网格也画进保存的图片吗？");
};
