#pragma once

#include <QObject>
#include <QStringList>

class GVLWidget;
class LanguageTexts;
class QIcon;
class QScrollArea;
class QTabWidget;
class QWidget;

// The tabs of views: the live picture, opened pictures and the depth-of-field picture,
// each a page (a scroll area) holding one overlay. Features reach the views only through
// it. Each page carries a key (a camera's name, a picture's path) so that one picture
// opens once, wherever its tab was moved.
class ViewTabs : public QObject {
    Q_OBJECT
public:
    // texts: the language in use, for the question before measurements are discarded.
    ViewTabs(QTabWidget* tabs, const LanguageTexts& texts, QObject* parent = nullptr);

    QTabWidget* tabWidget() const { return m_pTabs; }
    int count() const;
    QWidget* currentPage() const;

    static GVLWidget* overlayOf(QWidget* page);
    // The page (scroll area) that holds overlay, or null.
    static QScrollArea* pageOf(GVLWidget* overlay);
    QList<GVLWidget*> currentOverlays() const;
    QList<GVLWidget*> allOverlays() const;
    // The page of the live picture; null while no camera is live.
    QWidget* livePage() const;
    GVLWidget* liveOverlay() const;

    const QStringList& openKeys() const { return m_keys; }
    bool isOpen(const QString& key) const { return m_keys.contains(key); }

    // Has every feature ready a new overlay for its kind of view (overlayPrepared); the
    // caller then gives it its picture and adds it with addView.
    void prepare(GVLWidget* overlay, bool live);
    // Puts a prepared overlay on a new page keyed key, adds the page as the current tab
    // and returns it.
    QScrollArea* addView(GVLWidget* overlay, const QString& key, const QIcon& icon, const QString& title);
    // Gives the page holding a view another key, as when its picture is written to a file.
    void rekey(QWidget* page, const QString& key);
    // Closes page, after asking when its view holds measurements: pageClosing lets the
    // features let go of it first. False when the user keeps it.
    bool closeView(QWidget* page);

signals:
    // A new view is being readied; live tells the live picture's from a picture's.
    void overlayPrepared(GVLWidget* overlay, bool live);
    // A new page now stands in the tabs.
    void pageAdded(QScrollArea* page);
    // page is about to go; live when it shows the live picture.
    void pageClosing(QWidget* page, bool live);
    // The live picture's page has gone.
    void liveViewClosed();

private:
    static QScrollArea* wrapInScrollArea(GVLWidget* overlay);
    bool confirmDiscardMeasurements(QWidget* page);

    QTabWidget* m_pTabs;
    const LanguageTexts& m_texts;
    QStringList m_keys;
};
