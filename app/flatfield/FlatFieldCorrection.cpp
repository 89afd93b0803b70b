/*
 * Corrects camera frames in place with a flat-field reference that matches the current
 * magnification and frame size, and makes or loads that reference. While a reference is being
 * taken, correct() gathers raw copies; the last one queues takeCollected(), whose job averages and
 * saves them and hands the result to takenFor(). A change of magnification or size goes through
 * loadReference() instead, and both paths end in install(). The mutex guards what correct() shares
 * with the event loop: the current field and the collected frames. Widgets and settings are
 * touched on the event loop alone, never inside a job.
 */
#include "FlatFieldCorrection.h"

#include "CalibrationController.h"
#include "LanguageTexts.h"
#include "Logging.h"
#include "SettingsStore.h"
#include "WindowContext.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSettings>
#include <QSignalBlocker>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

namespace {

// The user's choices are stored under these keys; renaming one would reset that choice to off.
const char* const kOnKey = "FlatField/on";
const char* const kRecordingsKey = "FlatField/inRecordings";

} // namespace

FlatFieldCorrection::FlatFieldCorrection(WindowContext& context, FlatFieldStore store, QObject* parent)
    : QObject(parent), m_context(context), m_store(std::move(store))
{
    setObjectName(QStringLiteral("feature_flatField"));
    m_pToggle = new QAction(QIcon(QStringLiteral(":/img/img/icon/action_FlatField.png")), QStringLiteral("平场校正"), this);
    m_pToggle->setObjectName(QStringLiteral("action_FlatField"));
    m_pToggle->setCheckable(true);
    m_pTake = new QAction(QStringLiteral("采集平场"), this);
    m_pTake->setObjectName(QStringLiteral("action_TakeFlatField"));
    m_pRecordings = new QAction(QStringLiteral("校正录像"), this);
    m_pRecordings->setObjectName(QStringLiteral("action_FlatFieldRecordings"));
    m_pRecordings->setCheckable(true);
    // The menu has no parent widget, so the destructor deletes it.
    m_pMenu = new QMenu;
    m_pMenu->addAction(m_pTake);
    m_pMenu->addAction(m_pRecordings);
    m_pIndicator = new QLabel;
    m_pIndicator->setObjectName(QStringLiteral("label_FlatField"));
    m_pIndicator->hide();

    m_bEnabled = SettingsStore::readBool(m_context.settings, kOnKey, false);
    m_bCorrectRecordings = SettingsStore::readBool(m_context.settings, kRecordingsKey, false);
    // Checked before the signals are connected, so restoring the saved state neither writes the
    // settings again nor shows the message about a missing reference.
    m_pToggle->setChecked(m_bEnabled);
    m_pRecordings->setChecked(m_bCorrectRecordings);
    connect(m_pToggle, &QAction::toggled, this, &FlatFieldCorrection::setEnabled);
    connect(m_pTake, &QAction::triggered, this, &FlatFieldCorrection::takeFlatField);
    connect(m_pRecordings, &QAction::toggled, this, [this](bool on) {
        m_bCorrectRecordings = on;
        m_context.settings.setValue(kRecordingsKey, on);
    });
}

// Its jobs hold a copy of the store and report here: they end first.
FlatFieldCorrection::~FlatFieldCorrection()
{
    // runJob() makes each thread a child of this object, which is how they are found here. Their
    // finished handlers are queued to this object and are dropped once it is gone, so no result
    // arrives late.
    for (QThread* job : findChildren<QThread*>())
        job->wait();
    delete m_pMenu;
}

void FlatFieldCorrection::placeOn(QToolBar& toolbar, QAction* before)
{
    toolbar.insertAction(before, m_pToggle);
    // The button exists only after the action has been inserted. A click on it toggles the
    // correction; its arrow opens the menu.
    if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(m_pToggle))) {
        button->setMenu(m_pMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

QList<QAction*> FlatFieldCorrection::actions() const
{
    return {m_pToggle, m_pTake, m_pRecordings};
}

bool FlatFieldCorrection::isCorrecting() const
{
    QMutexLocker lock(&m_mutex);
    return m_bEnabled && m_field && m_field->size() == m_frameSize;
}

// The lock is held only to collect the frame and copy the shared pointer, not during the pixel
// work. install() can therefore swap the reference meanwhile, and the old one lives until this
// frame is done with it.
void FlatFieldCorrection::correct(QImage& frame)
{
    std::shared_ptr<const FlatField> field;
    {
        QMutexLocker lock(&m_mutex);
        // The reference is taken from the frames as the camera sent them.
        if (m_bCollecting && m_collected.size() < kReferenceFrames) {
            // A deep copy, because the same frame may be corrected in place a few lines below.
            m_collected.append(frame.copy());
            // True once per round: collecting stays on until takeCollected() runs, but the size
            // test above turns away a 17th frame, so the job is not queued twice.
            if (m_collected.size() == kReferenceFrames)
                QMetaObject::invokeMethod(this, [this] { takeCollected(); }, Qt::QueuedConnection);
        }
        if (m_bEnabled)
            field = m_field;
    }
    // After a change of size, frames may come here before frameShown() has dropped the old
    // reference; they pass uncorrected.
    if (field && field->size() == frame.size())
        field->apply(frame);
}

void FlatFieldCorrection::setMagnification(const QString& magnification)
{
    if (magnification == m_strMagnification)
        return;
    m_strMagnification = magnification;
    loadReference();
}

void FlatFieldCorrection::frameShown(const QImage& frame)
{
    // Runs for each shown frame, so the usual case leaves early. Reading without the lock is fine,
    // as the size is written only below, on this same thread.
    if (frame.size() == m_frameSize)
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_frameSize = frame.size();
    }
    loadReference();
}

void FlatFieldCorrection::takeFlatField()
{
    if (m_frameSize.isEmpty() || m_strMagnification.isEmpty()) {
        m_context.message.setText(m_context.texts.textOr("ids_flatfield_nolive", QStringLiteral("采集平场需要实时图像")));
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        // Asking again during a round starts the count from zero.
        m_collected.clear();
        m_bCollecting = true;
    }
    m_context.message.setText(m_context.texts.textOr("ids_flatfield_taking", QStringLiteral("正在采集平场，请保持空白玻片……")));
}

// Averaging and writing the reference take longer than a frame: they run beside the event loop.
void FlatFieldCorrection::takeCollected()
{
    QList<QImage> frames;
    {
        QMutexLocker lock(&m_mutex);
        // The swap takes the frames without copying them, so the camera's thread hardly waits.
        frames.swap(m_collected);
        m_bCollecting = false;
    }
    // Fixed now, since the user may switch the objective while the job runs; the reference must be
    // saved under the one it was taken with.
    const QString magnification = m_strMagnification;
    const QSize size = frames.isEmpty() ? QSize() : frames.first().size();
    const FlatFieldStore store = m_store;
    runJob([frames, magnification, store] {
        Outcome outcome;
        // Without dark frames the levels count from zero, and fromFrames() also refuses frames
        // that are mostly noise, as TooDark.
        outcome.field = FlatField::fromFrames(frames, {}, &outcome.refusal);
        if (outcome.field)
            store.save(magnification, *outcome.field, &outcome.storeError);
        return outcome;
    }, [this, magnification, size](Outcome outcome) { takenFor(magnification, size, std::move(outcome)); });
}

void FlatFieldCorrection::takenFor(const QString& magnification, const QSize& size, Outcome outcome)
{
    // A refusal leaves the reference in use and the toggle as they were.
    if (!outcome.field) {
        m_context.message.setText(m_context.texts.textOr("ids_flatfield_refused", QStringLiteral("无法使用该平场：%1"))
                                      .arg(refusalText(outcome.refusal)));
        return;
    }
    QString said = m_context.texts.textOr("ids_flatfield_taken", QStringLiteral("已采集 %1 的平场（%2 × %3）"))
                       .arg(magnification).arg(size.width()).arg(size.height());
    if (!outcome.storeError.isEmpty()) {
        qCWarning(lcPictures) << "Flat field not stored:" << outcome.storeError;
        said = m_context.texts.textOr("ids_flatfield_notstored", QStringLiteral("平场无法保存，仅在程序关闭前有效：%1"))
                   .arg(outcome.storeError);
    }
    m_context.message.setText(said);
    // If the objective or size has changed since, the result is not put to use here; it was only
    // saved for its own pair.
    if (magnification == m_strMagnification && size == m_frameSize) {
        ++m_nLoad; // a load still running would bring the previous reference back
        install(std::move(outcome.field));
    }
    // Comes after install(): if this switches the toggle on, setEnabled() finds the reference in
    // place and does not replace the message with the one about a missing reference.
    m_pToggle->setChecked(true);
}

void FlatFieldCorrection::setEnabled(bool on)
{
    m_bEnabled = on;
    m_context.settings.setValue(kOnKey, on);
    showState();
    if (on && !isCorrecting())
        m_context.message.setText(m_context.texts.textOr("ids_flatfield_none", QStringLiteral("%1 在此图像尺寸下还没有平场：请在空白玻片上采集"))
                                      .arg(m_strMagnification));
}

// The previous reference belongs to another objective or size: it stops at once, and the
// one stored for the new pair is read from disk beside the event loop.
void FlatFieldCorrection::loadReference()
{
    install(std::nullopt);
    if (m_strMagnification.isEmpty() || m_frameSize.isEmpty())
        return;
    // With two quick changes, loads 1 and 2 run together. Should 1 finish last, it finds m_nLoad
    // at 2 and its result is dropped.
    const int load = ++m_nLoad;
    const QString magnification = m_strMagnification;
    const QSize size = m_frameSize;
    const std::vector<QSize> cameraSizes = m_context.calibration.CameraSizes();
    const FlatFieldStore store = m_store;
    runJob([store, magnification, size, cameraSizes] {
        Outcome outcome;
        outcome.field = store.load(magnification, size, cameraSizes);
        return outcome;
    }, [this, load](Outcome outcome) {
        if (load == m_nLoad)
            install(std::move(outcome.field));
    });
}

void FlatFieldCorrection::runJob(std::function<Outcome()> job, std::function<void(Outcome)> done)
{
    // Written by the thread and read only after it has finished, so it needs no lock.
    auto outcome = std::make_shared<Outcome>();
    QThread* thread = QThread::create([job, outcome] { *outcome = job(); });
    thread->setParent(this);
    // With this object as context, the handler runs on its thread, where done may touch widgets
    // and members.
    connect(thread, &QThread::finished, this, [thread, outcome, done] {
        thread->deleteLater();
        done(std::move(*outcome));
    });
    thread->start();
}

void FlatFieldCorrection::install(std::optional<FlatField> field)
{
    {
        QMutexLocker lock(&m_mutex);
        m_field = field ? std::make_shared<const FlatField>(std::move(*field)) : nullptr;
    }
    // Outside the lock: showState() calls isCorrecting(), which takes the same non-recursive mutex
    // and would deadlock.
    showState();
}

void FlatFieldCorrection::showState()
{
    // Keeps setChecked() from calling setEnabled(), which itself calls this method.
    const QSignalBlocker quiet(m_pToggle);
    m_pToggle->setChecked(m_bEnabled);
    m_pIndicator->setText(m_context.texts.textOr("ids_flatfield_status", QStringLiteral("平场 %1")).arg(m_strMagnification));
    m_pIndicator->setVisible(isCorrecting());
}

QString FlatFieldCorrection::refusalText(FlatField::Refusal refusal) const
{
    const LanguageTexts& texts = m_context.texts;
    switch (refusal) {
    case FlatField::Refusal::NoFrames:
        return texts.textOr("ids_flatfield_noframes", QStringLiteral("没有收到图像"));
    // Comes up when the camera's resolution is switched before all 16 frames are in.
    case FlatField::Refusal::MixedSizes:
        return texts.textOr("ids_flatfield_mixedsizes", QStringLiteral("采集期间图像尺寸发生了变化"));
    case FlatField::Refusal::WrongSize:
        return texts.textOr("ids_flatfield_wrongsize", QStringLiteral("参考图像的尺寸不符"));
    case FlatField::Refusal::TooDark:
        return texts.textOr("ids_flatfield_toodark", QStringLiteral("视场太暗，请打开光源"));
    case FlatField::Refusal::Saturated:
        return texts.textOr("ids_flatfield_saturated", QStringLiteral("视场过曝，请降低曝光或亮度"));
    case FlatField::Refusal::None:
        break;
    }
    return {};
}

void FlatFieldCorrection::applyTexts(const LanguageTexts& texts)
{
    m_pToggle->setText(texts.text(QStringLiteral("ids_flatfield")));
    m_pToggle->setToolTip(texts.text(QStringLiteral("ids_flatfield")));
    m_pTake->setText(texts.text(QStringLiteral("ids_flatfield_take")));
    m_pRecordings->setText(texts.text(QStringLiteral("ids_flatfield_recordings")));
    // Rebuilds the indicator's text, which holds the magnification, in the new language.
    showState();
}
