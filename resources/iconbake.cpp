// Build-time tool: renders one SVG into a square, transparent PNG.
// Usage: korvex_iconbake <size> <input.svg> <output.png>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

QImage renderSquare(QSvgRenderer& renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this the areas the drawing leaves free would
    // hold garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The drawing is stretched to fill the square: a 200x100 SVG at size 64 becomes 64x64, so
    // sources should be square.
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image;
}

int fail(const QString& message)
{
    QTextStream(stderr) << "korvex_iconbake: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail(QStringLiteral("usage: korvex_iconbake <size> <input.svg> <output.png>"));

    bool sizeIsNumber = false;
    const int size = QString::fromLocal8Bit(argv[1]).toInt(&sizeIsNumber);
    const QString input = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    // "64px" fails the conversion, while "-5" converts and is caught by the range test.
    if (!sizeIsNumber || size <= 0)
        return fail(QStringLiteral("size must be a positive number, got \"%1\"").arg(argv[1]));

    QSvgRenderer renderer(input);
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot read SVG %1").arg(input));

    // Saving does not create directories. If this fails, the failure shows up as a failed save
    // below.
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!renderSquare(renderer, size).save(output, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}
