/*
 * Recomputes a finished draw from its results file and the event, and reports the first thing that
 * differs. The file is read into rows of text, then split into a winners' table and a trailer of
 * keyed values. The trailer is tested first, because the fingerprint, seed and digits it holds are
 * the inputs of the replay. The replay then takes the table row by row against a shrinking pool of
 * participants, so one wrong row makes the later ones meaningless and ends it. The receipt is
 * compared last, over the same rows.
 */
#include "verification.h"

#include "draw/checkable.h"
#include "draw/eventfile.h"
#include "records/winnerlist.h"
#include "session.h"
#include "stafflist/csvreader.h"
#include "stafflist/spreadsheet.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <numeric>

namespace session {
namespace {

// docs/checkable-draw.md gives each of these; tools/verify-draw.py and tools/verify-draw.html say the same.
Verification fails(const QString& what) {
    return {false, QStringLiteral("核对不通过：") + what};
}

// Ends each message about zeros lost in a spreadsheet: the file at hand cannot be repaired with
// certainty, so the operator is asked for one that kept its cells as text.
const QString kAskAgain = QStringLiteral(
    "请用程序保存的原文件核对；要用电子表格另存，先把这一列设为“文本”再导出，或另存为 .xlsx、.ods");

// The rows of the results file that hold anything, cells as text: a workbook's, or the CSV's (UTF-8, as the
// program saves it, or GBK, as a spreadsheet on Chinese Windows saves it back).
std::optional<QList<QStringList>> rowsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(256 << 20);
    QList<QStringList> rows;
    const auto keep = [&rows](const QStringList& cells) {
        // Blank rows are dropped here, so the header is the first row with text in it, and a file
        // of blank rows gives an empty list, which the caller treats as unreadable.
        if (!cells.join(QString()).trimmed().isEmpty()) rows << cells;
    };
    // The content decides, not the extension: a workbook renamed to .csv is still read as a
    // workbook.
    if (stafflist::spreadsheetKind(bytes) != stafflist::SpreadsheetKind::None) {
        auto sheet = stafflist::readSpreadsheet(bytes, {}, 10000000);
        if (!std::holds_alternative<stafflist::Sheet>(sheet)) return std::nullopt;
        for (const stafflist::SheetRow& row : std::get<stafflist::Sheet>(sheet).rows) keep(row.cells);
        return rows;
    }
    // UTF-8 goes first because it is strict: GBK text with Chinese in it rarely passes as valid
    // UTF-8, while the reverse order could accept UTF-8 bytes as wrong characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder gbk("GB18030");
        text = gbk.decode(bytes);
        if (gbk.hasError()) return std::nullopt;
    }
    // Records, not lines: a cell may hold a line break.
    for (qsizetype at = 0; at <= text.size();) {
        const stafflist::RecordEnd record = stafflist::csvRecordEnd(text, at);
        if (record.open) return std::nullopt;
        QStringView line = QStringView(text).sliced(at, record.end - at);
        // Steps over the line break. For "a\nb", of size 3, the records end at 1 and 3, and the
        // next start, 4, ends the loop. Text that ends in a line break yields one more, empty
        // record, which keep drops.
        at = record.end + 1;
        const auto fields = stafflist::csvFields(line.endsWith(u'\r') ? line.chopped(1) : line);
        if (!fields) return std::nullopt;
        keep(*fields);
    }
    return rows;
}

// True when real is shown with nothing but zeros put before it: "42" against "0042" is, "42"
// against "1042" is not, since only one of the two leading characters is a zero.
bool lostZeros(const QString& shown, const QString& real) {
    return shown != real && !shown.isEmpty() && real.endsWith(shown) &&
           real.left(real.size() - shown.size()).count(QLatin1Char('0')) == real.size() - shown.size();
}

struct Row {
    int position = 0;
    QString prize, number, name;
    bool absent = false;
};

// Every position of the schedule, in the order the program draws them: a stop's winners (several for a
// prize drawn several at a stop), then a redraw for each absent one, in the order the operator voided them,
// each again liable to be absent; then the next stop. Every winner drawn leaves the pool, absent or not; a
// winner is the one the seed, the digits and the position's attempt give from the pool as it stands.
struct Walked {
    std::optional<QString> fault;  // what differs, if anything
    // Set only when a staff number is not the one computed. Wrong digits would show up in this
    // way, so it tells the caller whether trying other digits makes sense.
    bool winnerDiffers = false;
    QList<int> absences;  // the positions of absent winners, in the order drawn
};

Walked walk(const draw::Event& event, const QList<Row>& table, const QByteArray& seed,
            const QByteArray& fingerprint, const QString& digits) {
    Walked walked;
    // Holds participants' indexes, at first 0, 1, 2 and so on in the event's order. A computed
    // index is a place in this list, not a participant's index, once somebody has left it.
    QList<qint32> pool(event.participants.size());
    std::iota(pool.begin(), pool.end(), 0);
    QHash<int, int> attempts;
    qsizetype next = 0;  // the row to check
    const auto failed = [&walked](const QString& fault) {
        walked.fault = fault;
        return walked;
    };
    const auto check = [&](const Row& row) -> std::optional<QString> {
        // A position not seen before starts at 0, so its first draw is attempt 0, its first redraw
        // attempt 1. Without this count a redraw would be computed from the inputs of the first
        // draw, the pool's size apart.
        const int attempt = attempts[row.position]++;
        const QString prize = event.scheduleEntry(row.position);
        // The two prizes go into one arg call, which fills both places in a single pass; a prize
        // whose name holds something like "%3" is then shown as it is.
        if (row.prize != prize)
            return QStringLiteral("序号 %1 的奖项应是“%2”，结果里是“%3”")
                .arg(row.position)
                .arg(prize, row.prize);
        // A staff number that is nobody's, but somebody's with zeros before it, lost them in a spreadsheet.
        if (event.participants.find(row.number) < 0)
            for (QString padded = QLatin1Char('0') + row.number; padded.size() <= 32;
                 padded.prepend(QLatin1Char('0')))
                if (event.participants.find(padded) >= 0)
                    return QStringLiteral(
                               "工号 %1 不在参与者名单里，名单里有 %2：电子表格去掉了工号前面的 0。")
                               .arg(row.number, padded) +
                           kAskAgain;
        const int index =
            draw::checkable::winnerIndex(seed, fingerprint, digits, row.position, attempt, int(pool.size()));
        const QString winner = event.participants.number(pool.at(index)).toString();
        if (row.number != winner) {
            walked.winnerDiffers = true;
            const QString said = QStringLiteral("序号 %1 的获奖者应是 %2，结果里是 %3")
                                     .arg(row.position)
                                     .arg(winner, row.number);
            // For a winner's number of up to 32 characters, this is reached only if the short form
            // is itself on the list, as when both 42 and 0042 take part; otherwise the search
            // above has already answered.
            if (lostZeros(row.number, winner))
                return said + QStringLiteral("：电子表格去掉了工号前面的 0。") + kAskAgain;
            return said;
        }
        if (row.name != event.nameOf(winner))
            return QStringLiteral("序号 %1 的获奖者 %2 应是“%3”，结果里是“%4”")
                .arg(row.position)
                .arg(winner, event.nameOf(winner), row.name);
        // The order of those left must be kept, as later indexes count along it: from 0, 1, 2, 3,
        // taking index 1 leaves 0, 2, 3, and index 1 then means participant 2.
        pool.removeAt(index);
        if (row.absent) walked.absences << row.position;
        return std::nullopt;
    };
    // Reads the row at next, so callers must first know that the table reaches that far.
    const auto outOfTurn = [&](const QString& expected) {
        return QStringLiteral("序号 %1 不在这场活动的顺序里：这里应是%2")
            .arg(table.at(next).position)
            .arg(expected);
    };
    const auto missing = [](int position) {
        return QStringLiteral("结果缺了序号 %1 起的获奖记录：可验证抽奖的结果须有整个抽奖顺序").arg(position);
    };
    for (int position = 1; position < event.closingPosition();) {
        // The last people left may be fewer than the stop asks for: with 5 to draw and 3 in the
        // pool, 3 rows are expected. Zero would leave position where it is and the loop without an
        // end, so it is a fault.
        const int together = std::min<int>(event.winnersAtStop(position), int(pool.size()));
        if (together == 0) return failed(missing(position));
        QList<Row> pending;  // absent, not yet drawn again
        for (int j = 0; j < together; ++j, ++next) {
            if (next >= table.size()) return failed(missing(position + j));
            if (table.at(next).position != position + j)
                return failed(outOfTurn(QStringLiteral("序号 %1").arg(position + j)));
            if (auto fault = check(table.at(next))) return failed(*fault);
            if (table.at(next).absent) pending << table.at(next);
        }
        position += together;
        // Redraws may come in any order among those due, but the order in the file matters to who
        // wins, as each takes somebody from the pool. If 4 and 6 of positions 4 to 6 are absent,
        // the rows 4, 5, 6, 6, 4 fit. Should the second 6 be absent too, 6 becomes due again, and
        // the stop ends only when nobody is due.
        while (!pending.isEmpty()) {
            QStringList due;
            for (const Row& row : std::as_const(pending)) due << QString::number(row.position);
            if (next >= table.size())
                return failed(QStringLiteral("序号 %1 标为未到场，后面却没有重抽").arg(due.constFirst()));
            const auto redrawn = std::find_if(pending.cbegin(), pending.cend(), [&](const Row& row) {
                return row.position == table.at(next).position;
            });
            if (redrawn == pending.cend())
                return failed(
                    outOfTurn(QStringLiteral("未到场的序号 %1 的重抽").arg(due.join(QStringLiteral("、")))));
            pending.erase(redrawn);
            if (auto fault = check(table.at(next))) return failed(*fault);
            if (table.at(next).absent) pending << table.at(next);
            ++next;
        }
    }
    // The schedule is complete here, so a row left over belongs to no draw.
    if (next < table.size()) return failed(outOfTurn(QStringLiteral("结果的末尾")));
    return walked;
}

}  // namespace

Verification verifyResults(const draw::Event& event, const QString& resultsFile) {
    const auto rows = rowsOf(resultsFile);
    if (!rows || rows->isEmpty())
        return fails(QStringLiteral(
            "结果文件读不了：它应是程序保存的 .csv 或 .xlsx，或电子表格另存的 .xlsx、.ods、.csv"));

    // The table: the header, a row a winner, then the trailer from the fingerprint on.
    const QStringList& header = rows->constFirst();
    // Columns are found by their titles, so they may stand in another order or among others. The
    // indexes are kept in the order of the titles below: position, prize, number, name, remark.
    QList<qsizetype> column;
    for (const char* name : {"序号", "奖项", "工号", "姓名", "备注"})
        column << header.indexOf(QString::fromUtf8(name));
    if (column.contains(-1)) return fails(QStringLiteral("结果文件没有“序号”“奖项”“工号”“姓名”“备注”这几列"));
    QList<Row> table;
    qsizetype i = 1;
    // The same i goes on into the trailer loop, which therefore starts at the fingerprint row.
    // Without such a row the first row that has no number for a position is refused.
    for (; i < rows->size() && rows->at(i).value(0) != Session::kFingerprintRow; ++i) {
        const QStringList& cells = rows->at(i);
        bool number = false;
        const int position = cells.value(column[0]).toInt(&number);
        if (!number) return fails(QStringLiteral("“%1”不是获奖记录的序号").arg(cells.value(column[0])));
        table << Row{position, cells.value(column[1]), cells.value(column[2]), cells.value(column[3]),
                     cells.value(column[4]).contains(records::kAbsentMark)};
    }
    QHash<QString, QString> trailer;
    QStringList abandoned;
    for (; i < rows->size(); ++i) {
        const QString key = rows->at(i).value(0), value = rows->at(i).value(1);
        // These keys may come once each, with nothing after their value; empty cells that pad the
        // row are accepted. Abandoned draws may repeat, and their order is kept because the
        // receipt is computed over the list.
        const bool known = QStringList{Session::kFingerprintRow, Session::kCommitmentRow, Session::kDigitsRow,
                                       Session::kSeedRow, Session::kReceiptRow}
                               .contains(key);
        if (key == Session::kAbandonedRow)
            abandoned << value;
        else if (known && !trailer.contains(key) && rows->at(i).mid(2).join(QString()).isEmpty())
            trailer.insert(key, value);
        else
            return fails(QStringLiteral("结果的附加信息之后还有别的内容：“%1”")
                             .arg(rows->at(i).join(QLatin1Char(','))));
    }

    // What it commits to.
    if (!trailer.contains(Session::kFingerprintRow))
        return fails(QStringLiteral("结果文件里没有活动指纹：它不是可验证抽奖的结果"));
    const QByteArray fingerprint = trailer.value(Session::kFingerprintRow).toLatin1();
    int version = draw::checkable::kFingerprintVersion;
    if (fingerprint != draw::checkable::fingerprint(event)) {
        if (fingerprint != draw::checkable::fingerprint(event, 1))
            return fails(QStringLiteral("活动文件与结果不符：结果的活动指纹是 %1，这个活动文件的是 %2")
                             .arg(QString::fromLatin1(fingerprint),
                                  QString::fromLatin1(draw::checkable::fingerprint(event))));
        // Version 1 covers staff numbers without names. It is tried only after the current one
        // fails, and from here on decides whether a receipt is required and what the closing
        // message says.
        version = 1;
    }
    const QString seedText = trailer.value(Session::kSeedRow);
    if (seedText == Session::kSeedLater)
        return fails(QStringLiteral("结果里还没有公布种子：请用抽奖结束后保存的结果"));
    const QByteArray seed = QByteArray::fromHex(seedText.toLatin1());
    // fromHex skips characters that are not hex digits, so the bytes are turned back into text and
    // compared. Spaces, stray characters and capital letters are refused in this way, even when
    // the length fits.
    if (seed.size() != draw::checkable::kSeedBytes || seed.toHex() != seedText.toLatin1())
        return fails(QStringLiteral("结果里的种子不是 64 位十六进制数"));
    const QByteArray commitment = trailer.value(Session::kCommitmentRow).toLatin1();
    if (draw::checkable::commitment(seed) != commitment)
        return fails(QStringLiteral("种子与承诺值不符：这不是抽奖前公布的那个种子"));
    QString digits = trailer.value(Session::kDigitsRow);
    // The digits must already be in the form audienceDigits returns, since this very text, zeros
    // in front included, goes into the replay and the receipt.
    if (!draw::checkable::audienceDigits(digits) || digits != draw::checkable::audienceDigits(digits))
        return fails(QStringLiteral("观众数字“%1”不是 6 到 64 位数字").arg(digits));

    const Walked walked = walk(event, table, seed, fingerprint, digits);
    // Digits 0012345678 saved back as 12345678 are tried as 012345678, then as 0012345678, each
    // with a fresh replay of the whole table. A match still fails the check; it only gives a more
    // useful reason than a wrong winner would.
    if (walked.fault) {
        // A spreadsheet that took the digits for a number dropped the zeros they began with.
        for (QString padded = QLatin1Char('0') + digits;
             walked.winnerDiffers && padded.size() <= draw::checkable::kMaxDigits;
             padded.prepend(QLatin1Char('0')))
            if (!walk(event, table, seed, fingerprint, padded).fault)
                return fails(QStringLiteral("电子表格去掉了观众数字前面的 0（应是 %1，结果里是 %2）。")
                                 .arg(padded, digits) +
                             kAskAgain);
        return fails(*walked.fault);
    }

    // The receipt, from the table as it stands.
    draw::checkable::Result result{fingerprint, commitment, seed.toHex(), digits, {}, abandoned};
    // Absent winners' rows go in too, in table order. Prizes and names are not part of the
    // receipt; the replay has compared them with the event.
    for (const Row& row : std::as_const(table))
        result.rows << draw::checkable::Result::Row{row.position, row.number, row.absent};
    const QString receipt = draw::checkable::receipt(result);
    const QString given = trailer.value(Session::kReceiptRow);
    // A version 1 result may lack a receipt, but one that is given has to match, whatever the
    // version.
    if (version >= 2 && given.isEmpty()) return fails(QStringLiteral("结果里没有收据"));
    if (!given.isEmpty() && given != receipt)
        return fails(QStringLiteral("结果里的收据是 %1，按结果算出的是 %2：获奖记录或附加信息被改过")
                         .arg(given, receipt));

    // What a sceptic compares: with what was posted, called out and photographed.
    QStringList absent;
    // A position counts once for each absence: if 6 was absent twice, the message says 2 and lists
    // 6 twice.
    for (const int position : walked.absences) absent << QString::number(position);
    QStringList said{
        QStringLiteral("核对无误：%1 行获奖记录，整个抽奖顺序，都由公布的种子、观众数字和这个活动文件得出；"
                       "奖项、工号、姓名都与活动文件相符。")
            .arg(table.size()),
        QStringLiteral("活动指纹：%1").arg(QString::fromLatin1(fingerprint)),
        QStringLiteral("承诺值：%1").arg(QString::fromLatin1(commitment)),
        QStringLiteral("观众数字：%1").arg(digits),
        absent.isEmpty() ? QStringLiteral("未到场：无")
                         : QStringLiteral("未到场：%1 人次（序号 %2）")
                               .arg(absent.size())
                               .arg(absent.join(QStringLiteral("、"))),
        abandoned.isEmpty() ? QStringLiteral("放弃的抽奖：无")
                            : QStringLiteral("放弃的抽奖：%1 次：%2")
                                  .arg(abandoned.size())
                                  .arg(abandoned.join(QStringLiteral("；"))),
        version >= 2 ? QStringLiteral("收据：%1").arg(receipt)
                     : QStringLiteral("（这份结果用第 1 版活动指纹，只含工号，不含姓名，也没有收据。）")};
    // The check sees only the results and the event, so what was announced in the hall has to be
    // compared by the people who were there.
    said << QStringLiteral(
        "请把活动指纹、承诺值与抽奖前公布的比对，观众数字与现场报出的比对，收据与抽奖结束时屏幕上的比对，"
        "未到场的人次与现场所见比对。");
    return {true, said.join(QLatin1Char('\n'))};
}

}  // namespace session
