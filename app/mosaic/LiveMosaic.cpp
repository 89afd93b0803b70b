#include "LiveMosaic.h"

#include "CalibrationController.h"
#include "GVLElemMgr.h"
#include "GVLWidget.h"
#include "LanguageTexts.h"
#include "MosaicSession.h"
#include "SnapshotFiles.h"
#include "ViewTabs.h"
#include "WindowContext.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVariant>

Q_LOGGING_CATEGORY(lcMosaicView, "korvex.mosaic.view")

namespace {

// The key of the tab while it builds; a kept mosaic's tab is keyed by its name.
const char* const kMosaicTabKey = "korvex-mosaic";
const char* const kIconPath = ":/img/img/icon/action_Mosaic.png";
// On the field's outline: whether it shows the field lost.
const char* const kLostProperty = "lost";

// Placing a frame takes a fraction of this; the picture grows at a few steps a second.
constexpr std::chrono::milliseconds kPublishInterval{250};

} // namespace

LiveMosaic::LiveMosaic(WindowContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("feature_mosaic"));
    m_pAction = new QAction(QIcon(QString::fromLatin1(kIconPath)), m_strTab, this);
    m_pAction->setObjectName(QStringLiteral("action_Mosaic"));
    m_pAction->setCheckable(true);
    m_pAction->setEnabled(false);
    connect(m_pAction, &QAction::toggled, this, [this](bool on) { on ? start() : stop(); });
    connect(&m_context.views, &ViewTabs::pageClosing, this, [this](QWidget* page) {
        if (page == m_pPage)
            discard();
    });
}

// Its thread reports to this feature.
LiveMosaic::~LiveMosaic()
{
    delete m_pSession;
}

void LiveMosaic::setLive(bool live)
{
    if (!live && m_pAction->isChecked())
        m_pAction->setChecked(false);
    m_pAction->setEnabled(live);
}

void LiveMosaic::offerFrame(const QImage& frame)
{
    if (m_pSession)
        m_pSession->offer(frame);
}

void LiveMosaic::start()
{
    m_scale = m_context.calibration.LiveScale(m_context.views.allOverlays());
    m_pSession = new MosaicSession(kPublishInterval, this);
    connect(m_pSession, &MosaicSession::updated, this, &LiveMosaic::showProgress, Qt::QueuedConnection);
    auto* overlay = new GVLWidget;
    m_context.views.prepare(overlay, false);
    overlay->SetPictureScale(m_scale);
    m_pOutline = new QFrame(overlay);
    m_pOutline->setObjectName(QStringLiteral("frame_MosaicField"));
    m_pOutline->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pOutline->hide();
    m_shownKey = 0;
    m_pPage = m_context.views.addView(overlay, QString::fromLatin1(kMosaicTabKey), QIcon(QString::fromLatin1(kIconPath)),
                                      m_strTab);
}

void LiveMosaic::showProgress()
{
    if (!m_pSession || !m_pPage)
        return;
    const MosaicSession::State state = m_pSession->state();
    m_context.message.setText(state.lost ? m_strLost : m_strStatus.arg(state.placed).arg(state.refused));
    if (state.picture.isNull())
        return;
    if (state.picture.cacheKey() != m_shownKey) {
        m_shownKey = state.picture.cacheKey();
        showPicture(state.picture);
    }
    outlineField(state.field.translated(state.origin), state.lost);
}

void LiveMosaic::showPicture(const QImage& picture)
{
    QElapsedTimer shown;
    shown.start();
    GVLWidget* overlay = ViewTabs::overlayOf(m_pPage);
    const float zoom = overlay->GetElemMgr()->m_fZoom;
    overlay->setFixedSize(int(picture.width() * zoom), int(picture.height() * zoom));
    overlay->setPixmap(QPixmap::fromImage(picture));
    if (overlay->m_bFitted)
        emit refitWanted(overlay);
    qCDebug(lcMosaicView) << "mosaic of" << picture.size() << "shown in" << shown.elapsed() << "ms";
}

// Green while frames are placed, red while they are refused: where the user last was.
void LiveMosaic::outlineField(const QRect& field, bool lost)
{
    const float zoom = ViewTabs::overlayOf(m_pPage)->GetElemMgr()->m_fZoom;
    m_pOutline->setGeometry(QRectF(field.x() * zoom, field.y() * zoom, field.width() * zoom, field.height() * zoom)
                                .toRect());
    // A new style sheet restyles the frame: only when placed turns to lost or back.
    if (m_pOutline->isHidden() || m_pOutline->property(kLostProperty).toBool() != lost) {
        m_pOutline->setProperty(kLostProperty, lost);
        m_pOutline->setStyleSheet(lost ? QStringLiteral("QFrame { border: 3px dashed #e03030; background: transparent; }")
                                       : QStringLiteral("QFrame { border: 2px solid #30c050; background: transparent; }"));
    }
    m_pOutline->show();
}

void LiveMosaic::stop()
{
    if (!m_pSession)
        return;
    m_pSession->stop();
    const QImage picture = m_pSession->state().picture;
    delete m_pSession;
    m_pSession = nullptr;
    delete m_pOutline;
    m_pOutline = nullptr;
    if (picture.isNull()) {
        // No frame was placed: there is no picture to keep.
        m_context.views.closeView(m_pPage);
        return;
    }
    // A picture tab like an opened file's: measured with the scale of the start, saved
    // with Save As.
    showPicture(picture);
    const QString name = QStringLiteral("MOS") + snapshotName(snapshotTime()).mid(3);
    m_context.views.rekey(m_pPage, QString::fromLatin1(kMosaicTabKey) + QLatin1Char(':') + name);
    QTabWidget* tabs = m_context.views.tabWidget();
    tabs->setTabText(tabs->indexOf(m_pPage), name);
    m_context.message.setText(name);
    m_pPage = nullptr;
}

// The tab was closed while building: the mosaic goes with it.
void LiveMosaic::discard()
{
    delete m_pSession;
    m_pSession = nullptr;
    m_pOutline = nullptr; // went with the overlay
    m_pPage = nullptr;
    const QSignalBlocker quiet(m_pAction);
    m_pAction->setChecked(false);
}

void LiveMosaic::applyTexts(const LanguageTexts& texts)
{
    m_strTab = texts.textOr("ids_mosaic", m_strTab);
    m_strStatus = texts.textOr("ids_mosaic_status", m_strStatus);
    m_strLost = texts.textOr("ids_mosaic_lost", m_strLost);
    m_pAction->setText(m_strTab);
    m_pAction->setToolTip(m_strTab);
}
