/*
 * Drives a whole main window over simulated cameras through its widgets, and checks what reaches
 * the disk, the thumbnail strip, the tabs and the status line. A test calls one of the start
 * methods first, since the window does not exist before, then waits for a frame if it needs the
 * live picture. Snapshots take their names from a clock the fixture holds, so the expected names
 * can be written out. File dialogs are replaced by callbacks, and message boxes are answered by an
 * object that must exist before the click that opens them, because that click returns after the
 * box has closed.
 */
#include "CameraGlobals.h"
#include "CameraHub.h"
#include "Capture_Resolution.h"
#include "GVLWidget.h"
#include "MainWindow.h"
#include "ZoomControl.h"
#include "MeasureTypes.h"
#include "ModalAnswerer.h"
#include "ProcessMemory.h"
#include "ResultsDock.h"
#include "ResultsPanel.h"
#include "SanitizerSlowdown.h"
#include "SettingDialog.h"
#include "SettingsFixture.h"
#include "SettingsStore.h"
#include "SnapshotFiles.h"
#include "ViewZoom.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <ostream>

// Failures print text, not code units.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The zero milliseconds show up in snapshot names as a single 0: IMG, 240305, 140709 and 0 give
// IMG2403051407090.
const QDateTime kSnapTime(QDate(2024, 3, 5), QTime(14, 7, 9, 0));
// Magenta is none of the colours the tests fill their pictures with, so finding it there means
// that a shape was drawn.
const QColor kShapeColour(255, 0, 255);

// The main window over the demo cameras, its snapshot folder a fresh temporary one and
// the snapshot clock standing still at kSnapTime unless a test moves it.
class PicturesWindowTest : public SettingsFixture {
protected:
    void start(int demoCameras)
    {
        startWithDefaultFolders(demoCameras);
        // The targets belong to the window, so they can be redirected only after it is built. The
        // folder keeps its closing slash, as file names are added straight to it.
        m_snapFolder = m_snaps.path() + "/";
        m_window->saveTargets().snapDir = m_snapFolder;
        // Format 1 is PNG; the tests also use 0 for BMP and 2 for JPEG.
        m_window->saveTargets().snapFormat = 1;
    }
    void startWithDefaultFolders(int demoCameras)
    {
        // The variable and the clock are set before the window is built, so that its constructor
        // already finds them in place.
        qputenv("KORVEX_DEMO_CAMERAS", QByteArray::number(demoCameras));
        m_clock = kSnapTime;
        setSnapshotClock([this] { return m_clock; });
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
    }
    void TearDown() override
    {
        // The window goes first, while the settings it was given and the clock it may read still
        // exist. Then the clock function is dropped, as it points to this fixture, and the base is
        // cleaned up last.
        m_window.reset();
        setSnapshotClock({});
        SettingsFixture::TearDown();
    }

    // The names here must match the object names in the window; a lookup that finds nothing gives
    // null.
    QListWidget* strip() const { return m_window->findChild<QListWidget*>("listWidget_PictureBrowsing"); }
    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    QString statusMessage() const { return m_window->findChild<QLabel*>("label_Message")->text(); }
    Capture_Resolution* capturePanel() const { return m_window->findChild<Capture_Resolution*>(); }
    QPushButton* button(const char* name) const { return m_window->findChild<QPushButton*>(name); }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(name); }
    // Needs an open tab, since currentWidget() is null without one.
    GVLWidget* currentOverlay() const { return tabs()->currentWidget()->findChild<GVLWidget*>(); }

    void waitForFrame()
    {
        // Waiting runs the event loop, which is what brings a frame to the panel. On a timeout
        // ASSERT leaves just this method, and the test goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !capturePanel()->lastFrame().isNull(); },
                                    10000 * kSanitizerSlowdown));
    }
    void snapAt(const QDateTime& time)
    {
        m_clock = time;
        // The click runs the snapshot before it returns. If that opens a message box, the call
        // blocks until the box is answered, so a test sets up its ModalAnswerer first.
        button("pushButton_Capture")->click();
    }
    QStringList snapFiles() const { return QDir(m_snapFolder).entryList(QDir::Files, QDir::Name); }

    // A picture on disk of one colour, in a folder of the test's own.
    QString writePicture(const QString& name, const QColor& colour, QSize size = {320, 240})
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = m_files.path() + "/" + name;
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    void chooseInOpenDialog(const QStringList& paths)
    {
        PictureFileDialogs dialogs = qtFileDialogs();
        // Just the open dialog is replaced. The lambda copies the paths because the window is
        // handed it for use beyond this scope.
        dialogs.chooseFilesToOpen = [paths](QWidget*, const QString&, const QString&, const QString&) { return paths; };
        m_window->setFileDialogs(dialogs);
        action("actionFile")->trigger();
    }
    // As a user's double click arrives: a click, then the second press as a double click.
    void doubleClickThumbnail(int row)
    {
        strip()->doItemsLayout(); // a strip just shown lays its items out lazily
        const QPoint centre = strip()->visualItemRect(strip()->item(row)).center();
        QTest::mouseClick(strip()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(strip()->viewport(), Qt::LeftButton, {}, centre);
    }

    std::unique_ptr<MainWindow> m_window;
    // Two folders, so that snapFiles lists snapshots alone and not the pictures that a test writes
    // itself.
    QTemporaryDir m_snaps, m_files;
    QString m_snapFolder;
    QDateTime m_clock;
};

void clickButton(QWidget* dialog, QMessageBox::StandardButton which)
{
    // The box must offer the button asked for, as button() returns null otherwise.
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    box->button(which)->click();
}

// Mouse input on a view in its own coordinates: press, drag and release with the left button.
void dragOn(QWidget* view, QPoint from, QPoint to)
{
    // A move carries no button of its own, just the held one; on release the left button is the
    // cause and none is held any more. sendEvent delivers at once, so the view has handled the
    // whole drag when the function returns.
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &move);
    QApplication::sendEvent(view, &release);
}

} // namespace

TEST_F(PicturesWindowTest, SnapshotIsWrittenNamedByTimeAndJoinsStrip)
{
    start(1);
    EXPECT_FALSE(strip()->isVisible()) << "the strip starts hidden";
    waitForFrame();
    // No event is processed between taking this image and the click, so no newer frame can come in
    // between and the two can be compared pixel by pixel.
    const QImage shown = capturePanel()->lastFrame().toImage();
    snapAt(kSnapTime);

    const QString path = m_snapFolder + "IMG2403051407090.png";
    const QImage written(path);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32))
        << "the snapshot holds the frame shown";
    ASSERT_EQ(strip()->count(), 1);
    EXPECT_EQ(strip()->item(0)->text(), "IMG2403051407090.png");
    EXPECT_EQ(strip()->item(0)->toolTip(), "IMG2403051407090.png");
    EXPECT_EQ(strip()->item(0)->sizeHint(), QSize(100, 120));
    EXPECT_EQ(statusMessage(), path);
    EXPECT_TRUE(strip()->isVisible()) << "the first snapshot shows the strip";

    m_window->saveTargets().snapFormat = 2;
    // 42 milliseconds are added without a leading zero: 240102, 090503 and 42.
    snapAt(QDateTime(QDate(2024, 1, 2), QTime(9, 5, 3, 42)));
    EXPECT_FALSE(QImage(m_snapFolder + "IMG24010209050342.jpg").isNull());
    ASSERT_EQ(strip()->count(), 2);
    EXPECT_EQ(strip()->item(1)->text(), "IMG24010209050342.jpg");
}

TEST_F(PicturesWindowTest, HiddenStripStaysHiddenForLaterSnapshots)
{
    start(1);
    m_window->saveTargets().snapFormat = 0; // BMP: quick to write
    waitForFrame();
    snapAt(kSnapTime);
    ASSERT_TRUE(strip()->isVisible());
    button("pushButton_PictureBrowsing")->click();
    EXPECT_FALSE(strip()->isVisible());
    // The first snapshot opens the strip by itself; once the user has hidden it, a new thumbnail
    // is added out of sight.
    snapAt(kSnapTime.addSecs(1));
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_EQ(strip()->count(), 2);
    button("pushButton_PictureBrowsing")->click();
    EXPECT_TRUE(strip()->isVisible());
}

TEST_F(PicturesWindowTest, TwoSnapshotsInOneMillisecondKeepBoth)
{
    start(1);
    m_window->saveTargets().snapFormat = 0; // BMP: quick to write
    waitForFrame();
    snapAt(kSnapTime);
    const QImage first = QImage(m_snapFolder + "IMG2403051407090.bmp").convertToFormat(QImage::Format_RGB32);
    // The second snapshot must hold another picture, or an overwritten first file would look
    // untouched.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return capturePanel()->lastFrame().toImage().convertToFormat(QImage::Format_RGB32) != first; },
        10000 * kSanitizerSlowdown))
        << "a later frame differs";
    snapAt(kSnapTime);

    EXPECT_EQ(snapFiles(), QStringList({"IMG2403051407090.bmp", "IMG2403051407090_1.bmp"}));
    EXPECT_EQ(QImage(m_snapFolder + "IMG2403051407090.bmp").convertToFormat(QImage::Format_RGB32), first)
        << "the first snapshot is untouched";
    ASSERT_EQ(strip()->count(), 2);
    EXPECT_EQ(strip()->item(1)->text(), "IMG2403051407090_1.bmp");
}

TEST_F(PicturesWindowTest, SnapshotBeforeAnyFrameWritesNothing)
{
    start(1);
    // No event has been processed yet, so no frame has reached the panel.
    ASSERT_TRUE(capturePanel()->lastFrame().isNull());
    snapAt(kSnapTime);
    EXPECT_TRUE(snapFiles().isEmpty());
    EXPECT_EQ(strip()->count(), 0);
    EXPECT_FALSE(strip()->isVisible());
}

TEST_F(PicturesWindowTest, MissingSnapshotFolderShowsNoticeAndWritesNothing)
{
    start(1);
    waitForFrame();
    capturePanel()->setMissingFolderTexts("Notice", "The folder does not exist", "OK!");
    m_window->saveTargets().snapDir = m_snapFolder + "gone/";
    QString title, text;
    QStringList shownButtons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalAnswerer answerer([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        QAbstractButton* visible = nullptr;
        // Hidden buttons are passed over, so the list holds what a user would see, and the click
        // goes to the last visible one.
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible()) {
                shownButtons << b->text();
                visible = b;
            }
        ASSERT_NE(visible, nullptr);
        visible->click();
    });
    snapAt(kSnapTime);

    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(title, "Notice");
    EXPECT_EQ(text, "The folder does not exist");
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(shownButtons, QStringList{"OK!"});
    EXPECT_EQ(strip()->count(), 0);
    // A folder that was set and is missing is not created, unlike the default folder in the next
    // test.
    EXPECT_FALSE(QDir(m_window->saveTargets().snapDir).exists());
}

TEST_F(PicturesWindowTest, DefaultFoldersAreMadeByTheFirstSnapshotNotAtStartUp)
{
    startWithDefaultFolders(1);
    const QString snapFolder = m_window->saveTargets().snapDir;
    const QString recordFolder = m_window->saveTargets().recordDir;
    // Checked before anything is saved, so that a wrong default stops the test instead of writing
    // outside the fixture's home folder.
    ASSERT_TRUE(snapFolder.startsWith(m_home->path())) << snapFolder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(snapFolder)) << "nothing saved yet";
    EXPECT_FALSE(QFileInfo::exists(recordFolder));

    waitForFrame();
    m_window->saveTargets().snapFormat = 0;
    // Closes a box that appears, so an unwanted notice fails the count below and does not leave
    // the test hanging.
    ModalAnswerer noBox([](QWidget* dialog) { dialog->close(); });
    snapAt(kSnapTime);
    EXPECT_EQ(noBox.answered(), 0) << "no notice of a missing folder";
    EXPECT_TRUE(QFileInfo::exists(snapFolder + "IMG2403051407090.bmp"));
    EXPECT_EQ(strip()->count(), 1);
    EXPECT_FALSE(QFileInfo::exists(recordFolder)) << "no movie was recorded";
}

TEST_F(PicturesWindowTest, FailedSnapshotWriteIsReported)
{
    start(1);
    waitForFrame();
    m_window->saveTargets().snapFormat = 7; // a format setting without an extension names no picture format
    ModalAnswerer answerer([](QWidget* dialog) { clickButton(dialog, QMessageBox::Ok); });
    snapAt(kSnapTime);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_TRUE(snapFiles().isEmpty());
    EXPECT_EQ(strip()->count(), 0);
}

TEST_F(PicturesWindowTest, PictureOpensOnceAndAgainAfterItsTabCloses)
{
    // With no camera there is no live tab, so the picture's tab is number 0.
    start(0);
    const QString path = writePicture("grey.png", Qt::gray);
    chooseInOpenDialog({path});
    chooseInOpenDialog({path});
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->tabText(0), "grey.png");
    EXPECT_EQ(m_window->openTabKeys(), QStringList{path});
    GVLWidget* overlay = currentOverlay();
    EXPECT_FALSE(overlay->m_bLive);
    EXPECT_EQ(overlay->size(), QSize(320, 240));
    EXPECT_EQ(overlay->pixmap(Qt::ReturnByValue).toImage().pixelColor(10, 10), QColor(Qt::gray));

    // Closing a tab also removes its key, so the same path counts as not open and gets a new tab.
    m_window->tabCloseSlot();
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_TRUE(m_window->openTabKeys().isEmpty());
    chooseInOpenDialog({path});
    EXPECT_EQ(tabs()->count(), 1);
}

TEST_F(PicturesWindowTest, ThreeChosenFilesGiveThreeTabsLastCurrent)
{
    start(1);
    const QStringList paths = {writePicture("a.png", Qt::red), writePicture("b.bmp", Qt::green),
                               writePicture("c.jpg", Qt::blue)};
    chooseInOpenDialog(paths);
    ASSERT_EQ(tabs()->count(), 4) << "the live tab and three pictures";
    EXPECT_EQ(tabs()->currentIndex(), 3);
    EXPECT_EQ(tabs()->tabText(3), "c.jpg");
    EXPECT_EQ(statusMessage(), paths[2]);
    // The live tab's key comes first, so the picture keys start at 1.
    EXPECT_EQ(m_window->openTabKeys().mid(1), paths);
}

TEST_F(PicturesWindowTest, FilesThatAreNoPictureOrTooLargeAreRefusedWithAMessage)
{
    start(0);
    // With sides limited to 400, the 401-pixel picture is one too wide, and the 400-pixel one at
    // the end still opens.
    settings().setValue("MaxPictureSide", 400);
    const auto writeFile = [this](const QString& name, const QByteArray& bytes) {
        const QString path = m_files.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const struct {
        QString path;
        QString reason;
    } refused[] = {
        {writeFile("notes.png", "just some text\n"), m_window->langText("ids_picturenotread")},
        {writeFile("empty.png", {}), m_window->langText("ids_picturenotread")},
        {writePicture("wide.png", Qt::gray, {401, 10}), "401 × 10"},
    };
    for (const auto& file : refused) {
        QString shown;
        {
            // Each file gets its own answerer, which is gone before the checks run, so the next
            // box meets a fresh one.
            ModalAnswerer answerer([&shown](QWidget* box) {
                shown = qobject_cast<QMessageBox*>(box)->text();
                clickButton(box, QMessageBox::Ok);
            });
            chooseInOpenDialog({file.path});
        }
        EXPECT_EQ(tabs()->count(), 0) << file.path.toStdString();
        EXPECT_TRUE(m_window->openTabKeys().isEmpty());
        EXPECT_TRUE(shown.startsWith(file.path)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(file.reason)) << shown.toStdString();
        EXPECT_EQ(statusMessage(), m_window->langText("ids_nothingopened"));
    }

    const QString real = writePicture("real.png", Qt::darkCyan, {400, 10});
    chooseInOpenDialog({real});
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(statusMessage(), real);
}

TEST_F(PicturesWindowTest, ZoomingALargePictureCostsTheViewNotTheZoomedPicture)
{
    start(0);
    chooseInOpenDialog({writePicture("large.png", Qt::darkGreen, {4000, 3000})});
    ASSERT_EQ(tabs()->count(), 1);
    QComboBox* zoom = nullptr;
    // The zoom box is recognised by an entry it holds, not by its name.
    for (QComboBox* box : m_window->findChildren<QComboBox*>())
        if (box->findText("250%") >= 0)
            zoom = box;
    ASSERT_NE(zoom, nullptr);
    // Read after opening, so decoding the picture, 4000 x 3000 x 4 bytes or 48 MB, is not part of
    // the growth.
    const qint64 peakBefore = peakResidentKb();

    zoom->setCurrentIndex(zoom->findText("250%"));
    // grab() paints the page, so the cost of drawing at 250% falls within the measurement. The
    // overlay then measures 4000 x 2.5 by 3000 x 2.5 pixels.
    const QImage shown = tabs()->currentWidget()->grab().toImage();

    EXPECT_EQ(currentOverlay()->size(), QSize(10000, 7500));
    EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(Qt::darkGreen));
    // The zoomed picture alone would take 300 MB.
    EXPECT_LT(peakResidentKb() - peakBefore, 150 * 1024);
}

TEST_F(PicturesWindowTest, DeletingFirstThumbnailKeepsOthersOpeningTheirFiles)
{
    start(1);
    m_window->saveTargets().snapFormat = 0; // BMP: quick to write
    waitForFrame();
    // One second apart, which gives names ending in 090, 100 and 110.
    for (int i = 0; i < 3; ++i)
        snapAt(kSnapTime.addSecs(i));
    ASSERT_EQ(strip()->count(), 3);
    strip()->setCurrentRow(0);

    {
        ModalAnswerer no([](QWidget* dialog) { clickButton(dialog, QMessageBox::No); });
        button("btnDelItem")->click();
        EXPECT_EQ(no.answered(), 1);
    }
    EXPECT_EQ(strip()->count(), 3) << "No keeps the thumbnail";
    {
        ModalAnswerer yes([](QWidget* dialog) { clickButton(dialog, QMessageBox::Yes); });
        button("btnDelItem")->click();
    }
    ASSERT_EQ(strip()->count(), 2);
    EXPECT_EQ(snapFiles().size(), 3) << "files stay on disk";

    // Opened from the bottom up: after the deletion row 1 stands for the file ending in 110 and
    // row 0 for the one ending in 100. A list that still held the deleted path would open the file
    // one place too early.
    doubleClickThumbnail(1);
    doubleClickThumbnail(0);
    const QStringList expected = {m_snapFolder + "IMG2403051407100.bmp", m_snapFolder + "IMG2403051407110.bmp"};
    ASSERT_EQ(tabs()->count(), 3);
    EXPECT_EQ(m_window->openTabKeys().mid(1), QStringList({expected[1], expected[0]}));
    EXPECT_EQ(tabs()->tabText(2), "IMG2403051407100.bmp");
}

TEST_F(PicturesWindowTest, DeleteCommandsAskOnlyWhenThereIsSomethingToDelete)
{
    start(1);
    // Nothing is in the strip, so neither the buttons nor the menu actions may ask. A box that
    // opened anyway would be closed and counted.
    ModalAnswerer watcher([](QWidget* dialog) { dialog->close(); });
    button("btnDelItem")->click();
    button("btnDelAllItems")->click();
    action("actDelOne")->trigger();
    action("actDelALL")->trigger();
    EXPECT_EQ(watcher.answered(), 0);
}

TEST_F(PicturesWindowTest, ContextMenuDeletesAllAfterConfirmation)
{
    start(1);
    m_window->saveTargets().snapFormat = 0; // BMP: quick to write
    waitForFrame();
    snapAt(kSnapTime);
    snapAt(kSnapTime.addSecs(1));
    QStringList menuEntries;
    QString question;
    // The answerer is called first for the context menu, then for the question that the menu's
    // second entry opens. The return after the menu keeps it from being treated as a message box.
    ModalAnswerer answerer([&](QWidget* open) {
        if (auto* menu = qobject_cast<QMenu*>(open)) {
            for (QAction* entry : menu->actions())
                menuEntries << entry->objectName();
            menu->setActiveAction(menu->actions().value(1));
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(open);
        ASSERT_NE(box, nullptr);
        question = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->windowTitle(), m_window->langText("ids_deleteallpicture"));
        box->button(QMessageBox::Yes)->click();
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5));
    // The event goes to the viewport, where Qt delivers the mouse and context menu events of a
    // scroll area.
    QApplication::sendEvent(strip()->viewport(), &rightClick);

    EXPECT_EQ(menuEntries, QStringList({"actDelOne", "actDelALL"}));
    EXPECT_EQ(question, m_window->langText("ids_suredeleteall"));
    EXPECT_EQ(strip()->count(), 0);
    EXPECT_EQ(snapFiles().size(), 2);
    snapAt(kSnapTime.addSecs(2));
    ASSERT_EQ(strip()->count(), 1);
    doubleClickThumbnail(0);
    EXPECT_EQ(m_window->openTabKeys().last(), m_snapFolder + "IMG2403051407110.bmp")
        << "the folder list was emptied with the strip";
}

namespace {

// What the save dialog was asked, and what it answers.
struct SaveDialogScript {
    // Left empty, the answer stands for a cancelled dialog; an empty chosenFilter leaves the
    // offered one selected.
    QString answer;
    QString chosenFilter;
    int calls = 0;
    QString caption, proposed, filters, offeredFilter;
};

void answerSaveDialog(MainWindow& window, SaveDialogScript& script)
{
    PictureFileDialogs dialogs = qtFileDialogs();
    // The window is given a callback that refers to the script, so the script must live as long as
    // a save dialog can open. In return, a test can change the script between two saves.
    dialogs.chooseFileToSave = [&script](QWidget*, const QString& caption, const QString& proposed,
                                         const QString& filters, QString* selectedFilter) {
        ++script.calls;
        script.caption = caption;
        script.proposed = proposed;
        script.filters = filters;
        // Noted before the next lines may overwrite it, so this is the filter the window offered.
        script.offeredFilter = *selectedFilter;
        if (!script.chosenFilter.isEmpty())
            *selectedFilter = script.chosenFilter;
        return script.answer;
    };
    window.setFileDialogs(dialogs);
}

// Draws a rectangle on a view by mouse, in the shape colour and three pixels wide.
void drawRectangle(GVLWidget* view, QPoint from, QPoint to)
{
    CGVLElemMgr* mgr = view->GetElemMgr();
    mgr->SetLineColor(kShapeColour);
    mgr->SetLineWidth(3);
    mgr->SetDrawType(DrawType::Rect);
    dragOn(view, from, to);
}

// The middle of each side of rect lies on a drawn edge.
void expectRectangleEdges(const QImage& picture, const QRect& rect)
{
    // QRect ends one pixel short of its far edges: bottom() is top + height - 1, so 1 is added
    // below to get onto the drawn line. The midpoints keep clear of the corners.
    const QPoint centre = rect.center();
    for (const QPoint& onEdge : {QPoint(centre.x(), rect.top()), QPoint(centre.x(), rect.bottom() + 1),
                                 QPoint(rect.left(), centre.y()), QPoint(rect.right() + 1, centre.y())})
        EXPECT_EQ(picture.pixelColor(onEdge), kShapeColour) << onEdge.x() << "," << onEdge.y();
}

} // namespace

TEST_F(PicturesWindowTest, SaveAsOfLiveViewAtHalfZoomIsFullSizeWithShapesAtImagePositions)
{
    start(1);
    waitForFrame();
    m_window->findChild<ZoomControl*>()->zoomSelector()->setCurrentIndex(ViewZoom::EntryForPercent(50));
    GVLWidget* view = currentOverlay();
    ASSERT_FLOAT_EQ(view->GetElemMgr()->m_fZoom, 0.5f);
    drawRectangle(view, {100, 80}, {300, 200});

    SaveDialogScript script{m_files.path() + "/live.png"};
    answerSaveDialog(*m_window, script);
    action("actionSave")->trigger();

    const QImage saved(script.answer);
    int index = 0, width = 0, height = 0;
    g_pCameraHub->GetResolutionIndex(&index);
    g_pCameraHub->GetResolutionByIndex(index, &width, &height);
    ASSERT_EQ(saved.size(), QSize(width, height));
    // At half zoom view points are doubled: (100, 80) becomes (200, 160) and (300, 200) becomes
    // (600, 400). The corner is given as (599, 399) because QRect includes it.
    expectRectangleEdges(saved, QRect(QPoint(200, 160), QPoint(599, 399)));
    // This point lies on the top edge the rectangle would have if it were drawn unscaled, and
    // outside the scaled one.
    EXPECT_NE(saved.pixelColor(200, 80), kShapeColour) << "not drawn at the view's scale";
    EXPECT_FLOAT_EQ(view->GetElemMgr()->m_fZoom, 0.5f) << "the view keeps its zoom";
}

TEST_F(PicturesWindowTest, SaveAsOfPictureAtDoubleZoomDrawsIntoPictureItself)
{
    start(1);
    m_window->openImageTab(writePicture("grey.png", Qt::gray), "grey.png");
    m_window->findChild<ZoomControl*>()->zoomSelector()->setCurrentIndex(ViewZoom::EntryForPercent(200));
    drawRectangle(currentOverlay(), {100, 80}, {300, 200});

    SaveDialogScript script{m_files.path() + "/measured.bmp"};
    answerSaveDialog(*m_window, script);
    action("actionSave")->trigger();

    const QImage saved(script.answer);
    ASSERT_EQ(saved.size(), QSize(320, 240));
    // At double zoom the points are halved: (100, 80) to (50, 40) and (300, 200) to (150, 100).
    expectRectangleEdges(saved, QRect(QPoint(50, 40), QPoint(149, 99)));
    EXPECT_EQ(saved.pixelColor(250, 200), QColor(Qt::gray));
    // (100, 40) is on the drawn top edge, so a shape written into the opened file would show here.
    EXPECT_EQ(QImage(m_files.path() + "/grey.png").pixelColor(100, 40), QColor(Qt::gray))
        << "the opened file is not changed";
}

TEST_F(PicturesWindowTest, SaveAsDrawsTheCrosshairAndGridOnlyWhenTheUserSaysSo)
{
    start(1);
    m_window->openImageTab(writePicture("grey.png", Qt::gray), "grey.png");
    action("action_Crosshair")->trigger();
    action("action_Grid")->trigger();
    // The guides stay on, so each save asks again. In a 320 x 240 picture the crosshair's lines
    // meet at (160, 120): (160, 20) and (25, 120) lie on them, (25, 25) on neither.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SaveDialogScript script{m_files.path() + (answer == QMessageBox::Yes ? "/guides.png" : "/plain.png")};
        answerSaveDialog(*m_window, script);
        ModalAnswerer asked([answer](QWidget* dialog) { clickButton(dialog, answer); });
        action("actionSave")->trigger();
        EXPECT_EQ(asked.answered(), 1) << "Save As asks while guides are shown";

        const QImage saved(script.answer);
        ASSERT_EQ(saved.size(), QSize(320, 240));
        const bool drawn = answer == QMessageBox::Yes;
        EXPECT_EQ(saved.pixelColor(160, 20) != QColor(Qt::gray), drawn) << "the crosshair's vertical line";
        EXPECT_EQ(saved.pixelColor(25, 120) != QColor(Qt::gray), drawn) << "the crosshair's horizontal line";
        EXPECT_EQ(saved.pixelColor(25, 25), QColor(Qt::gray)) << "inside a grid cell";
    }
}

TEST_F(PicturesWindowTest, SaveDialogProposesTimeStampedNameAndPreferredFormat)
{
    start(1);
    waitForFrame();
    m_window->settingDialog()->setSnapFormat(2);
    // PNG is chosen although JPG is offered, so the suffix has to follow the user's choice and not
    // the preferred format.
    SaveDialogScript script{m_files.path() + "/typedWithoutSuffix", "PNG(*.png)"};
    answerSaveDialog(*m_window, script);
    action("actionSave")->trigger();

    // This name has the full year and no milliseconds, unlike the snapshot names, and no suffix.
    EXPECT_EQ(script.proposed, m_snapFolder + "20240305140709");
    EXPECT_EQ(script.filters, "BMP(*.bmp);;PNG(*.png);;JPG(*.jpg);;TIFF(*.tif)");
    EXPECT_EQ(script.offeredFilter, "JPG(*.jpg)");
    EXPECT_FALSE(QImage(script.answer + ".png").isNull()) << "the chosen filter's suffix is added";

    // The callback holds a reference, so the emptied answer takes effect in the next save.
    script.answer.clear(); // cancelled
    action("actionSave")->trigger();
    EXPECT_EQ(script.calls, 2);
    EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(PicturesWindowTest, SaveAsShowsTheSavedPathAndJoinsTheStripOnce)
{
    start(1);
    m_window->openImageTab(writePicture("grey.png", Qt::gray), "grey.png");
    SaveDialogScript script{m_files.path() + "/measured.png"};
    answerSaveDialog(*m_window, script);
    for (int save = 0; save < 2; ++save) {
        action("actionSave")->trigger();
        EXPECT_EQ(statusMessage(), script.answer);
        ASSERT_EQ(strip()->count(), 1) << "saving to the same file again keeps one thumbnail";
    }
    EXPECT_EQ(strip()->item(0)->text(), "measured.png");
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_EQ(strip()->textElideMode(), Qt::ElideMiddle) << "names differ in their last digits";
    doubleClickThumbnail(0);
    EXPECT_EQ(m_window->openTabKeys().last(), script.answer);

    SaveDialogScript csv{m_files.path() + "/results.csv"};
    // The CSV export goes through the same save callback, so a new script takes the place of the
    // first.
    answerSaveDialog(*m_window, csv);
    emit m_window->findChild<ResultsDock*>()->panel()->exportRequested();
    EXPECT_TRUE(QFileInfo::exists(csv.answer));
    EXPECT_EQ(statusMessage(), csv.answer);
}

TEST_F(PicturesWindowTest, SaveAsWithoutDeviceDoesNothingOnFirstTabOnly)
{
    start(0);
    m_window->openImageTab(writePicture("first.png", Qt::gray), "first.png");
    m_window->openImageTab(writePicture("second.png", Qt::gray), "second.png");
    SaveDialogScript script; // cancels
    answerSaveDialog(*m_window, script);
    // Without a camera this is a picture in the place the live tab has otherwise, and saving from
    // it opens no dialog.
    tabs()->setCurrentIndex(0);
    action("actionSave")->trigger();
    EXPECT_EQ(script.calls, 0);
    tabs()->setCurrentIndex(1);
    action("actionSave")->trigger();
    EXPECT_EQ(script.calls, 1);
}

TEST_F(PicturesWindowTest, FailedSaveAsIsReported)
{
    start(0);
    m_window->openImageTab(writePicture("first.png", Qt::gray), "first.png");
    // The second picture is needed because without a camera saving from tab 0 does nothing; the
    // tab opened last is the current one.
    m_window->openImageTab(writePicture("second.png", Qt::gray), "second.png");
    SaveDialogScript script{m_files.path() + "/gone/second.png"};
    answerSaveDialog(*m_window, script);
    QString reported;
    ModalAnswerer answerer([&](QWidget* dialog) {
        reported = qobject_cast<QMessageBox*>(dialog)->text();
        clickButton(dialog, QMessageBox::Ok);
    });
    action("actionSave")->trigger();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_TRUE(reported.startsWith(script.answer));
    EXPECT_FALSE(QFile::exists(script.answer));
}
