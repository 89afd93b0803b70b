/*
 * Builds, finds and closes the pages that hold the overlays. A new overlay goes through prepare
 * and then addView, which wraps it in a scroll area, records its key and makes it the current tab.
 * The key is kept twice, in m_keys and as a property of the page, and addView, rekey and closeView
 * change both together. Pages are found through the widget tree and the overlay's m_bLive, not by
 * a stored tab index.
 */
#include "ViewTabs.h"

#include "GVLElemMgr.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "MeasureTools.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVariant>
#include <QVBoxLayout>

namespace {

// Tabs can be moved, so each page carries its key.
constexpr const char* kTabKeyProperty = "korvexTabKey";

} // namespace

ViewTabs::ViewTabs(QTabWidget* tabs, const LanguageTexts& texts, QObject* parent)
    : QObject(parent), m_pTabs(tabs), m_texts(texts)
{
}

int ViewTabs::count() const
{
    return m_pTabs->count();
}

QWidget* ViewTabs::currentPage() const
{
    return m_pTabs->currentWidget();
}

GVLWidget* ViewTabs::overlayOf(QWidget* page)
{
    return page ? page->findChild<GVLWidget*>() : nullptr;
}

QScrollArea* ViewTabs::pageOf(GVLWidget* overlay)
{
    // The overlay sits in a container inside the viewport, so its page is several parents up.
    for (QWidget* widget = overlay; widget; widget = widget->parentWidget())
        if (auto* page = qobject_cast<QScrollArea*>(widget))
            return page;
    return nullptr;
}

QList<GVLWidget*> ViewTabs::currentOverlays() const
{
    return MeasureTools::OverlaysOf(m_pTabs->currentWidget());
}

QList<GVLWidget*> ViewTabs::allOverlays() const
{
    return MeasureTools::OverlaysOf(m_pTabs);
}

QWidget* ViewTabs::livePage() const
{
    for (int i = 0; i < m_pTabs->count(); ++i) {
        GVLWidget* overlay = overlayOf(m_pTabs->widget(i));
        if (overlay && overlay->m_bLive)
            return m_pTabs->widget(i);
    }
    return nullptr;
}

GVLWidget* ViewTabs::liveOverlay() const
{
    return overlayOf(livePage());
}

void ViewTabs::prepare(GVLWidget* overlay, bool live)
{
    overlay->m_bLive = live;
    emit overlayPrepared(overlay, live);
}

QScrollArea* ViewTabs::addView(GVLWidget* overlay, const QString& key, const QIcon& icon, const QString& title)
{
    QScrollArea* page = wrapInScrollArea(overlay);
    page->setProperty(kTabKeyProperty, key);
    m_keys << key;
    // Sent before the page joins the tabs, so a listener such as ZoomControl is already watching
    // it when it is first laid out and shown.
    emit pageAdded(page);
    m_pTabs->setCurrentIndex(m_pTabs->addTab(page, icon, title));
    return page;
}

void ViewTabs::rekey(QWidget* page, const QString& key)
{
    // The old key is replaced in place, which keeps the order of m_keys; if it isn't listed, only
    // the page's property changes.
    const int index = m_keys.indexOf(page->property(kTabKeyProperty).toString());
    if (index >= 0)
        m_keys.replace(index, key);
    page->setProperty(kTabKeyProperty, key);
}

bool ViewTabs::closeView(QWidget* page)
{
    if (!page)
        return false;
    GVLWidget* overlay = overlayOf(page);
    // The question is asked only when there are measurements to lose; declining leaves the page
    // and its key untouched.
    if (overlay && overlay->GetElemMgr()->ElemCount() > 0 && !confirmDiscardMeasurements(page))
        return false;
    // Read now because the overlay is gone by the time liveViewClosed is emitted.
    const bool live = overlay && overlay->m_bLive;
    emit pageClosing(page, live);
    m_keys.removeOne(page->property(kTabKeyProperty).toString());
    // Deleting the overlay first takes it out of its parent, so deleting the page does not destroy
    // it twice.
    delete overlay;
    delete page;
    if (live)
        emit liveViewClosed();
    return true;
}

bool ViewTabs::confirmDiscardMeasurements(QWidget* page)
{
    // Brought to the front so the user sees which measurements the question is about.
    m_pTabs->setCurrentWidget(page);
    const QString question =
        m_texts.textOr("ids_discardmeasurements", QStringLiteral("此视图中的测量将被丢弃。是否关闭？"));
    QMessageBox box(QMessageBox::Question, m_texts.text(QStringLiteral("ids_notice")), question,
                    QMessageBox::Yes | QMessageBox::No, m_pTabs->window());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QScrollArea* ViewTabs::wrapInScrollArea(GVLWidget* overlay)
{
    auto* container = new QWidget;
    container->setStyleSheet(QStringLiteral("background-color:white;"));
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(overlay);
    column->addLayout(row);
    auto* scroll = new QScrollArea;
    // The container grows to fill a larger viewport, so a small fixed-size overlay may start away
    // from its corner; ZoomControl maps that origin for this reason.
    scroll->setWidgetResizable(true);
    scroll->setWidget(container);
    // The scale bar keeps to the visible corner, so scrolling repaints the whole view.
    for (QScrollBar* bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, overlay, qOverload<>(&QWidget::update));
    return scroll;
}
