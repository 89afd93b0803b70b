#include "SliderSpinBox.h"

#include <QBoxLayout>
#include <QEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

namespace {

const double kLogMantissas[] = {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0};
constexpr int kMantissaCount = 10;
// Values this close to a scale mark count as on it.
constexpr double kOnMark = 1e-9;

// Scale mark i: mantissa i % 10 times 10^(i / 10), for any integer i.
double logMark(long long index)
{
    const long long decade = index >= 0 ? index / kMantissaCount : -((-index + kMantissaCount - 1) / kMantissaCount);
    const long long within = index - decade * kMantissaCount;
    return kLogMantissas[within] * std::pow(10.0, double(decade));
}

// The index of the highest mark at or below value.
long long markAtOrBelow(double value)
{
    const double decade = std::floor(std::log10(value) + kOnMark);
    const double mantissa = value / std::pow(10.0, decade);
    long long index = (long long)decade * kMantissaCount;
    for (int i = kMantissaCount - 1; i >= 0; --i)
        if (mantissa + kOnMark * 10 >= kLogMantissas[i])
            return index + i;
    return index;
}

// The slider units of the panels whose value labels do not show plain slider steps.
SliderUnit unitOf(const QString& panelClass, const QString& sliderName)
{
    // Exposure in ms for every camera kind: all count it in steps of 100 microseconds.
    if (sliderName == QLatin1String("Slider_ExposureTime") || sliderName == QLatin1String("Slider_UVCExposureTime"))
        return {0.1, 1, true, QStringLiteral(" ms")};
    const bool gainSlider = sliderName == QLatin1String("Slider_Red") || sliderName == QLatin1String("Slider_Green") ||
                            sliderName == QLatin1String("Slider_Blue");
    if (panelClass == QLatin1String("WhiteBalance") && gainSlider)
        return {0.01, 2, false, QString()};
    return {};
}

// The box layout holding widget directly, searched through nested layouts.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget, int* index)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            *index = i;
            return qobject_cast<QBoxLayout*>(layout);
        }
        if (QBoxLayout* inner = boxHolding(item->layout(), widget, index))
            return inner;
    }
    return nullptr;
}

} // namespace

double LogStep(double value, int steps)
{
    if (steps == 0 || value <= 0)
        return value;
    const long long below = markAtOrBelow(value);
    const bool onMark = std::fabs(logMark(below) - value) <= kOnMark * value * 10;
    // Going up from between two marks, the first step lands on the next mark.
    const long long start = (steps > 0 || onMark) ? below : below + 1;
    return logMark(start + steps);
}

SliderSpinBox::SliderSpinBox(QSlider* slider, const SliderUnit& unit)
    : m_pSlider(slider), m_unit(unit)
{
    setObjectName(slider->objectName() + QStringLiteral("_Spin"));
    setDecimals(unit.decimals);
    setSingleStep(unit.perStep);
    setSuffix(unit.suffix);
    setKeyboardTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignRight);
    showSliderRange();
    showSliderValue(slider->value());
    setEnabled(slider->isEnabled());
    setHidden(slider->isHidden());
    connect(slider, &QSlider::rangeChanged, this, &SliderSpinBox::showSliderRange);
    connect(slider, &QSlider::valueChanged, this, &SliderSpinBox::showSliderValue);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &SliderSpinBox::moveSlider);
    slider->installEventFilter(this);
}

void SliderSpinBox::stepBy(int steps)
{
    if (!m_unit.logarithmic) {
        QDoubleSpinBox::stepBy(steps);
        return;
    }
    // Stay on the slider's grid, and move at least one slider step.
    const double wanted = LogStep(value(), steps);
    double next = std::round(wanted / m_unit.perStep) * m_unit.perStep;
    if (std::fabs(next - value()) < m_unit.perStep / 2)
        next = value() + (steps > 0 ? m_unit.perStep : -m_unit.perStep);
    setValue(next);
}

void SliderSpinBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}

bool SliderSpinBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pSlider && event->type() == QEvent::EnabledChange)
        setEnabled(m_pSlider->isEnabled());
    // A panel hides the sliders a camera does not have; their boxes go with them.
    if (watched == m_pSlider && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        setHidden(m_pSlider->isHidden());
    return QDoubleSpinBox::eventFilter(watched, event);
}

void SliderSpinBox::showSliderRange()
{
    const QSignalBlocker quiet(this);
    setRange(m_pSlider->minimum() * m_unit.perStep, m_pSlider->maximum() * m_unit.perStep);
    setValue(m_pSlider->value() * m_unit.perStep);
}

void SliderSpinBox::showSliderValue(int value)
{
    const QSignalBlocker quiet(this);
    setValue(value * m_unit.perStep);
}

void SliderSpinBox::moveSlider(double value)
{
    const int steps = int(std::lround(value / m_unit.perStep));
    if (steps == m_pSlider->value())
        return;
    m_pSlider->setValue(steps);
    // Some panels write the camera only when the user moves the slider.
    emit m_pSlider->sliderMoved(m_pSlider->value());
}

void AddSliderSpinBoxes(QWidget* panel)
{
    const QString panelClass = QString::fromLatin1(panel->metaObject()->className());
    for (QSlider* slider : panel->findChildren<QSlider*>()) {
        int index = -1;
        QBoxLayout* column = slider->parentWidget() ? boxHolding(slider->parentWidget()->layout(), slider, &index)
                                                    : nullptr;
        if (!column)
            continue;
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        column->removeWidget(slider);
        row->addWidget(slider, 1);
        auto* spin = new SliderSpinBox(slider, unitOf(panelClass, slider->objectName()));
        row->addWidget(spin);
        column->insertLayout(index, row);
    }
}
