// The results table and the picture scale in the main window over the demo camera.
#include "Capture_Resolution.h"
#include "GVLText.h"
#include "GVLWidget.h"
#include "MainWindow.h"
#include "ResultsDock.h"
#include "CalibrationControl.h"
#include "ZoomControl.h"
#include "MeasureTypes.h"
#include "PictureScale.h"
#include "ResourceDir.h"
#include "ResultsPanel.h"
#include "SanitizerSlowdown.h"
#include "ViewZoom.h"
#include "SetScaleDialog.h"
#include "SettingsFixture.h"
#include "SnapshotFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Google Test finds PrintTo by argument-dependent lookup, so it has to sit in the same namespace
// as QString. These macros open that namespace when Qt was built with one and expand to nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The kX constants are positions in the magnification lists, used for the toolbar's selector as
// well as the one in the scale dialog. A change in the order of those lists would make the tests
// pick another magnification.
constexpr int kX4 = 0;
constexpr int kX10 = 1;
constexpr int kX20 = 2;
constexpr int kUnitUm = 0;
// A fixed clock makes file names predictable: 2024-03-05 14:07:09 is expected as IMG2403051407090,
// the digits 24 03 05 14 07 09 followed by a 0.
const QDateTime kSnapTime(QDate(2024, 3, 5), QTime(14, 7, 9, 0));

// Clicks the "yes" button of every notice that opens while it lives.
class NoticeAnswerer {
public:
    // A modal notice runs its own event loop and holds up the test until it closes. Timer events
    // are still delivered in that loop, so polling every 10 ms lets the answer come from inside
    // the call that opened the notice.
    NoticeAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(10);
    }
    // Counts the clicks, so a test can also demand that no notice appeared.
    int m_nAnswered = 0;

private:
    // Handles one box per tick and leaves alone a box with no visible button in the yes role. It
    // returns straight after the click, because the click can close the box whose buttons the loop
    // is walking.
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::YesRole && button->isVisible()) {
                ++m_nAnswered;
                button->click();
                return;
            }
        }
    }
    QTimer m_timer;
};

// Each test gets its own window, settings and folder. The helpers point at picture pixels and look
// widgets up by type or object name; a lookup that finds nothing gives null, which most callers
// use without a check.
class ResultsWindow : public SettingsFixture {
protected:
    void SetUp() override
    {
        // The base class comes first because settings() is handed to the window. The environment
        // variable and the clock are also set before the window exists, so they are in place for
        // anything its constructor does.
        SettingsFixture::SetUp();
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        setSnapshotClock([] { return kSnapTime; });
        m_window = std::make_unique<MainWindow>(settings());
        m_window->show();
        // The slash at the end matters: the tests build the expected path by joining snapDir and
        // the file name directly.
        m_window->saveTargets().snapDir = m_folder.path() + QLatin1Char('/');
        m_window->saveTargets().snapFormat = 1;
        // The overlay is looked up again on each poll, as it may not exist yet. If no frame
        // arrives in time the assertion ends SetUp, and Google Test skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveOverlay() && liveOverlay()->m_bHasFrame; },
                                       10000 * kSanitizerSlowdown));
        // These tests point at picture pixels.
        m_window->findChild<ZoomControl*>()->setZoomEntry(ViewZoom::kEntry100, std::nullopt);
    }
    void TearDown() override
    {
        // The window goes first, while the settings it was built on and the fixed clock are still
        // there.
        m_window.reset();
        setSnapshotClock({});
        SettingsFixture::TearDown();
    }

    QTabWidget* tabs() const { return m_window->findChild<QTabWidget*>("tabWidget_View"); }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(name); }
    QComboBox* rateSelector() const { return m_window->findChild<CalibrationControl*>()->magnificationSelector(); }
    SetScaleDialog* scaleDialog() const { return m_window->findChild<SetScaleDialog*>(); }
    const ResultsTableModel& model() const { return m_window->findChild<ResultsDock*>()->panel()->Model(); }
    // Null while no overlay is marked live, which is why SetUp tests the pointer before it reads
    // m_bHasFrame.
    GVLWidget* liveOverlay() const
    {
        for (GVLWidget* overlay : tabs()->findChildren<GVLWidget*>())
            if (overlay->m_bLive)
                return overlay;
        return nullptr;
    }
    GVLWidget* currentOverlay() const { return tabs()->currentWidget()->findChild<GVLWidget*>(); }

    // Presses, moves in five steps and releases. From x 120 to 320 the moves land on 120, 170,
    // 220, 270 and 320, so the first repeats the press point and the last is the release point.
    static void drag(GVLWidget* overlay, QPoint from, QPoint to)
    {
        QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 0; step <= 4; ++step) {
            // The event is built by hand to state the left button as held while no button caused
            // the event, which is what a view sees during a real drag.
            QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(overlay, &move);
        }
        QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, to);
    }
    static void click(GVLWidget* overlay, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(overlay, button, Qt::NoModifier, at);
    }

    // The ruler from (100, 250) to (500, 250) standing for 100 um at X10: 0.25 um per pixel.
    void calibrateX10()
    {
        action("action_CalibrationRuler")->trigger();
        // Only the right end is dragged, from 400 to 500, while the left end stays at 100. That
        // makes the ruler 400 pixels long, and 100 um / 400 = 0.25.
        drag(liveOverlay(), {400, 250}, {500, 250});
        scaleDialog()->rateBox()->setCurrentIndex(kX10);
        scaleDialog()->unitBox()->setCurrentIndex(kUnitUm);
        scaleDialog()->realLengthBox()->setValue(100.0);
        // Callers expect X10 in the rows without touching the toolbar's selector, so saving must
        // also leave X10 as the current magnification.
        scaleDialog()->saveButton()->click();
        scaleDialog()->hide();
    }

    void drawLineCirclePolygon(GVLWidget* overlay)
    {
        action("action_Line")->trigger();
        drag(overlay, {120, 400}, {320, 400});
        action("action_Circle")->trigger();
        drag(overlay, {400, 300}, {460, 380});
        action("action_Polygon")->trigger();
        for (QPoint at : {QPoint(100, 100), QPoint(300, 110), QPoint(250, 200)})
            click(overlay, at);
        // The right click at the last corner ends the polygon; the left clicks only add corners.
        click(overlay, {250, 200}, Qt::RightButton);
    }

    // Lets the views repaint, which is when the table follows them.
    void settle()
    {
        // repaint() paints at once instead of queueing, and processEvents() then delivers whatever
        // the painting posted.
        for (GVLWidget* overlay : tabs()->findChildren<GVLWidget*>())
            overlay->repaint();
        QApplication::processEvents();
    }

    // The label texts a view painted, per measurement, as "prefix" + value + unit.
    static QString painted(GVLWidget* overlay, int elem, int label = 0)
    {
        // Grabbing renders the view into a pixmap, so its paint code runs and the label text is
        // current before it is read.
        overlay->grab();
        return overlay->GetElemMgr()->Elem(elem)->Label(label)->m_strText;
    }

    // A column past the end of the row reads as an empty string, just like an empty cell.
    QString cell(int row, int column) const { return model().RowCells(row).value(column); }

    // Replaces only the save chooser and keeps the other Qt dialogs. The replacement stays until
    // the next call, and proposed is kept as a bare pointer, so the caller's string must outlive
    // every save made meanwhile.
    void answerSaveDialog(const QString& answer, QString* proposed = nullptr)
    {
        PictureFileDialogs dialogs = qtFileDialogs();
        dialogs.chooseFileToSave = [answer, proposed](QWidget*, const QString&, const QString& offered,
                                                      const QString&, QString*) {
            if (proposed)
                *proposed = offered;
            return answer;
        };
        m_window->setFileDialogs(dialogs);
    }

    // Members are destroyed in reverse order, so m_folder would go before the window. The reset in
    // TearDown makes sure the window is gone before its folder is deleted.
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_folder;
};

TEST_F(ResultsWindow, ToolbarActionShowsTheTableOfTheLiveView)
{
    QAction* toggle = action("action_Results");
    ASSERT_NE(toggle, nullptr);
    auto* dock = m_window->findChild<QDockWidget*>("dockWidget_Results");
    EXPECT_FALSE(dock->isVisible());
    toggle->trigger();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(toggle->icon().isNull());
    EXPECT_NE(dock->findChild<QTableView*>(), nullptr);
    toggle->trigger();
    EXPECT_FALSE(dock->isVisible());
}

// The language is the base name of an XML file in the g11n resource folder; the size is that of
// the whole main window.
struct ScreenCase {
    const char* szLanguage;
    QSize window;
};

TEST_F(ResultsWindow, EveryCellReadsWholeOrByScrollingOrInItsTooltip)
{
    NoticeAnswerer notices;
    GVLWidget* view = liveOverlay();
    drawLineCirclePolygon(view);
    // Six clicks, three for each circle: the first three lie 30 pixels from (530, 100), the last
    // three 30 pixels from (730, 300).
    action("action_TwoCircles")->trigger();
    for (QPoint at : {QPoint(500, 100), QPoint(530, 70), QPoint(560, 100), QPoint(700, 300), QPoint(730, 270),
                      QPoint(760, 300)})
        click(view, at);
    // A polygon of many corners: a points list far wider than any screen.
    action("action_Polygon")->trigger();
    // x runs from 600 to 795 in steps of 5 and y alternates between 500 and 800. Corner 39 is
    // (795, 800), where the right click then ends the polygon.
    for (int corner = 0; corner < 40; ++corner)
        click(view, QPoint(600 + corner * 5, 500 + (corner % 2) * 300));
    click(view, {795, 800}, Qt::RightButton);

    auto* dock = m_window->findChild<QDockWidget*>("dockWidget_Results");
    auto* table = dock->findChild<QTableView*>();
    QHeaderView* header = table->horizontalHeader();
    const ScreenCase cases[] = {{"en", {1366, 768}}, {"de", {1366, 768}}, {"fr", {1366, 768}},
                                {"en", {1920, 1080}}, {"de", {1920, 1080}}};
    for (const ScreenCase& screen : cases) {
        SCOPED_TRACE(std::string(screen.szLanguage) + " " + std::to_string(screen.window.width()));
        ASSERT_TRUE(m_window->loadLanguageFile(korvexResourceDir() + "/g11n/" + screen.szLanguage + ".xml"));
        m_window->resize(screen.window);
        // The action toggles the dock, so hiding it first makes the trigger show it in every
        // round, with the new language and size already in place.
        dock->hide();
        action("action_Results")->trigger();
        settle();
        // Line, circle and polygon give three rows, the two circles three more and the long
        // polygon one.
        ASSERT_EQ(model().rowCount(), 7);

        // The table takes no more than a third of the window from the picture.
        EXPECT_GE(tabs()->height(), screen.window.height() / 2);
        // A maximum above 0 means part of the table lies outside the viewport. It counts as
        // reachable only if the scroll bar is allowed to show.
        const bool bScrolls = table->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                              table->horizontalScrollBar()->maximum() > 0;
        for (int column = 0; column < ResultsTableModel::ColumnCount; ++column) {
            // The position is measured from the start of the header's content, so the sum is the
            // viewport width needed to see the column without scrolling.
            const int nRight = header->sectionPosition(column) + header->sectionSize(column);
            EXPECT_TRUE(nRight <= table->viewport()->width() || bScrolls) << "column " << column << " out of reach";
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "caption " << column;
            for (int row = 0; row < model().rowCount(); ++row) {
                const QModelIndex index = model().index(row, column);
                // The size hint is the width the whole text needs. A cell that fits needs no
                // tooltip; any other must repeat its full text there.
                if (table->sizeHintForIndex(index).width() <= header->sectionSize(column))
                    continue;
                EXPECT_EQ(model().data(index, Qt::ToolTipRole).toString(), model().data(index).toString())
                    << "cell " << row << "," << column << " cut short with no tooltip";
            }
        }
        // Whatever the points take, the picture's name after them stays in view.
        EXPECT_LE(header->sectionPosition(ResultsTableModel::Source) + header->sectionSize(ResultsTableModel::Source),
                  table->viewport()->width());
    }
}

TEST_F(ResultsWindow, RowsMatchTheLabelsAndFollowDragsAndMagnification)
{
    NoticeAnswerer notices;
    calibrateX10();
    action("action_Results")->trigger();
    GVLWidget* view = liveOverlay();
    drawLineCirclePolygon(view);
    settle();

    ASSERT_EQ(model().rowCount(), 3);
    // The label is compared with the table's own text, so both must round alike: "L=" + "50.000" +
    // "um".
    EXPECT_EQ(painted(view, 0), "L=" + cell(0, ResultsTableModel::Length) + "um");
    EXPECT_EQ(cell(0, ResultsTableModel::Length), QStringLiteral("50.000")) << "200 pixels at 0.25";
    EXPECT_EQ(painted(view, 1, 0), "R=" + cell(1, ResultsTableModel::Radius) + "um");
    EXPECT_EQ(painted(view, 1, 1), "S=" + cell(1, ResultsTableModel::Area) + "um^2");
    EXPECT_EQ(painted(view, 2), "S=" + cell(2, ResultsTableModel::Area) + "um^2");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(row, ResultsTableModel::Number), QString::number(row + 1));
        EXPECT_EQ(cell(row, ResultsTableModel::Magnification), QStringLiteral("X10"));
        EXPECT_EQ(cell(row, ResultsTableModel::UnitsPerPixel), QStringLiteral("0.25"));
    }

    action("action_Move")->trigger();
    // Takes the line's left end from 120 to 20, so it is now 300 pixels long: 300 * 0.25 = 75.000.
    drag(view, {120, 400}, {20, 400});
    settle();
    EXPECT_EQ(cell(0, ResultsTableModel::Length), QStringLiteral("75.000")) << "the dragged end moved 100 pixels out";
    EXPECT_EQ(painted(view, 0), "L=" + cell(0, ResultsTableModel::Length) + "um");

    rateSelector()->setCurrentIndex(kX20); // never calibrated: 10 um over 300 pixels
    settle();
    // Exactly one notice, for the switch to X20; calibrating and drawing at X10 must not have
    // raised any. The line's 300 pixels at 10/300 um each then read 10.000.
    EXPECT_EQ(notices.m_nAnswered, 1);
    EXPECT_EQ(cell(0, ResultsTableModel::Length), QStringLiteral("10.000"));
    EXPECT_EQ(cell(0, ResultsTableModel::Magnification), QStringLiteral("X20"));
    EXPECT_EQ(painted(view, 0), "L=" + cell(0, ResultsTableModel::Length) + "um");

    action("action_DeleteAll")->trigger();
    click(view, {5, 5});
    settle();
    EXPECT_EQ(model().rowCount(), 0);
}

TEST_F(ResultsWindow, TableFollowsTheCurrentTab)
{
    NoticeAnswerer notices;
    action("action_Results")->trigger();
    drawLineCirclePolygon(liveOverlay());
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    const QString path = m_folder.filePath(QStringLiteral("grey.png"));
    ASSERT_TRUE(picture.save(path));
    // The new tab becomes the current one, so the table switches to a picture with no rows while
    // the three measurements stay with the live view.
    m_window->openImageTab(path, QStringLiteral("grey.png"));
    settle();
    EXPECT_EQ(model().rowCount(), 0) << "the opened picture has no measurements yet";
    action("action_Line")->trigger();
    drag(currentOverlay(), {10, 10}, {100, 10});
    settle();
    EXPECT_EQ(model().rowCount(), 1);
    // Tab 0 is the live view. Its three rows return, and the line drawn on the picture is not
    // among them.
    tabs()->setCurrentIndex(0);
    settle();
    EXPECT_EQ(model().rowCount(), 3);
}

// A picture taken at X10 was measured at X10: whatever the toolbar shows, its results and
// labels keep its own scale and magnification, and no "not calibrated" notice covers it.
TEST_F(ResultsWindow, PictureWithItsOwnScaleKeepsItWhenTheToolbarSwitches)
{
    NoticeAnswerer notices;
    action("action_Results")->trigger();
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    // The scale is stored in the image before saving, so the opened tab can only get it from the
    // file. The 500 pixel line drawn below then reads 500 * 0.2 = 100.000 um.
    applyPictureScale(picture, {0.2, QStringLiteral("um"), QStringLiteral("X10")});
    const QString path = m_folder.filePath(QStringLiteral("x10.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_EQ(rateSelector()->currentIndex(), kX4) << "the toolbar stands at a magnification never calibrated";
    m_window->openImageTab(path, QStringLiteral("x10.png"));
    action("action_Line")->trigger();
    drag(currentOverlay(), {100, 100}, {600, 100});
    auto* status = m_window->findChild<QLabel*>(QStringLiteral("label_Message"));
    // Nothing is calibrated in this test, X10 included, so no toolbar position could supply the
    // 0.2. The last step returns to X4 to cover switching back after a real change.
    for (int toolbarRate : {kX4, kX20, kX10, kX4}) {
        SCOPED_TRACE(toolbarRate);
        rateSelector()->setCurrentIndex(toolbarRate);
        settle();
        ASSERT_EQ(model().rowCount(), 1);
        EXPECT_EQ(cell(0, ResultsTableModel::Magnification), QStringLiteral("X10"));
        EXPECT_EQ(cell(0, ResultsTableModel::UnitsPerPixel), QStringLiteral("0.2"));
        EXPECT_EQ(cell(0, ResultsTableModel::Length), QStringLiteral("100.000"));
        EXPECT_EQ(painted(currentOverlay(), 0), QStringLiteral("L=100.000um"));
        EXPECT_EQ(notices.m_nAnswered, 0);
        EXPECT_TRUE(status->text().contains(QStringLiteral("X10"))) << status->text().toStdString();
    }
}

// Python's csv module reads the export as an independent check. Strict mode raises an error on
// malformed input, and utf-8-sig drops a byte order mark if there is one. When Python fails to
// start or stops with an error, no JSON arrives and the result is an empty list, which fails the
// caller's row count.
QList<QStringList> ParsedByPython(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                  path});
    python.waitForFinished();
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& value : row.toArray())
            cells << value.toString();
        rows << cells;
    }
    return rows;
}

TEST_F(ResultsWindow, ExportWritesTheTableInTheLanguageOfTheWindow)
{
    NoticeAnswerer notices;
    // The captions are compared word for word, so the language is fixed first.
    ASSERT_TRUE(m_window->loadLanguageFile(korvexResourceDir() + QStringLiteral("/g11n/en.xml")));
    calibrateX10();
    drawLineCirclePolygon(liveOverlay());
    settle();

    const QString path = m_folder.filePath(QStringLiteral("results.csv"));
    QString proposed;
    answerSaveDialog(path, &proposed);
    m_window->findChild<QPushButton*>("pushButton_Export")->click();
    EXPECT_EQ(proposed, m_window->saveTargets().snapDir + QStringLiteral("IMG2403051407090.csv"));

    const QList<QStringList> rows = ParsedByPython(path);
    // One caption row and three measurements.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"No.", "Kind", "Length (µm)", "Radius (µm)", "Area (µm²)", "Angle (°)",
                                    "Magnification", "Units per pixel (µm/px)", "Points (pixels)", "Picture"}));
    const QString camera = tabs()->tabText(tabs()->currentIndex());
    // Quantities a line does not have stay as empty cells, so the columns keep their places. The
    // last cell is the text of the current tab.
    EXPECT_EQ(rows[1], (QStringList{"1", "Line", "50.000", "", "", "", "X10", "0.25", "(120,400) (320,400)", camera}));
    EXPECT_EQ(rows[2].mid(0, 2), (QStringList{"2", "Circle"}));
    EXPECT_EQ(rows[3].mid(0, 2), (QStringList{"3", "Polygon"}));
    EXPECT_EQ(m_window->findChild<QDockWidget*>("dockWidget_Results")->windowTitle(), QStringLiteral("Results"));
}

struct SavedScale {
    int nDotsPerMetre;
    QString strUnitsPerPixel, strUnit, strMagnification;
};

// Reads the file back from disk, so it sees what was written and not what the window holds. An
// unreadable file gives a null image, with 0 dots per metre and empty texts.
SavedScale ReadScale(const QString& path)
{
    const QImage picture = QImageReader(path).read();
    return {picture.dotsPerMeterX(), picture.text(QString::fromLatin1(kScaleUnitsPerPixelKey)),
            picture.text(QString::fromLatin1(kScaleUnitKey)), picture.text(QString::fromLatin1(kScaleMagnificationKey))};
}

TEST_F(ResultsWindow, SavedPicturesAndSnapshotsCarryTheCalibratedScale)
{
    NoticeAnswerer notices;
    // This has to run before calibrateX10(), while the window still has no scale to write.
    for (const char* suffix : {"png", "jpg"}) {
        const QString path = m_folder.filePath(QStringLiteral("uncalibrated.") + suffix);
        answerSaveDialog(path);
        action("actionSave")->trigger();
        EXPECT_TRUE(ReadScale(path).strUnit.isEmpty()) << suffix << ": no calibration, no scale";
    }

    calibrateX10();
    for (const char* suffix : {"png", "jpg"}) {
        const QString path = m_folder.filePath(QStringLiteral("calibrated.") + suffix);
        answerSaveDialog(path);
        action("actionSave")->trigger();
        const SavedScale scale = ReadScale(path);
        // 0.25 um per pixel is 4 pixels per um, hence 4,000,000 per metre.
        EXPECT_EQ(scale.nDotsPerMetre, 4000000) << suffix;
        EXPECT_EQ(scale.strUnitsPerPixel, QStringLiteral("0.25")) << suffix;
        EXPECT_EQ(scale.strUnit, QStringLiteral("um")) << suffix;
        EXPECT_EQ(scale.strMagnification, QStringLiteral("X10")) << suffix;
    }

    // Capture asks for no file name: the picture goes to snapDir under a name made from the fixed
    // clock.
    m_window->findChild<QPushButton*>("pushButton_Capture")->click();
    const SavedScale snapshot = ReadScale(m_window->saveTargets().snapDir + QStringLiteral("IMG2403051407090.png"));
    EXPECT_EQ(snapshot.nDotsPerMetre, 4000000);
    EXPECT_EQ(snapshot.strMagnification, QStringLiteral("X10"));
}

} // namespace
