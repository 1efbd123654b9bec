#include "stage.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtMath>

namespace {

const QColor kPanel(0x00, 0x00, 0x00, 0x60);
const QColor kCard(0xFF, 0xFF, 0xFF, 0x22);
const QColor kCardEdge(0xFF, 0xD5, 0x4A, 0xB0);
// The program's own background: a deep festive red.
const QList<QColor> kOwnBackground{QColor(0x9A, 0x10, 0x10), QColor(0x3A, 0x04, 0x04)};

bool onCard(const QRectF& card, const ui::StageText& text) {
    return card.contains(text.area.center());
}

bool onAnyCard(const ui::StageLayout& layout, const ui::StageText& text) {
    return std::any_of(layout.cards.cbegin(), layout.cards.cend(),
                       [&text](const QRectF& card) { return onCard(card, text); });
}

// The grow-in overshoots before it settles: every pixel a card is ever drawn on.
constexpr qreal kOvershoot = 1.12;

QRect footprint(const QRectF& card) {
    const QSizeF grown = card.size() * kOvershoot;
    return QRectF(card.center() - QPointF(grown.width(), grown.height()) / 2, grown)
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2);
}

// Where what one list has and the other has not is drawn.
template <typename T, typename Area>
void addDifferences(QRegion& region, const QList<T>& a, const QList<T>& b, Area area) {
    for (const T& item : a)
        if (!b.contains(item)) region += area(item).toAlignedRect();
    for (const T& item : b)
        if (!a.contains(item)) region += area(item).toAlignedRect();
}

void paintText(QPainter& painter, const ui::StageText& text, QPointF offset = {}) {
    painter.setFont(text.font);
    painter.setPen(text.colour);
    painter.drawText(text.area.translated(offset), text.flags, text.text);
}

}  // namespace

Stage::Stage(ui::StageLook look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {
    setObjectName(QStringLiteral("舞台"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("舞台"));
    setAccessibleDescription(QStringLiteral("投影上给观众看的画面"));
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &Stage::frame);
}

void Stage::setScene(const ui::StageScene& scene, bool reveal) {
    const bool newCards = scene.cards != m_scene.cards;
    m_scene = scene;
    m_revealing = reveal && newCards && !scene.cards.isEmpty();
    if (m_revealing) {
        m_revealClock.start();
        m_cardsWhole = 0;
    }
    if (scene.phase == ui::StageScene::Phase::Rolling && !scene.number.isEmpty()) m_number = scene.number;
    update(relayout());
    // A rolling number may stand anywhere in its area until its first frame says where.
    if (scene.phase == ui::StageScene::Phase::Rolling) m_numberDrawn = m_layout.numberArea.toAlignedRect();
    if (m_revealing && !m_frame.isActive()) frame();
}

void Stage::rollNumber(const QString& number) {
    m_number = number;
    m_numberDue = true;
    if (!m_frame.isActive()) frame();
}

void Stage::setBlack(bool black) {
    m_black = black;
    update();
}

void Stage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_background = {};
    m_digits.clear();
    update(relayout());
}

QRegion Stage::relayout() {
    if (width() <= 0 || height() <= 0) return {};
    const ui::StageLayout before = std::exchange(m_layout, ui::layoutStage(size(), m_look, m_scene));
    if (m_layout.numberFont != before.numberFont) m_digits.clear();
    // Only what changed is painted again: a stop changes the number, the cards and a line or two, not the
    // screen.
    // Goal: a stop's reveal at 4K takes no more CPU than a plain label shown a new number 60 times a second.
    QRegion changed;
    addDifferences(changed, before.texts, m_layout.texts,
                   [](const ui::StageText& text) { return text.area; });
    addDifferences(changed, before.pictures, m_layout.pictures,
                   [](const ui::StagePicture& picture) { return picture.area; });
    addDifferences(changed, before.panels, m_layout.panels, [](const QRectF& panel) { return panel; });
    if (before.prizeBar != m_layout.prizeBar || before.prizeBarColour != m_layout.prizeBarColour)
        changed += (before.prizeBar | m_layout.prizeBar).toAlignedRect().adjusted(-2, -2, 2, 2);
    for (const Card& card : std::as_const(m_cards)) changed += footprint(card.area);
    // The rolling number is drawn over the still picture, not in it: where it stood is painted again.
    if (m_numberDrawn.isValid() && m_scene.phase != ui::StageScene::Phase::Rolling) {
        changed += m_numberDrawn;
        m_numberDrawn = {};
    }
    const QSize pixels = size() * devicePixelRatioF();
    if (m_still.size() != pixels) changed = rect();
    paintStill(changed);
    m_cards.clear();
    for (int i = 0; i < m_layout.cards.size(); ++i) m_cards << cardPicture(i);
    for (const Card& card : std::as_const(m_cards)) changed += footprint(card.area);
    return changed;
}

void Stage::paintStill(const QRegion& region) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (m_background.size() != pixels) {
        m_background = QPixmap(pixels);
        m_background.setDevicePixelRatio(ratio);
        QPainter painter(&m_background);
        if (!m_look.background.isNull()) {
            // Cropped to the screen's shape, never stretched.
            const QImage scaled =
                m_look.background.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            painter.resetTransform();
            painter.drawImage(
                QPoint(0, 0), scaled,
                QRect((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2,
                      pixels.width(), pixels.height()));
        } else {
            const QList<QColor>& colours =
                m_look.backgroundColours.isEmpty() ? kOwnBackground : m_look.backgroundColours;
            QLinearGradient gradient(0, 0, 0, height());
            for (qsizetype i = 0; i < colours.size(); ++i)
                gradient.setColorAt(colours.size() == 1 ? 0 : qreal(i) / (colours.size() - 1), colours.at(i));
            if (colours.size() == 1) gradient.setColorAt(1, colours.constFirst());
            painter.fillRect(rect(), gradient);
        }
    }
    if (m_still.size() != pixels) {
        m_still = QPixmap(pixels);
        m_still.setDevicePixelRatio(ratio);
    }
    QPainter painter(&m_still);
    painter.setClipRegion(region);
    painter.drawPixmap(0, 0, m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal radius = height() * 0.02;
    for (const QRectF& panel : m_layout.panels) {
        QPainterPath path;
        path.addRoundedRect(panel, radius, radius);
        painter.fillPath(path, kPanel);
    }
    if (!m_layout.prizeBar.isEmpty()) {
        QPainterPath bar;
        bar.addRoundedRect(m_layout.prizeBar, m_layout.prizeBar.height() / 2, m_layout.prizeBar.height() / 2);
        painter.fillPath(bar, m_layout.prizeBarColour);
        painter.setPen(QPen(kCardEdge, std::max(1.0, height() / 400.0)));
        painter.drawPath(bar);
    }
    for (const ui::StagePicture& picture : m_layout.pictures) {
        // QR codes sharp, module by module; pictures smooth.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !picture.role.endsWith(u"-qr"));
        if (!picture.image.isNull()) painter.drawImage(picture.area, picture.image);
    }
    for (const ui::StageText& text : m_layout.texts) {
        if (!onAnyCard(m_layout, text)) paintText(painter, text);
    }
}

Stage::Card Stage::cardPicture(int card) const {
    // A card and its texts in a picture of its own, which the reveal scales and fades in: a card of a grid as
    // its cell, a single winner's as tight as its texts, since every pixel of it is drawn again at each
    // frame.
    QRectF area = m_layout.cards.at(card);
    if (m_layout.cards.size() == 1) {
        QRectF tight;
        for (const ui::StageText& text : m_layout.texts) {
            if (onCard(area, text))
                tight |= QFontMetricsF(text.font).boundingRect(text.area, text.flags, text.text);
        }
        const qreal pad = height() * 0.01;
        area = tight.adjusted(-pad, -pad, pad, pad).toAlignedRect() & area.toAlignedRect();
    }
    const qreal ratio = devicePixelRatioF();
    QPixmap picture((area.size() * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_layout.cards.size() > 1) {
        const qreal radius = area.height() * 0.08;
        QPainterPath path;
        const qreal edge = std::max(1.0, height() / 500.0);
        path.addRoundedRect(QRectF(QPointF(), area.size()).adjusted(edge, edge, -edge, -edge), radius,
                            radius);
        painter.fillPath(path, kCard);
        painter.setPen(QPen(kCardEdge, edge));
        painter.drawPath(path);
    }
    for (const ui::StageText& text : m_layout.texts) {
        if (onCard(m_layout.cards.at(card), text)) paintText(painter, text, -area.topLeft());
    }
    return {area, picture};
}

qreal Stage::cardProgress(int card) const {
    if (!m_revealing) return 1;
    const qreal elapsed = qreal(m_revealClock.elapsed()) - card * kCardStagger;
    return std::clamp(elapsed / kRevealMilliseconds, 0.0, 1.0);
}

QRect Stage::changingCards() {
    // The cards that grow now, and those that have just come to stand whole; the rest are as they were.
    QRectF bounds;
    for (int i = 0; i < m_cards.size(); ++i) {
        const qreal progress = cardProgress(i);
        if (progress > 0 && i >= m_cardsWhole) bounds |= footprint(m_cards.at(i).area);
        if (progress >= 1 && i == m_cardsWhole) ++m_cardsWhole;
    }
    return bounds.toAlignedRect();
}

void Stage::frame() {
    // At the screen's frame rate while anything moves; idle otherwise.
    const QScreen* shown = screen();
    const int period =
        std::max(1, qFloor(1000 / (shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60)));
    bool moving = false;
    if (m_numberDue) {
        // Where the last number was drawn and where this one will be: the digits, not the area's width.
        m_numberDue = false;
        const QRect drawn = numberRect(m_number);
        update(drawn | m_numberDrawn);
        m_numberDrawn = drawn;
        moving = true;
    }
    if (m_revealing) {
        update(changingCards());
        if (cardProgress(int(m_layout.cards.size()) - 1) >= 1) {
            m_revealing = false;
            emit revealed();
        } else {
            moving = true;
        }
    }
    if (moving && !m_frame.isActive())
        m_frame.start(period);
    else if (!moving)
        m_frame.stop();
}

const QPixmap& Stage::digit(QChar c) {
    auto found = m_digits.find(c);
    if (found != m_digits.end()) return *found;
    // Large glyphs are not cached by Qt: each character of the number is drawn once, kept as a picture.
    // Goal: the roll at 4K takes no more CPU than a plain label shown a new number 60 times a second.
    const QFontMetricsF metrics(m_layout.numberFont);
    const qreal ratio = devicePixelRatioF();
    const qreal pad = metrics.height() / 8;
    QPixmap glyph(
        QSizeF((metrics.horizontalAdvance(c) + 2 * pad) * ratio, m_layout.numberArea.height() * ratio)
            .toSize());
    glyph.setDevicePixelRatio(ratio);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setFont(m_layout.numberFont);
    painter.setPen(QColor(0xFF, 0xD5, 0x4A));
    painter.drawText(QRectF(pad, 0, metrics.horizontalAdvance(c), m_layout.numberArea.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QString(c));
    return *m_digits.insert(c, glyph);
}

qreal Stage::numberWidth(const QString& number) const {
    const QFontMetricsF metrics(m_layout.numberFont);
    qreal width = 0;
    for (QChar c : number) width += metrics.horizontalAdvance(c);
    return width;
}

QRect Stage::numberRect(const QString& number) const {
    const QFontMetricsF metrics(m_layout.numberFont);
    const QRectF area = m_layout.numberArea;
    const qreal width = numberWidth(number);
    const qreal pad = metrics.height() / 8;
    const qreal shown = std::min(width, area.width()) + 2 * pad;
    return QRectF(area.center().x() - shown / 2, area.top(), shown, area.height())
               .toAlignedRect()
               .adjusted(-1, 0, 1, 0) &
           rect();
}

void Stage::paintNumber(QPainter& painter, const QString& number) {
    const QFontMetricsF metrics(m_layout.numberFont);
    const QRectF area = m_layout.numberArea;
    const qreal width = numberWidth(number);
    const qreal pad = metrics.height() / 8;
    // A number longer than the longest the event has been measured for is shrunk to fit.
    const qreal shrink = width > area.width() ? area.width() / width : 1;
    painter.save();
    painter.translate(area.center());
    painter.scale(shrink, shrink);
    qreal x = -width / 2;
    for (QChar c : number) {
        painter.drawPixmap(QPointF(x - pad, -area.height() / 2), digit(c));
        x += metrics.horizontalAdvance(c);
    }
    painter.restore();
}

void Stage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (m_black) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    painter.drawPixmap(event->rect(), m_still,
                       QRectF(QPointF(event->rect().topLeft()) * devicePixelRatioF(),
                              QSizeF(event->rect().size()) * devicePixelRatioF()));
    if (m_scene.phase == ui::StageScene::Phase::Rolling && !m_number.isEmpty())
        paintNumber(painter, m_number);
    if (m_scene.phase != ui::StageScene::Phase::Revealed) return;
    // A growing card is scaled without smoothing: it is in motion for a third of a second and whole after.
    // Goal: a stop's reveal at 4K takes no more CPU than a plain label shown a new number 60 times a second.
    static const QEasingCurve grow(QEasingCurve::OutBack);
    for (int i = 0; i < m_cards.size(); ++i) {
        const qreal progress = cardProgress(i);
        if (progress <= 0) continue;
        const QRectF area = m_cards.at(i).area;
        const QPixmap& picture = m_cards.at(i).picture;
        if (progress >= 1) {
            painter.drawPixmap(area.topLeft(), picture);
            continue;
        }
        // The card grows in from the middle of its place, and comes into sight as it grows.
        const qreal scale = 0.6 + 0.4 * grow.valueForProgress(progress);
        painter.save();
        painter.setOpacity(std::min(1.0, progress * 2));
        painter.translate(area.center());
        painter.scale(scale, scale);
        painter.drawPixmap(QPointF(-area.width() / 2, -area.height() / 2), picture);
        painter.restore();
    }
}

QImage Stage::grabStage() {
    // Opaque, as the screen shows it, whatever format the grab was made in.
    return grab().toImage().convertToFormat(QImage::Format_RGB32);
}
