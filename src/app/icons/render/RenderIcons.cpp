// Build tool: draws each SVG icon at the given sizes as bare pixels, so that
// the program shows its icons without an SVG renderer or an image decoder.
//
//   skyvane_render_icons OUTPUT_FOLDER SIZE,SIZE,... ICON.svg...
//
// Writes OUTPUT_FOLDER/NAME-SIZE.rgba for every icon and size: SIZE rows of
// SIZE pixels, each pixel four bytes R, G, B, A, premultiplied by alpha.

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SIZE,SIZE,... ICON.svg...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QList<int> sizes;
    for (const QString &text : QString::fromLatin1(argv[2]).split(QLatin1Char(','))) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", qPrintable(text));
            return 2;
        }
        sizes.append(size);
    }
    for (int i = 3; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer svg(source);
        if (!svg.isValid()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        for (int size : sizes) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            svg.render(&painter);
            painter.end();
            const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
            const QString target =
                QStringLiteral("%1/%2-%3.rgba").arg(folder, QFileInfo(source).completeBaseName()).arg(size);
            QFile file(target);
            const qint64 length = qint64(size) * size * 4;
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || file.write(reinterpret_cast<const char *>(pixels.constBits()), length) != length || !file.flush()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
                return 1;
            }
        }
    }
    return 0;
}
