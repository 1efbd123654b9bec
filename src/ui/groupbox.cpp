#include "groupbox.h"

#include "programstyle.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>
#include <optional>

namespace {

// As the Fusion style draws a group box's frame: this picture, its corners of this size, stretched over the
// box from this far below its title.
const QString kFramePicture =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
constexpr int kCorner = 6;
constexpr int kTopMargin = 3;

// Qt's raster engine shares a fill of more than 96 spans with its thread pool; a band of this many rows stays
// under that unless the box's children cut its rows into more than six pieces.
constexpr int kBandRows = 16;

// The picture's centre as a premultiplied pixel, where it is one colour; otherwise nothing.
std::optional<QRgb> uniformCentre(const QPixmap& picture) {
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.width() <= 2 * kCorner || image.height() <= 2 * kCorner) return std::nullopt;
    const QRgb first = reinterpret_cast<const QRgb*>(image.constScanLine(kCorner))[kCorner];
    for (int y = kCorner; y < image.height() - kCorner; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(line + kCorner, line + image.width() - kCorner,
                         [&](QRgb pixel) { return pixel == first; }))
            return std::nullopt;
    }
    return first;
}

const QPixmap& framePicture() {
    static const QPixmap picture = QPixmap::fromImage(ui::readPng(kFramePicture));
    return picture;
}

const std::optional<QRgb>& frameCentre() {
    static const std::optional<QRgb> centre = uniformCentre(framePicture());
    return centre;
}

// The frame as the style's qDrawBorderPixmap draws it, its corners and edges through the same fragments, and
// its centre, one colour, copied in bands of rows instead of stretched: the same pixels for less work.
bool drawFusionFrame(QPainter& painter, const QRect& frame) {
    const QPixmap& picture = framePicture();
    const std::optional<QRgb>& centre = frameCentre();
    if (!centre || painter.transform().type() > QTransform::TxTranslate || picture.devicePixelRatio() != 1)
        return false;
    const int w = picture.width(), h = picture.height(), m = kCorner;
    const int left = frame.left(), top = frame.top(), right = frame.right() + 1, bottom = frame.bottom() + 1;
    QList<QPainter::PixmapFragment> fragments;
    const auto add = [&](QRect to, QRect from) {
        if (to.isEmpty()) return;
        fragments << QPainter::PixmapFragment::create(
            QRectF(to).center(), from, qreal(to.width()) / from.width(), qreal(to.height()) / from.height());
    };
    add({left, top, m, m}, {0, 0, m, m});
    add({right - m, top, m, m}, {w - m, 0, m, m});
    add({left, bottom - m, m, m}, {0, h - m, m, m});
    add({right - m, bottom - m, m, m}, {w - m, h - m, m, m});
    add({left + m, top, right - left - 2 * m, m}, {m, 0, w - 2 * m, m});
    add({left + m, bottom - m, right - left - 2 * m, m}, {m, h - m, w - 2 * m, m});
    add({left, top + m, m, bottom - top - 2 * m}, {0, m, m, h - 2 * m});
    add({right - m, top + m, m, bottom - top - 2 * m}, {w - m, m, m, h - 2 * m});
    painter.drawPixmapFragments(fragments.constData(), int(fragments.size()), picture);

    const QRect inside(left + m, top + m, right - left - 2 * m, bottom - top - 2 * m);
    if (inside.isEmpty()) return true;
    QImage band(inside.width(), std::min(kBandRows, inside.height()), QImage::Format_ARGB32_Premultiplied);
    band.fill(*centre);
    for (int y = inside.top(); y <= inside.bottom(); y += band.height())
        painter.drawImage(QPoint(inside.left(), y), band,
                          QRect(0, 0, band.width(), std::min(band.height(), inside.bottom() + 1 - y)));
    return true;
}

}  // namespace

bool GroupBox::drawsFrameItself() {
    return frameCentre().has_value() && framePicture().devicePixelRatio() == 1;
}

void GroupBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    if ((option.subControls & QStyle::SC_GroupBoxFrame) &&
        ui::drawingStyleName(style()).compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
        // The frame starts below the title, as the style places it; the title is drawn by the style after it.
        const int titleHeight = isCheckable() || !title().isEmpty()
                                    ? std::max(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight),
                                               option.fontMetrics.height())
                                    : 0;
        if (drawFusionFrame(painter, option.rect.adjusted(0, titleHeight + kTopMargin, 0, 0)))
            option.subControls &= ~QStyle::SC_GroupBoxFrame;
    }
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}
