// Every tool's values against values computed independently (tests/fixtures/
// measure_accuracy.tsv, each with its derivation): a mouse script is replayed through
// the element manager, the view painted, and each label read back.
#include "MeasureTestSupport.h"

#include "Calibration.h"
#include "GVLRuler.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace measuretest {
namespace {

struct AccuracyCase {
    std::string szName;  // named like the other tables' cases, so CaseName applies
    // The fields follow the column order of the fixture, because LoadCases fills them by position.
    QString strCalibration, strUnit, strTool, strScript, strWanted;
};

std::vector<AccuracyCase> LoadCases()
{
    std::vector<AccuracyCase> cases;
    QFile file(QStringLiteral(KORVEX_FIXTURES_DIR "/measure_accuracy.tsv"));
    // This runs while the suite is being set up, outside any test, so a missing file cannot be
    // reported here and gives an empty list instead.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        // A row with any other number of columns is dropped without a message.
        if (f.size() == 6)
            cases.push_back({f[0].toStdString(), f[1], f[2], f[3], f[4], f[5]});
    }
    return cases;
}

int DrawTypeOf(const QString& strTool)
{
    static const std::map<QString, int> kTools{
        {QStringLiteral("line"), DrawType::Line},           {QStringLiteral("angle"), DrawType::Angle},
        {QStringLiteral("angle4"), DrawType::Angle4},       {QStringLiteral("rect"), DrawType::Rect},
        {QStringLiteral("polygon"), DrawType::Polygon},     {QStringLiteral("circle"), DrawType::Circle},
        {QStringLiteral("circle3"), DrawType::CircleT},     {QStringLiteral("twocircles"), DrawType::TwoCircles},
        {QStringLiteral("vertlines"), DrawType::VertLines}, {QStringLiteral("move"), DrawType::Move}};
    const auto it = kTools.find(strTool);
    // An unknown name gives None instead of an error, so a misspelt tool shows up only in the
    // checks that follow the replay.
    return it == kTools.end() ? DrawType::None : it->second;
}

// A 300-pixel ruler standing for the magnification's micrometres per pixel, in the unit.
CalibrationEntry EntryFor(const QString& strCalibration, const QString& strUnit)
{
    static const std::map<QString, double> kUmPerPixel{
        {QStringLiteral("X4"), 1.5}, {QStringLiteral("X40"), 0.15}, {QStringLiteral("X100"), 0.06}};
    // Each unit maps to its index in the calibration entry and its length in micrometres.
    static const std::map<QString, std::pair<int, double>> kUnits{{QStringLiteral("um"), {0, 1.0}},
                                                                  {QStringLiteral("mm"), {1, 1e3}},
                                                                  {QStringLiteral("cm"), {2, 1e4}},
                                                                  {QStringLiteral("inch"), {3, 25400.0}},
                                                                  {QStringLiteral("dm"), {4, 1e5}}};
    CalibrationEntry entry;
    entry.bIsInited = true;
    entry.m_rtUnit = kUnits.at(strUnit).first;
    // This form gives the ruler directly: R100,250,400,250,30 is a ruler from (100, 250) to (400,
    // 250) that is 30 units long. All five numbers must be there, since they are read by index.
    if (strCalibration.startsWith(QLatin1Char('R'))) {
        const QStringList v = strCalibration.mid(1).split(QLatin1Char(','));
        entry.start = QPoint(v[0].toInt(), v[1].toInt());
        entry.end = QPoint(v[2].toInt(), v[3].toInt());
        entry.realLen = v[4].toDouble();
        return entry;
    }
    entry.start = QPoint(100, 250);
    entry.end = QPoint(400, 250);
    // The ruler is 300 pixels long, so X40 gives 300 * 0.15 = 45 in um and 45 / 1000 = 0.045 in
    // mm.
    entry.realLen = 300 * kUmPerPixel.at(strCalibration) / kUnits.at(strUnit).second;
    return entry;
}

void Replay(CGVLElemMgr& mgr, const QString& strScript)
{
    // A script such as "P10,20 M50,20 R50,20" holds one letter per step with its arguments
    // attached. Empty parts are skipped, so a step has at least its letter.
    for (const QString& step : strScript.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QChar op = step.at(0);
        const QStringList xy = step.mid(1).split(QLatin1Char(','));
        // Steps without two coordinates, such as V or a T with a tool name, get the point (0, 0)
        // and do not use it.
        const QPoint pt = xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint();
        switch (op.toLatin1()) {
        case 'P': mgr.OnLButtonDown(pt); break;
        case 'M': mgr.OnMouseMove(pt); break;
        case 'R': mgr.OnLButtonUp(pt); break;
        case 'C': Click(mgr, pt); break;
        case 'K': mgr.OnRButtonDown(pt); break;
        case 'T': mgr.SetDrawType(DrawTypeOf(step.mid(1))); break;
        case 'V': mgr.m_pRuler->m_bVisible = 1; break;
        // FAIL returns from Replay only; the calling test goes on to its own checks.
        default: FAIL() << "unknown step " << step.toStdString();
        }
    }
}

// The label a target names: L<n> of the first measurement, or C<i>L<n> of its child i.
const CGVLText* Target(const CGVLElemMgr& mgr, const QString& strTarget)
{
    static const QRegularExpression kPattern(QStringLiteral("^(?:C(\\d+))?L(\\d+)$"));
    const QRegularExpressionMatch m = kPattern.match(strTarget);
    if (!m.hasMatch() || mgr.ElemCount() == 0)
        return nullptr;
    const CGVLShape* pShape = mgr.Elem(0);
    if (!m.captured(1).isEmpty()) {
        const int nChild = m.captured(1).toInt();
        // A child index past the end gives null, which the test reports together with the target's
        // name.
        if (nChild >= pShape->ChildCount())
            return nullptr;
        pShape = pShape->Child(nChild);
    }
    return pShape->Label(m.captured(2).toInt());
}

int Decimals(const QString& strNumber)
{
    const int nDot = strNumber.indexOf(QLatin1Char('.'));
    // "12.500" has its dot at index 2, so 6 - 2 - 1 = 3 decimals.
    return nDot < 0 ? 0 : strNumber.size() - nDot - 1;
}

int SignificantDigits(const QString& strNumber)
{
    // Leading zeros do not count but trailing ones do: "0.0450" becomes "00450", then "450", which
    // is 3 digits.
    QString digits = strNumber;
    digits.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.size();
}

class MeasureAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(MeasureAccuracy, LabelAgreesWithIndependentValue)
{
    const AccuracyCase& c = GetParam();
    CGVLElemMgr mgr;
    // The calibration goes in before the replay, so the script can still move the ruler and change
    // the factor.
    ApplyCalibration(mgr, EntryFor(c.strCalibration, c.strUnit));
    mgr.SetDrawType(DrawTypeOf(c.strTool));
    Replay(mgr, c.strScript);
    ASSERT_EQ(mgr.ElemCount(), 1);
    // Called for its painting, which brings the label texts up to date; the returned text is not
    // needed here.
    DrawnLabel(mgr, 0);

    // "target=prefix value suffix"; the prefix may be empty.
    for (const QString& wanted : c.strWanted.split(QStringLiteral(" ; "))) {
        const QString strTarget = wanted.section(QLatin1Char('='), 0, 0);
        // Everything after the first equals sign is kept, so a prefix may contain one itself:
        // "L0=L= 10.000 um" gives target L0 and the parts "L=", "10.000" and "um". An empty prefix
        // still yields an empty first part, so the count stays three.
        const QStringList parts = wanted.section(QLatin1Char('='), 1).split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 3) << wanted.toStdString();
        const CGVLText* pLabel = Target(mgr, strTarget);
        ASSERT_NE(pLabel, nullptr) << strTarget.toStdString();
        const QString shown = pLabel->m_strText;
        SCOPED_TRACE(shown.toStdString());
        // Checked before the number is cut out, because the cut relies on the lengths of prefix
        // and suffix. "L=10.000um" leaves the 6 characters "10.000".
        ASSERT_TRUE(shown.startsWith(parts[0]) && shown.endsWith(parts[2]));
        const QString number = shown.mid(parts[0].size(), shown.size() - parts[0].size() - parts[2].size());
        // A correctly rounded label is off by at most half a unit in its last shown digit, 0.0005
        // for "10.000". The tiny extra factor admits exact halves despite binary rounding.
        const double dHalfStep = 0.5 * std::pow(10.0, -Decimals(number));
        EXPECT_NEAR(number.toDouble(), parts[1].toDouble(), dHalfStep * (1 + 1e-9));
        // Angles keep their one decimal; every measured length or area shows four digits.
        if (parts[2] != QLatin1String("deg."))
            EXPECT_GE(SignificantDigits(number), 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixture, MeasureAccuracy, ::testing::ValuesIn(LoadCases()), CaseName());

// With no cases loaded the suite above would run nothing and still pass, so an unread fixture has
// to fail here.
TEST(MeasureAccuracyFixture, IsRead)
{
    EXPECT_FALSE(LoadCases().empty());
}

} // namespace
} // namespace measuretest
