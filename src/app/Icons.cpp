#include "Icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <iterator>

namespace skyvane {

namespace {

// The sizes each icon is stored at, smallest first.
constexpr int storedSides[] = {SKYVANE_ICON_SIZES};

// Draws an icon from its stored pixels (rows of R, G, B, A bytes,
// premultiplied), read in place from the program's resources when a size
// is first shown; a size between two stored ones is scaled down from the
// larger.
class ArtEngine : public QIconEngine {
public:
    explicit ArtEngine(const QString &name) : m_name(name) {}

    QIconEngine *clone() const override { return new ArtEngine(m_name); }
    QString key() const override { return QStringLiteral("SkyvaneArt"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : storedSides)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        const QString cacheKey = QStringLiteral("skyvane-art-%1-%2-%3").arg(m_name).arg(side).arg(int(mode));
        QPixmap art;
        if (QPixmapCache::find(cacheKey, &art))
            return art;
        art = QPixmap::fromImage(stored(side));
        if (art.isNull())
            return art;
        if (art.width() != side)
            art = art.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            QStyleOption option;
            option.palette = QApplication::palette();
            art = QApplication::style()->generatedIconPixmap(mode, art, &option);
        }
        QPixmapCache::insert(cacheKey, art);
        return art;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap art = pixmap(rect.size() * ratio, mode, state);
        art.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, art);
    }

private:
    // The smallest stored size not below `side`, else the largest.
    QImage stored(int side) const
    {
        const int *found = std::lower_bound(std::begin(storedSides), std::end(storedSides), side);
        const int from = found == std::end(storedSides) ? storedSides[std::size(storedSides) - 1] : *found;
        const QResource resource(QStringLiteral(":/icons/%1-%2.rgba").arg(m_name).arg(from));
        // Stored uncompressed, and read in place: the resource lives as long
        // as the program, and the pixmap made from the image is a copy.
        if (resource.compressionAlgorithm() != QResource::NoCompression || resource.size() != qint64(from) * from * 4)
            return {};
        return QImage(resource.data(), from, from, from * 4,
                      QImage::Format_RGBA8888_Premultiplied);
    }

    QString m_name;
};

} // namespace

QIcon icon(const QString &name)
{
    return QIcon(new ArtEngine(name));
}

} // namespace skyvane
