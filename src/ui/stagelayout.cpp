/*
 * Turns a screen size, a look and a scene into a flat list of panels, pictures, cards and texts
 * with their fonts, which the stage widget then paints. Every measure is a part of the screen's
 * height, and the width only limits, so one set of numbers serves each aspect. A builder used once
 * lays out the banner and prize bar, then the body of the scene's phase, then the footer, which
 * reads the page count the body has left. Fonts are found by measuring, with one search for the
 * largest size that fits. The same layout is run on an imagined 1920×1080 hall to warn of texts
 * that would come out too small to read.
 */
#include "stagelayout.h"

#include "draw/event.h"
#include "fonts.h"
#include "qrcode.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

const QColor kGold(0xFF, 0xD5, 0x4A);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kPale(0xFF, 0xE9, 0xC8);
const QColor kAbsentGrey(0xA0, 0xA0, 0xA0);

// The flags go both to the measuring in fittedFont() and into the StageText for painting, so what
// was measured is what is drawn. Single line means that a newline in a title does not break it;
// texts that need their line breaks pass Qt::AlignCenter alone.
constexpr int kLine = Qt::AlignCenter | Qt::TextSingleLine;

// Every height on the stage is a part of the screen's: read from the back of a hall at any size alike.
struct Heights {
    // In pixels, the height of the stage being laid out: at 1080, a part of 0.025 is 27.
    qreal h;
    qreal operator()(qreal part) const { return h * part; }
};

// The checkable draw's hexadecimal strings in groups of four, sixteen characters a line: read aloud and
// compared by eye group by group.
QString grouped(const QString& hex) {
    // 64 characters give four lines of four groups; 20 give one full line and a second with a
    // single group. An empty string gives an empty result, which text() then skips.
    QStringList lines;
    for (qsizetype line = 0; line < hex.size(); line += 16) {
        QStringList groups;
        // A line's 16 is a multiple of 4, so no group straddles two lines; only the string's own
        // end can leave a shorter group, which mid() returns as it is.
        for (qsizetype i = line; i < std::min(hex.size(), line + 16); i += 4) groups << hex.mid(i, 4);
        lines << groups.join(u' ');
    }
    return lines.join(u'\n');
}

// The line under a winner's name: the columns shown, or that the winner is absent.
QString detailsOf(const StageCard& card) {
    // The result is empty only for a winner who is present and has no details. grid() relies on
    // this: one absent winner is enough to give the cards a details line.
    if (!card.absent) return card.details;
    return card.details.isEmpty() ? QStringLiteral("未到场") : card.details + QStringLiteral("　未到场");
}

QString cardLine(const StageCard& card) {
    // Empty parts are left out before joining, so a winner without a name does not leave two
    // spaces in a row. Used where a winner takes one line: the strip of earlier winners and the
    // closing list.
    QStringList parts{card.number};
    if (!card.name.isEmpty()) parts << card.name;
    if (!card.details.isEmpty()) parts << card.details;
    if (card.absent) parts << QStringLiteral("（未到场）");
    return parts.join(u' ');
}

// Good for one build(): the parts append to m_layout and nothing clears it. The look and the scene
// are held by reference and must outlive the builder.
class Builder {
public:
    Builder(QSize size, const StageLook& look, const StageScene& scene)
        : m_size(size), m_h{qreal(size.height())}, m_look(look), m_scene(scene) {}

    StageLayout build() {
        // Set before any part is laid out, since all of them measure from it.
        m_margin = m_h(0.025);
        banner();
        prizeBar();
        switch (m_scene.phase) {
            case StageScene::Phase::Waiting:
                // A checkable draw shows its commitment in place of the programme; the two would
                // fill the same area.
                if (!m_scene.commitment.isEmpty())
                    commitments();
                else
                    programme();
                break;
            case StageScene::Phase::Rolling:
                number();
                break;
            case StageScene::Phase::Revealed:
                // No cards at all also goes to grid(), which then leaves just the empty panel.
                if (m_scene.cards.size() == 1)
                    single(m_scene.cards.constFirst());
                else
                    grid();
                break;
            case StageScene::Phase::Closing:
                closing();
                break;
        }
        // The strip of earlier winners stands from 0.835 to 0.905 of the height, below the main
        // area's end at 0.82. The closing list reaches down to 0.91 and would cover it, so that
        // phase has none.
        if (m_scene.phase == StageScene::Phase::Rolling || m_scene.phase == StageScene::Phase::Revealed)
            earlier();
        // After the phase's own part, because the page number shown here needs m_layout.pages from
        // closing().
        footer();
        // Number area and font, whatever the phase, so that the digits can be made before the first roll.
        if (m_layout.numberArea.isEmpty()) m_layout.numberArea = numberArea();
        // Measured on a row of zeros as long as the longest number, not on the number now shown,
        // so the font depends on the size and the look alone. The stage throws its kept digit
        // pictures away when this font changes; a font that followed each number would have them
        // made again and again.
        m_layout.numberFont =
            fittedFont(stageFont(), QString(std::max(1, m_look.longestNumber), u'0'),
                       m_layout.numberArea.size(), m_layout.numberArea.height() * 0.92, kLine);
        return m_layout;
    }

private:
    qreal width() const { return m_size.width(); }

    void text(const QString& role, const QString& content, const QRectF& area, qreal maxPixels,
              const QColor& colour, int flags = kLine, QFont font = stageFont()) {
        // Callers may pass optional texts unchecked: an empty one adds nothing. An empty area is
        // refused too, as no size would fit it and the search would end at one pixel.
        if (content.isEmpty() || area.isEmpty()) return;
        m_layout.texts << StageText{
            role,  content, area, fittedFont(std::move(font), content, area.size(), maxPixels, flags),
            flags, colour};
    }

    void banner() {
        const qreal top = m_margin;
        qreal side = 0;
        if (!m_look.logo.isNull()) {
            side = m_h(0.15);
            // The longer side fills the square and the other is centred in it: in a square of 150,
            // a logo of 400 by 200 becomes 150 by 75 and stands 37.5 below the top. A small logo
            // is enlarged in the same way.
            const QSizeF fitted = QSizeF(m_look.logo.size()).scaled(side, side, Qt::KeepAspectRatio);
            m_layout.pictures << StagePicture{
                QStringLiteral("logo"),
                QRectF(m_margin + (side - fitted.width()) / 2, top + (side - fitted.height()) / 2,
                       fitted.width(), fitted.height()),
                m_look.logo};
        }
        // The captions centred on the screen, clear of the logo on either side.
        const qreal inset = side > 0 ? m_margin + side + m_margin : m_margin;
        // The logo's room is taken off both sides so that the captions keep the screen's middle.
        // At a height of 1080 the inset is 27 + 162 + 27 = 216 with a logo and 27 without.
        const qreal left = inset, right = width() - inset;
        const bool subtitle = !m_look.subtitle.isEmpty();
        text(QStringLiteral("organisation"), m_look.organisation, QRectF(left, top, right - left, m_h(0.045)),
             m_h(0.04), kPale);
        // With a subtitle the title ends at 0.15 of the height and the subtitle runs from 0.152 to
        // 0.187; alone, the title reaches 0.175. Both stay above the prize bar, which begins at
        // 0.2.
        const qreal titleHeight = subtitle ? m_h(0.075) : m_h(0.1);
        text(QStringLiteral("title"), m_look.title, QRectF(left, top + m_h(0.05), right - left, titleHeight),
             titleHeight * 0.9, kGold);
        if (subtitle)
            text(QStringLiteral("subtitle"), m_look.subtitle,
                 QRectF(left, top + m_h(0.127), right - left, m_h(0.035)), m_h(0.032), kPale);
    }

    void prizeBar() {
        // 1188 pixels wide on a screen of 1920 by 1080; on a narrow or upright screen, the width
        // less both margins.
        const qreal barWidth = std::min(width() - 2 * m_margin, m_h(1.1));
        const QRectF bar((width() - barWidth) / 2, m_h(0.2), barWidth, m_h(0.08));
        QString caption;
        if (m_scene.phase == StageScene::Phase::Closing)
            caption = QStringLiteral("抽奖结束　获奖名单");
        else if (!m_scene.prize.isEmpty())
            caption = m_scene.left > 0 ? QStringLiteral("%1　还剩 %2 名").arg(m_scene.prize).arg(m_scene.left)
                                       : QStringLiteral("%1　已抽完").arg(m_scene.prize);
        // Without a caption prizeBar stays an empty rectangle, by which the stage knows to paint
        // no bar.
        if (caption.isEmpty()) return;
        m_layout.prizeBar = bar;
        // Wider than its name: a prize without a valid colour also takes the dark bar and gold
        // text of the closing phase.
        const bool closing = m_scene.phase == StageScene::Phase::Closing || !m_scene.prizeColour.isValid();
        m_layout.prizeBarColour = closing ? QColor(0x00, 0x00, 0x00, 0x80) : m_scene.prizeColour;
        // The stage rounds the bar's ends by half its height; the text is held 0.3 of the height
        // in from each end to keep out of the curves.
        text(QStringLiteral("prize"), caption, bar.adjusted(bar.height() * 0.3, 0, -bar.height() * 0.3, 0),
             bar.height() * 0.7, closing ? kGold : m_scene.prizeText);
    }

    // From 0.295 to 0.82 of the height, between the prize bar's end at 0.28 and the earlier
    // winners' strip. numberArea() takes 0.3 to 0.57 within it, which leaves the rest for a single
    // winner's card.
    QRectF mainArea() const { return QRectF(m_margin, m_h(0.295), width() - 2 * m_margin, m_h(0.525)); }
    QRectF numberArea() const { return QRectF(m_margin, m_h(0.3), width() - 2 * m_margin, m_h(0.27)); }

    void number() {
        // No text is added for the rolling number: the stage draws it itself at each frame from
        // pictures of its digits, inside this area. A text here would be painted into the still
        // picture under it.
        m_layout.numberArea = numberArea();
        m_layout.panels << mainArea();
    }

    void single(const StageCard& card) {
        const QRectF main = mainArea();
        m_layout.panels << main;
        // The number stands where it rolled, frozen; the card of the name and the details grows in under it.
        m_layout.cards << QRectF(m_margin * 2, m_h(0.575), width() - 4 * m_margin, m_h(0.23));
        // The number stays out of the card on purpose. The stage gives a text to the card that
        // holds the text's centre: the number's is at 0.435 of the height and the card begins at
        // 0.575, so the number is painted with the still parts and does not grow in.
        m_layout.numberArea = numberArea();
        const QColor ink = card.absent ? kAbsentGrey : kGold;
        text(QStringLiteral("number"), card.number, m_layout.numberArea, m_layout.numberArea.height() * 0.92,
             ink);
        // The name's centre, at 0.645 of the height, and the details', at 0.7625, both lie in the
        // card, which ends at 0.805. Move either centre out of it and that text stands at once
        // while the card is still growing.
        const QRectF name(m_margin * 2, m_h(0.575), width() - 4 * m_margin, m_h(0.14));
        text(QStringLiteral("name"), card.name, name, name.height() * 0.9,
             card.absent ? kAbsentGrey : kWhite);
        text(QStringLiteral("details"), detailsOf(card),
             QRectF(m_margin * 2, m_h(0.72), width() - 4 * m_margin, m_h(0.085)), m_h(0.07),
             card.absent ? kAbsentGrey : kPale);
    }

    void grid() {
        const QRectF main = mainArea();
        m_layout.panels << main;
        const int count = int(m_scene.cards.size());
        // With no cards there would be no rows, and the cell's height below would be divided by
        // zero.
        if (count == 0) return;
        // One card with details gives every card the same three-part division, so that numbers and
        // names stand level across a row.
        const bool details = std::any_of(m_scene.cards.cbegin(), m_scene.cards.cend(),
                                         [](const StageCard& card) { return !detailsOf(card).isEmpty(); });
        // The parts of a card's height: the number, the name, the details.
        const qreal numberPart = details ? 0.4 : 0.5, namePart = details ? 0.36 : 0.5, detailPart = 0.24;
        // The columns that let the names be largest, from the widest of each line at a size of 100.
        QFont probe = stageFont();
        probe.setPixelSize(100);
        const QFontMetricsF metrics(probe);
        // Widths per pixel of font size: a name 300 wide at size 100 counts as 3, so a cell 600
        // wide holds it at 200 pixels. Starting from 1 keeps the divisions below sound when every
        // name is empty.
        qreal numberWidth = 1, nameWidth = 1;
        for (const StageCard& card : m_scene.cards) {
            numberWidth = std::max(numberWidth, metrics.horizontalAdvance(card.number) / 100);
            nameWidth = std::max(nameWidth, metrics.horizontalAdvance(card.name) / 100);
        }
        const qreal gap = m_h(0.015);
        int bestColumns = 1;
        qreal bestName = 0;
        for (int columns = 1; columns <= count; ++columns) {
            const int rows = (count + columns - 1) / columns;
            // The 0.92 is the width left inside a cell after 4% on each side, as inner has it
            // below, and the 0.85 is the cap that text() is given for the name and the number.
            // Change one and the other must follow, or the choice is made for sizes that are not
            // drawn.
            const qreal cellWidth = (main.width() - gap * (columns + 1)) / columns * 0.92;
            const qreal cellHeight = (main.height() - gap * (rows + 1)) / rows;
            const qreal name = std::min(cellHeight * namePart * 0.85, cellWidth / nameWidth);
            const qreal number = std::min(cellHeight * numberPart * 0.85, cellWidth / numberWidth);
            // The number may be a tenth smaller than the name before it counts against a division:
            // a name of 100 with a number of 90 scores 100, with a number of 81 it scores 90. The
            // details have no say in the columns.
            const qreal score = std::min(name, number / 0.9);
            // Strictly larger, so that of equal scores the one with fewer columns stays.
            if (score > bestName) {
                bestName = score;
                bestColumns = columns;
            }
        }
        const int columns = bestColumns, rows = (count + columns - 1) / columns;
        const qreal cellWidth = (main.width() - gap * (columns + 1)) / columns;
        const qreal cellHeight = (main.height() - gap * (rows + 1)) / rows;
        for (int i = 0; i < count; ++i) {
            const StageCard& card = m_scene.cards.at(i);
            // The last row's cards, where it is not full, stand in its middle.
            const int row = i / columns, column = i % columns;
            // Five cards in three columns leave two in the last row, which then starts (3 - 2) / 2
            // = half a cell and gap further right.
            const int inRow = row == rows - 1 ? count - row * columns : columns;
            const qreal left = main.left() + gap + (column + (columns - inRow) / 2.0) * (cellWidth + gap);
            const QRectF cell(left, main.top() + gap + row * (cellHeight + gap), cellWidth, cellHeight);
            // In the scene's order, which is the order the stage reveals them in. The cells do not
            // overlap, so each text's centre falls in one card.
            m_layout.cards << cell;
            const QRectF inner = cell.adjusted(cellWidth * 0.04, 0, -cellWidth * 0.04, 0);
            const QColor ink = card.absent ? kAbsentGrey : kGold;
            const QRectF numberBox(inner.left(), inner.top(), inner.width(), cellHeight * numberPart);
            text(QStringLiteral("number"), card.number, numberBox, numberBox.height() * 0.85, ink);
            const QRectF nameBox(inner.left(), numberBox.bottom(), inner.width(), cellHeight * namePart);
            text(QStringLiteral("name"), card.name, nameBox, nameBox.height() * 0.85,
                 card.absent ? kAbsentGrey : kWhite);
            if (details)
                text(QStringLiteral("details"), detailsOf(card),
                     QRectF(inner.left(), nameBox.bottom(), inner.width(), cellHeight * detailPart * 0.95),
                     cellHeight * detailPart * 0.7, card.absent ? kAbsentGrey : kPale);
        }
    }

    void earlier() {
        if (m_scene.earlier.isEmpty()) return;
        const QRectF strip(m_margin, m_h(0.835), width() - 2 * m_margin, m_h(0.07));
        m_layout.panels << strip;
        const QRectF inner = strip.adjusted(m_margin, 0, -m_margin, 0);
        // As many of the newest as can be read from the back of the hall; the rest counted. The fewer shown,
        // the larger they are: the first that can be read is found by halving.
        const qreal readable = m_h(0.03);
        // Makes the whole StageText from the entry at from to the end, so the size that is tested
        // is the size that is shown. The newest winners stand last in the list and are the ones
        // kept when from grows.
        const auto line = [&](qsizetype from) {
            QStringList lines;
            for (qsizetype i = from; i < m_scene.earlier.size(); ++i)
                lines << cardLine(m_scene.earlier.at(i));
            const QString prefix =
                from == 0 ? QStringLiteral("本奖项已抽出：")
                          : QStringLiteral("本奖项已抽出 %1 位，最近的：").arg(m_scene.earlier.size());
            const QString content = prefix + lines.join(QStringLiteral("　"));
            return StageText{QStringLiteral("earlier"),
                             content,
                             inner,
                             fittedFont(stageFont(), content, inner.size(), inner.height() * 0.7, kLine),
                             kLine,
                             kPale};
        };
        // All of them first: this line alone carries the shorter prefix without a count, and in
        // the common case no search is needed.
        StageText all = line(0);
        if (all.font.pixelSize() >= readable) {
            m_layout.texts << all;
            return;
        }
        // unread is a start known to give too small a line; read is one that is taken. With 20
        // winners the search begins at 0 and 19 and tries 9 next. The last entry is taken
        // untested: if even the newest winner alone is too long to be readable, that one is still
        // shown, smaller.
        qsizetype unread = 0, read = m_scene.earlier.size() - 1;
        while (read - unread > 1) {
            const qsizetype middle = (unread + read) / 2;
            (line(middle).font.pixelSize() >= readable ? read : unread) = middle;
        }
        m_layout.texts << line(read);
    }

    void footer() {
        // The receipt comes before the commitment. While waiting, the commitment already stands in
        // full above, so just the audience's digits are added; later its first 16 characters serve
        // as a reminder.
        QString content;
        if (!m_scene.receipt.isEmpty())
            content = QStringLiteral("可验证抽奖　收据 %1　观众数字 %2").arg(m_scene.receipt, m_scene.digits);
        else if (!m_scene.commitment.isEmpty() && m_scene.phase == StageScene::Phase::Waiting)
            content =
                m_scene.digits.isEmpty() ? QString() : QStringLiteral("观众数字 %1").arg(m_scene.digits);
        else if (!m_scene.commitment.isEmpty())
            content = QStringLiteral("可验证抽奖　承诺值 %1…　观众数字 %2")
                          .arg(m_scene.commitment.left(16), m_scene.digits);
        // The scene counts pages from 0, the hall reads them from 1. A list of one page gets no
        // page number.
        if (m_scene.phase == StageScene::Phase::Closing && m_layout.pages > 1)
            content += (content.isEmpty() ? QString() : QStringLiteral("　　")) +
                       QStringLiteral("第 %1 / %2 页").arg(m_scene.page + 1).arg(m_layout.pages);
        text(QStringLiteral("footer"), content,
             QRectF(m_margin, m_h(0.925), width() - 2 * m_margin, m_h(0.05)), m_h(0.04), kPale);
    }

    // Before the first roll: the evening's prizes, in the order they are drawn.
    void programme() {
        if (m_look.prizes.isEmpty()) return;
        const QRectF main = mainArea();
        m_layout.panels << main;
        // Up to five prizes get the full 0.09 of the height each; six share 0.4725 and get
        // 0.07875.
        const qreal lineHeight = std::min(m_h(0.09), main.height() * 0.9 / m_look.prizes.size());
        // Its top is 0 because only the size matters for fitting; each line moves it down to its
        // own place below.
        const QRectF column(main.left() + m_margin, 0, main.width() - 2 * m_margin, lineHeight);
        // One size for every line, the size of the longest.
        qreal pixels = lineHeight * 0.75;
        // These texts bypass text(), which would fit each line by itself and give short names
        // larger letters than long ones.
        for (const QString& line : m_look.prizes)
            pixels = std::min<qreal>(
                pixels, fittedFont(stageFont(), line, column.size(), lineHeight * 0.75, kLine).pixelSize());
        QFont font = stageFont();
        font.setPixelSize(std::max(1, int(pixels)));
        const qreal top = main.top() + (main.height() - lineHeight * m_look.prizes.size()) / 2;
        for (qsizetype i = 0; i < m_look.prizes.size(); ++i)
            m_layout.texts << StageText{QStringLiteral("programme"),
                                        m_look.prizes.at(i),
                                        column.translated(0, top + i * lineHeight),
                                        font,
                                        kLine,
                                        i == 0 ? kGold : kWhite};
    }

    // Before the first roll of a checkable draw: what it commits to, for the hall to photograph.
    void commitments() {
        const QRectF main = mainArea();
        m_layout.panels << main;
        const qreal half = main.width() / 2;
        const std::pair<QString, QString> strings[] = {{QStringLiteral("活动指纹"), m_scene.fingerprint},
                                                       {QStringLiteral("承诺值"), m_scene.commitment}};
        for (int i = 0; i < 2; ++i) {
            const QRectF column(main.left() + i * half, main.top(), half, main.height());
            const QRectF inner = column.adjusted(m_margin, m_margin / 2, -m_margin, -m_margin / 2);
            text(i == 0 ? QStringLiteral("fingerprint-heading") : QStringLiteral("commitment-heading"),
                 strings[i].first, QRectF(inner.left(), inner.top(), inner.width(), m_h(0.06)), m_h(0.05),
                 kGold);
            // The square gets what the heading's 0.06 and the characters' 0.2 leave of the height,
            // or half the column's width if that is less. At 1920 by 1080 the height decides: 259
            // pixels against 439.
            const qreal code = std::min(inner.width() * 0.5, inner.height() - m_h(0.06) - m_h(0.2));
            qrPicture(i == 0 ? QStringLiteral("fingerprint-qr") : QStringLiteral("commitment-qr"),
                      strings[i].second,
                      QRectF(inner.center().x() - code / 2, inner.top() + m_h(0.065), code, code));
            // Qt::AlignCenter without the single-line flag, so that the line breaks from grouped()
            // hold and the block is measured with all its lines.
            const QRectF hex(inner.left(), inner.bottom() - m_h(0.2), inner.width(), m_h(0.2));
            text(i == 0 ? QStringLiteral("fingerprint") : QStringLiteral("commitment"),
                 grouped(strings[i].second), hex, m_h(0.045), kWhite, Qt::AlignCenter, monospace());
        }
    }

    // A QR code as large as it fits room, each module a whole number of pixels, so that it stays sharp.
    void qrPicture(const QString& role, const QString& content, const QRectF& room) {
        // Roles given here must end in "-qr": the stage turns smoothing off by that ending. A null
        // image adds no picture.
        const QImage code = qrCode(content);
        if (code.isNull()) return;
        // One pixel of the code's image counts as one module. A code 33 wide in a room of 259 gets
        // 7 pixels a module and a side of 231. The corner is rounded as well, or the modules'
        // edges would fall between pixels.
        const qreal module = std::max(1.0, std::floor(std::min(room.width(), room.height()) / code.width()));
        const qreal side = module * code.width();
        m_layout.pictures << StagePicture{role,
                                          QRectF(std::round(room.center().x() - side / 2),
                                                 std::round(room.center().y() - side / 2), side, side),
                                          code};
    }

    QFont monospace() const {
        QFont mono = stageFont();
        // Characters of one width keep the groups of four under one another from line to line. The
        // style hint covers a system that has none of these families.
        mono.setFamilies(
            {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Consolas"), QStringLiteral("monospace")});
        mono.setStyleHint(QFont::Monospace);
        mono.setBold(false);
        return mono;
    }

    void closing() {
        QRectF main(m_margin, m_h(0.3), width() - 2 * m_margin, m_h(0.61));
        if (!m_scene.receipt.isEmpty()) {
            // A checkable draw's receipt beside the list, for phones to photograph.
            const qreal side = std::min(m_h(0.42), main.width() * 0.3);
            const QRectF column(main.right() - side, main.top(), side, main.height());
            m_layout.panels << column;
            text(QStringLiteral("receipt-heading"), QStringLiteral("收据"),
                 QRectF(column.left(), column.top() + m_margin / 2, side, m_h(0.06)), m_h(0.05), kGold);
            qrPicture(QStringLiteral("receipt-qr"), m_scene.receipt,
                      QRectF(column.left() + m_margin, column.top() + m_h(0.07), side - 2 * m_margin,
                             std::min(side - 2 * m_margin, column.height() - m_h(0.07) - m_h(0.16))));
            // Spaces the receipt already has would shift the groups of four, so they go first; the
            // QR code above carries the receipt as it was given.
            text(
                QStringLiteral("receipt"), grouped(QString(m_scene.receipt).remove(u' ')),
                QRectF(column.left() + m_margin / 2, column.bottom() - m_h(0.15), side - m_margin, m_h(0.14)),
                m_h(0.04), kWhite, Qt::AlignCenter, monospace());
            // Before the columns are counted, since they depend on the width that is left.
            main.setRight(column.left() - m_margin);
        }
        m_layout.panels << main;
        // Every winner by prize, a heading before each prize's, in columns read down, paged.
        struct Line {
            QString text;
            bool heading;
        };
        QList<Line> lines;
        for (const StagePrizeResult& result : m_scene.results) {
            lines << Line{QStringLiteral("%1（%2 位）").arg(result.prize).arg(result.winners.size()), true};
            for (const StageCard& card : result.winners) lines << Line{cardLine(card), false};
        }
        const qreal lineHeight = m_h(0.05);
        // 0.61 × 0.96 / 0.05 gives 11 rows. At 1920 by 1080 the full width of 1866 holds three
        // columns, 33 lines a page; beside a receipt 1385 is left, for two columns and 22 lines.
        const int rows = std::max(1, int(main.height() * 0.96 / lineHeight));
        const int columns = main.width() >= m_h(1.6) ? 3 : main.width() >= m_h(0.9) ? 2 : 1;
        const int perPage = rows * columns;
        // A heading is never the last line of a column: it moves on with its winners.
        QList<QList<Line>> pages{{}};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QList<Line>& page = pages.last();
            // With 11 rows and 10 lines placed, a heading would be the column's last: an empty
            // line fills that place and the heading starts the next column. If that was the page's
            // last place, the size check below opens a new page first.
            const bool columnEnd = (page.size() + 1) % rows == 0;
            if (lines.at(i).heading && columnEnd && i + 1 < lines.size()) page << Line{QString(), false};
            if (pages.last().size() >= perPage) pages << QList<Line>{};
            // pages.last() is asked for again because the line above may have added a page, after
            // which the reference page is no longer the one to write to.
            pages.last() << lines.at(i);
        }
        m_layout.pages = int(pages.size());
        // There is at least one page, even with no results, so the range is valid; a page number
        // past the end shows the last page.
        const QList<Line>& page = pages.at(std::clamp(m_scene.page, 0, int(pages.size()) - 1));
        const qreal columnWidth = (main.width() - m_margin * (columns + 1)) / columns;
        // One size for the whole page, the size of its longest line.
        qreal pixels = lineHeight * 0.72;
        // Only the shown page is measured, so a long line on one page does not shrink the others.
        for (const Line& line : page) {
            if (line.text.isEmpty()) continue;
            pixels = std::min<qreal>(
                pixels,
                fittedFont(stageFont(), line.text, QSizeF(columnWidth, lineHeight), lineHeight * 0.72, kLine)
                    .pixelSize());
        }
        QFont font = stageFont();
        font.setPixelSize(std::max(1, int(pixels)));
        const qreal top = main.top() + (main.height() - rows * lineHeight) / 2;
        for (qsizetype i = 0; i < page.size(); ++i) {
            const Line& line = page.at(i);
            if (line.text.isEmpty()) continue;
            const int column = int(i / rows), row = int(i % rows);
            const QRectF area(main.left() + m_margin + column * (columnWidth + m_margin),
                              top + row * lineHeight, columnWidth, lineHeight);
            m_layout.texts << StageText{
                line.heading ? QStringLiteral("result-prize") : QStringLiteral("result"),
                line.text,
                area,
                font,
                int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                line.heading ? kGold : kWhite};
        }
    }

    QSize m_size;
    Heights m_h;
    const StageLook& m_look;
    const StageScene& m_scene;
    StageLayout m_layout;
    qreal m_margin = 0;
};

}  // namespace

QFont stageFont() {
    QFont font = fontFor(QStringLiteral("微软雅黑"));
    font.setBold(true);
    return font;
}

QFont fittedFont(QFont font, const QString& text, const QSizeF& area, qreal maxPixels, int flags) {
    // Each try leaves its size in font, which is the by-value copy that is returned. After the
    // search the last try may have been one that failed, so low is set again at the end.
    const auto fits = [&](int pixels) {
        font.setPixelSize(pixels);
        const QRectF needed = QFontMetricsF(font).boundingRect(QRectF(QPointF(), area), flags, text);
        return needed.width() <= area.width() && needed.height() <= area.height();
    };
    // The largest whole pixel size that fits, found by halving: sizes that fit form one run from the least.
    int low = 1, high = std::max(1, int(maxPixels));
    if (fits(high)) return font;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    font.setPixelSize(low);
    return font;
}

// The result follows from the arguments and the system's fonts alone. The stage compares the new
// layout with the last one to find what to paint again, so equal input has to give equal output.
StageLayout layoutStage(QSize size, const StageLook& look, const StageScene& scene) {
    return Builder(size, look, scene).build();
}

QStringList stageReadability(const draw::Event& event) {
    QStringList prizes;
    int mostAtOnce = 1;
    for (const draw::Prize& prize : event.prizes) {
        prizes << prize.name;
        // Starting from 1 lets an event without prizes still be checked for a single winner.
        mostAtOnce = std::max(mostAtOnce, prize.perStop);
    }
    // The longest name and the longest cells shown, by characters: the widest on the stage, near enough.
    QString name, details;
    for (qsizetype i = 0; i < event.participants.size(); ++i) {
        // Compared as a view, and copied only when longer than the longest so far; of equal
        // lengths the first is kept.
        if (const QStringView own = event.participants.name(i); own.size() > name.size())
            name = own.toString();
        if (event.shownColumns.isEmpty()) continue;
        if (const QString cells = event.shownCellsOf(event.participants.number(i));
            cells.size() > details.size())
            details = cells;
    }
    return stageReadability(event.organisation, event.title, event.subtitle, prizes, mostAtOnce, name,
                            details);
}

QStringList stageReadability(const QString& organisation, const QString& title, const QString& subtitle,
                             const QStringList& prizes, int mostAtOnce, const QString& longestName,
                             const QString& longestDetails) {
    const QSize hall(1920, 1080);
    QStringList said;
    // The size a text is laid out at, against the least that reads from the back of a hall.
    const auto check = [&](const StageLayout& layout, const QString& role, qreal least, const QString& what,
                           const QString& todo = QStringLiteral("请改短一些")) {
        // One warning per call is enough: the first text of the role that is too small is
        // reported. A role that is not in the layout, such as a subtitle left empty, gives none.
        for (const StageText& text : layout.texts) {
            if (text.role != role || text.font.pixelSize() >= least) continue;
            said << QStringLiteral(
                        "在 1920×1080 的投影上，%1“%2”要缩小到 %3 像素高才放得下（至少 %4 像素才看得清）：%5")
                        .arg(what, text.text)
                        .arg(text.font.pixelSize())
                        .arg(int(least))
                        .arg(todo);
            return;
        }
    };
    StageLook look;
    look.organisation = organisation;
    look.title = title;
    look.subtitle = subtitle;
    const StageLayout banner = layoutStage(hall, look, {});
    // At 1080 the least sizes are 24 pixels for the organisation and the subtitle and 36 for the
    // title.
    check(banner, QStringLiteral("organisation"), hall.height() / 45.0, QStringLiteral("组织名称"));
    check(banner, QStringLiteral("title"), hall.height() / 30.0, QStringLiteral("标题"));
    check(banner, QStringLiteral("subtitle"), hall.height() / 45.0, QStringLiteral("副标题"));
    for (const QString& prize : prizes) {
        StageScene rolling;
        rolling.phase = StageScene::Phase::Rolling;
        rolling.prize = prize;
        // Three digits in the caption, so that the prize's name is measured beside a long count of
        // winners left.
        rolling.left = 888;
        check(layoutStage(hall, look, rolling), QStringLiteral("prize"), hall.height() / 30.0,
              QStringLiteral("奖项"));
    }
    // The longest name, and the longest details beside a name of two characters, alone and in the largest
    // stop of several.
    const auto stopOf = [&](int together, const QString& name, const QString& details) {
        StageScene stop;
        stop.phase = StageScene::Phase::Revealed;
        stop.prize = prizes.value(0);
        // All cards are alike, so the first one that check() finds speaks for the whole stop.
        for (int i = 0; i < together; ++i) stop.cards << StageCard{QStringLiteral("8888"), name, details};
        return layoutStage(hall, look, stop);
    };
    for (const int together :
         {1, std::min(mostAtOnce, 10)}) {  // a stop of more is read closer up, card by card
        // A name needs 90 pixels when its winner stands alone and 45 in a group; the details need
        // half of that.
        const qreal least = together == 1 ? hall.height() / 12.0 : hall.height() / 24.0;
        check(stopOf(together, longestName, {}), QStringLiteral("name"), least, QStringLiteral("最长的姓名"),
              together == 1 ? QStringLiteral("请看看名单里这个姓名是不是多写了什么")
                            : QStringLiteral("一次抽的人少一些（per_stop），每个人的字就大一些"));
        if (!longestDetails.isEmpty())
            check(stopOf(together, QStringLiteral("王伟"), longestDetails), QStringLiteral("details"),
                  least * 0.5, QStringLiteral("最长的一格"),
                  QStringLiteral("请在名单里把这一列写短一些，或不在 show 里显示它"));
        // When no stop draws more than one winner, both entries of the list are 1, and a second
        // pass would repeat each warning.
        if (together == std::min(mostAtOnce, 10)) break;
    }
    return said;
}

}  // namespace ui
