/*
 * Rechecks a saved results table by replaying the draw it claims to record. The file is read into
 * rows and split at the first blank row into winners and a label-to-value trailer, whose
 * fingerprint, seed and commitment are tested before anything is drawn. A fresh Draw then runs
 * with its choices computed from the seed, fingerprint and digits, and its stops are compared with
 * the rows in file order. The first mismatch ends the check with a message for the operator.
 */
#include "verification.h"

#include "draw/checkable.h"
#include "draw/draw.h"
#include "draw/eventfile.h"
#include "draw/spreadsheet.h"
#include "platform/random.h"
#include "records/winnerlist.h"
#include "session.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <functional>

namespace session {
namespace {

// The ticks of a check roll for nobody: the winners come from the seed alone.
class NoRandom final : public platform::Random {
public:
    void reseed() override {}
    int between(int low, int) override { return low; }
};

Verification fails(const QString& what) {
    return {false, QStringLiteral("核对不通过：") + what};
}

// The rows of the results file: a spreadsheet's cells, or the CSV's fields.
std::optional<QList<QStringList>> rowsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(256 << 20);
    QList<QStringList> rows;
    // The content decides the format, not the file name's extension.
    if (draw::spreadsheetKind(bytes) != draw::SpreadsheetKind::None) {
        auto sheet = draw::readSpreadsheet(bytes, {}, 10000000);
        if (!std::holds_alternative<draw::Sheet>(sheet)) return std::nullopt;
        int last = 0;
        for (const draw::SheetRow& row : std::get<draw::Sheet>(sheet).rows) {
            // Sheet rows carry their own numbers, and a gap of any width becomes one empty row:
            // with rows 1, 2 and 5, 5 > 2 + 1 puts a single blank before row 5, which marks where
            // the trailer begins.
            if (row.row > last + 1) rows << QStringList();  // the empty row before the trailer
            rows << row.cells;
            last = row.row;
        }
        return rows;
    }
    // The decoder drops a leading byte order mark by default, so the first heading still compares
    // equal.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const auto fields = draw::csvFields(line);
        if (!fields) return std::nullopt;
        rows << (line.isEmpty() ? QStringList() : *fields);
    }
    return rows;
}

}  // namespace

Verification verifyResults(const draw::Event& event, const QString& resultsFile) {
    const auto rows = rowsOf(resultsFile);
    if (!rows || rows->isEmpty())
        return fails(QStringLiteral("结果文件读不了，它应是程序保存的 .csv 或 .xlsx"));
    const QStringList& header = rows->constFirst();
    const qsizetype positionColumn = header.indexOf(QStringLiteral("序号"));
    const qsizetype numberColumn = header.indexOf(QStringLiteral("工号"));
    const qsizetype remarkColumn = header.indexOf(QStringLiteral("备注"));
    if (positionColumn < 0 || numberColumn < 0 || remarkColumn < 0)
        return fails(QStringLiteral("结果文件没有“序号”“工号”“备注”三列"));
    QList<QStringList> winners;
    QHash<QString, QString> trailer;
    bool inTrailer = false;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        const QStringList& row = rows->at(i);
        // Blank cells count as an empty row too, so a line of bare commas ends the winners. The
        // flag never goes back, and later blank rows are just skipped.
        if (row.isEmpty() || row.join(QString()).trimmed().isEmpty()) {
            inTrailer = true;
            continue;
        }
        if (inTrailer)
            trailer.insert(row.value(0), row.value(1));
        else
            winners << row;
    }
    const QByteArray fingerprint = draw::checkable::fingerprint(event);
    if (!trailer.contains(Session::kFingerprintRow))
        return fails(QStringLiteral("结果文件里没有活动指纹：它不是可验证抽奖的结果"));
    if (trailer.value(Session::kFingerprintRow).toLatin1() != fingerprint)
        return fails(QStringLiteral("活动文件与结果不符：结果的活动指纹是 %1，这个活动文件的是 %2")
                         .arg(trailer.value(Session::kFingerprintRow), QString::fromLatin1(fingerprint)));
    const QString seedText = trailer.value(Session::kSeedRow);
    const QByteArray seed = QByteArray::fromHex(seedText.toLatin1());
    if (seedText == Session::kSeedLater)
        return fails(QStringLiteral("结果里还没有公布种子：请用抽奖结束后保存的结果"));
    // fromHex skips characters that are not hex digits, so the size alone would let stray ones
    // through. Encoding the bytes again and comparing admits only the exact lower-case text.
    if (seed.size() != draw::checkable::kSeedBytes || seed.toHex() != seedText.toLatin1())
        return fails(QStringLiteral("结果里的种子不是 64 位十六进制数"));
    if (draw::checkable::commitment(seed) != trailer.value(Session::kCommitmentRow).toLatin1())
        return fails(QStringLiteral("种子与承诺值不符：这不是抽奖前公布的那个种子"));
    const QString digits = trailer.value(Session::kDigitsRow);

    NoRandom random;
    draw::Draw draw(event, random);
    // The lambda holds references to seed, fingerprint and digits, which are declared before draw
    // and so outlive it.
    draw.setDecider([&](int position, int attempt, int poolSize) {
        return draw::checkable::winnerIndex(seed, fingerprint, digits, position, attempt, poolSize);
    });
    // Each row is the next winner the draw gives. A winner marked absent is voided when the rows come to the
    // redraw of that position, or to the next stop of the schedule, whichever comes first: in the order the
    // operator redrew them, which the rows keep.
    QList<draw::Stop> given;  // of the last stop, not yet compared
    QStringList absent;       // numbers marked absent, not yet voided
    const auto voidAbsent = [&](const std::function<bool(const draw::Stop&)>& which) {
        for (const draw::Stop& winner : draw.voidable()) {
            if (absent.contains(winner.number) && which(winner)) {
                // Each true result shortens absent, which is what ends the loop that calls this
                // until it returns false. Returning at once also avoids walking on through a list
                // taken before the void.
                absent.removeOne(winner.number);
                draw.voidWinner(winner.number);
                return true;
            }
        }
        return false;
    };
    for (const QStringList& row : winners) {
        const QString position = row.value(positionColumn);
        // One stop can give several winners, so voids and new draws wait until its rows are used
        // up. If it gave positions 9 and 8 and 9 is marked absent, row 8 is compared first; a
        // following row 9 then voids that winner and draws the position again.
        if (given.isEmpty()) {
            voidAbsent(
                [&](const draw::Stop& winner) { return QString::number(winner.position) == position; });
            if (!draw.redrawDue())
                while (voidAbsent([](const draw::Stop&) { return true; })) {
                }
            // The first click starts the roll and the second stops it, so stops are taken from the
            // second outcome only.
            draw.click();
            given = draw::Draw::stopsOf(draw.click());
        }
        // When the draw gives no stop, the default Stop's empty number fails the test below.
        const draw::Stop stop = given.isEmpty() ? draw::Stop{} : given.takeFirst();
        if (stop.number.isEmpty() || stop.closing || QString::number(stop.position) != position)
            return fails(QStringLiteral("序号 %1 不在这场活动的顺序里").arg(position));
        if (stop.number != row.value(numberColumn))
            return fails(QStringLiteral("序号 %1 的获奖者应是 %2，结果里是 %3")
                             .arg(position, stop.number, row.value(numberColumn)));
        if (row.value(remarkColumn).contains(records::kAbsentMark)) absent << stop.number;
    }
    return {true, QStringLiteral("核对无误：%1 行获奖记录都由公布的种子、观众数字 %2 和这个活动文件得出。")
                      .arg(winners.size())
                      .arg(digits)};
}

}  // namespace session
