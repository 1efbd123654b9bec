#include "stafflist.h"

#include "csvreader.h"
#include "numberindex.h"
#include "platform/wholefile.h"
#include "spreadsheet.h"

#include <QHash>
#include <QSemaphore>
#include <QStringDecoder>
#include <QThreadPool>
#include <algorithm>
#include <array>

namespace stafflist {

bool isStaffNumber(QStringView number) {
    return !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
}

std::optional<QString> checkNumber(QStringView number) {
    if (number.isEmpty()) return QStringLiteral("工号是空的");
    if (!isStaffNumber(number))
        return QStringLiteral("工号“%1”只能由数字和拉丁字母组成").arg(excerpt(number.toString()));
    if (number.size() > kMaxNumberLength)
        return QStringLiteral("工号“%1”太长，最多 %2 个字符")
            .arg(excerpt(number.toString()))
            .arg(kMaxNumberLength);
    return std::nullopt;
}

// A staff number of digits and letters shorter than width, with the leading zeros a spreadsheet dropped.
QString padded(QStringView number, int width) {
    return isStaffNumber(number) && number.size() < width
               ? number.toString().rightJustified(width, QLatin1Char('0'))
               : number.toString();
}

QString excerpt(const QString& text) {
    constexpr int kShown = 24;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("……");
}

namespace {

// A header's name for a column, as people write it: without spaces, underscores or case.
QString columnKey(QStringView name) {
    QString key = name.toString().normalized(QString::NormalizationForm_KC).toLower();
    key.remove(QLatin1Char(' ')).remove(QLatin1Char('_')).remove(QLatin1Char('.'));
    return key;
}

// The names a header gives the staff number's column and the name's.
const QStringList kNumberColumns{
    QStringLiteral("工号"),    QStringLiteral("编号"),    QStringLiteral("员工编号"),
    QStringLiteral("员工号"),  QStringLiteral("职工号"),  QStringLiteral("职工编号"),
    QStringLiteral("号码"),    QStringLiteral("抽奖号"),  QStringLiteral("number"),
    QStringLiteral("no"),      QStringLiteral("id"),      QStringLiteral("staffnumber"),
    QStringLiteral("staffno"), QStringLiteral("staffid"), QStringLiteral("employeeid")};
const QStringList kNameColumns{QStringLiteral("姓名"),     QStringLiteral("名字"),
                               QStringLiteral("员工姓名"), QStringLiteral("职工姓名"),
                               QStringLiteral("name"),     QStringLiteral("fullname")};

struct Columns {
    int number = 0;
    int name = 1;  // -1: none
};

// The columns a header line names; nothing when it names no staff number column.
std::optional<Columns> headerColumns(const Cells& row) {
    Columns columns{-1, -1};
    for (int i = 0; i < row.size(); ++i) {
        const QString key = columnKey(row.at(i));
        if (columns.number < 0 && kNumberColumns.contains(key)) columns.number = i;
        if (columns.name < 0 && kNameColumns.contains(key)) columns.name = i;
    }
    if (columns.number < 0) return std::nullopt;
    return columns;
}

// The text of bytes in an encoding ("UTF-8", "GB18030"); nothing where they are not of it.
std::optional<QString> decoded(const char* encoding, const QByteArray& bytes) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);  // decoding happens here, not at decode()
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// "第 3、7、12 行", and how many more past the first five.
QString linesText(const QList<int>& lines) {
    QStringList shown;
    for (int i = 0; i < std::min<qsizetype>(lines.size(), 5); ++i) shown << QString::number(lines.at(i));
    QString text = QStringLiteral("第 %1 行").arg(shown.join(QStringLiteral("、")));
    if (lines.size() > 5) text += QStringLiteral("等 %1 行").arg(lines.size());
    return text;
}

// What in a participants file is probably a mistake: numbers shorter than the rest (a spreadsheet that kept
// them as numbers dropped their leading zeros), numbers that differ only by leading zeros or letter case (one
// person on two lines), the same name twice.
QStringList participantWarnings(const Participants& participants, const QList<int>& lineOf) {
    QStringList warnings;
    const auto digitsOnly = [](QStringView number) {
        return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    const auto hasSmallLetters = [](QStringView number) {
        return std::any_of(number.begin(), number.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
    };
    const qsizetype count = participants.size();
    std::array<qsizetype, kMaxNumberLength + 1> lengths{};  // of the numbers of digits only
    // Numbers of one length without small letters cannot differ only by leading zeros or case.
    bool mayBeAlike = false;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView number = participants.number(i);
        if (digitsOnly(number) && number.size() < qsizetype(lengths.size())) ++lengths[number.size()];
        mayBeAlike = mayBeAlike || number.size() != participants.number(0).size() || hasSmallLetters(number);
    }
    qsizetype usual = 0, ofDigits = 0;
    int kinds = 0;  // lengths of numbers of digits
    for (qsizetype length = 1; length < qsizetype(lengths.size()); ++length) {
        ofDigits += lengths[length];
        kinds += lengths[length] > 0;
        if (lengths[length] > lengths[usual]) usual = length;
    }
    // Most numbers of one length and some shorter: zeros lost. The width that gives them back is the longest
    // that many numbers have (0011 to 1499 lose theirs to 17 of two digits, 189 of three and 94 of four: 4),
    // not a few numbers longer than the rest.
    qsizetype width = usual;
    for (qsizetype length = usual + 1; length < qsizetype(lengths.size()); ++length)
        if (lengths[length] * 10 >= ofDigits) width = length;
    bool shorterThanUsual = false;
    for (qsizetype length = 1; length < usual; ++length)
        shorterThanUsual = shorterThanUsual || lengths[length];
    if (kinds > 1 && lengths[usual] * 2 > ofDigits && shorterThanUsual) {
        QList<int> shorter;
        for (qsizetype i = 0; i < count; ++i)
            if (participants.number(i).size() < width && digitsOnly(participants.number(i)))
                shorter << lineOf.at(i);
        warnings << QStringLiteral(
                        "%1的工号不足 %2 位，开头的 0 可能在电子表格里丢了："
                        "请把工号一列设为“文本”，补上 0 后重新导出；"
                        "或在活动文件里写上 number_width = %2，程序会在前面补 0")
                        .arg(linesText(shorter))
                        .arg(width);
    }
    // A few of each kind, as the operator can read them in a box, and how many more there are: only those
    // few are worded (a list of one name a hundred thousand times would word them all).
    constexpr qsizetype kShown = 5;
    QStringList alikeWarnings, namedWarnings;
    qsizetype alikeMore = 0, namedMore = 0;
    // A number without its leading zeros, in capitals: a view into it, or for the few numbers with small
    // letters, into a string of their own.
    QHash<qsizetype, QString> upperCased;
    const auto alikeKey = [&](qsizetype i) {
        const QStringView number = participants.number(i);
        if (const auto upper = upperCased.constFind(i); upper != upperCased.constEnd())
            return QStringView(*upper);
        qsizetype zeros = 0;
        while (zeros + 1 < number.size() && number.at(zeros) == QLatin1Char('0')) ++zeros;
        return number.sliced(zeros);
    };
    NumberIndex alike, named;  // the participant first seen with a key, with a name
    if (mayBeAlike) alike.reserve(count);
    // The names' hashes are made a few ahead, and their slots in the index asked for, while each is taken in:
    // a list of a hundred thousand names would wait on a slot far in memory for each.
    constexpr qsizetype kAhead = 8;
    std::array<quint32, kAhead> ahead{};
    const auto lookAhead = [&](qsizetype i) {
        if (i >= count) return;
        ahead[i % kAhead] = NumberIndex::hashOf(participants.name(i));
        named.prefetch(ahead[i % kAhead]);
    };
    if (participants.hasNames()) {
        named.reserve(count);
        for (qsizetype i = 0; i < kAhead; ++i) lookAhead(i);
    }
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 hash = ahead[i % kAhead];
        if (participants.hasNames()) lookAhead(i + kAhead);
        if (const QStringView name = participants.name(i); !name.isEmpty()) {
            const qsizetype first =
                named.add(name, hash, i, [&](qsizetype at) { return participants.name(at); });
            if (first >= 0 && namedWarnings.size() == kShown)
                ++namedMore;
            else if (first >= 0)
                namedWarnings << QStringLiteral(
                                     "姓名“%1”出现了两次：第 %2 行和第 %3 行（两人同名时没有关系）")
                                     .arg(name)
                                     .arg(lineOf.at(first))
                                     .arg(lineOf.at(i));
        }
        if (!mayBeAlike) continue;
        if (hasSmallLetters(participants.number(i))) upperCased.insert(i, alikeKey(i).toString().toUpper());
        const qsizetype first = alike.add(alikeKey(i), i, alikeKey);
        if (first >= 0 && alikeWarnings.size() == kShown)
            ++alikeMore;
        else if (first >= 0)
            alikeWarnings
                << QStringLiteral(
                       "工号“%1”（第 %2 行）和“%3”（第 %4 行）只差开头的 0 或大小写，可能是同一个人")
                       .arg(participants.number(first))
                       .arg(lineOf.at(first))
                       .arg(participants.number(i))
                       .arg(lineOf.at(i));
    }
    for (const auto& [kind, more] :
         {std::pair{&alikeWarnings, alikeMore}, std::pair{&namedWarnings, namedMore}}) {
        warnings << *kind;
        if (more > 0) warnings << QStringLiteral("……这样的还有 %1 处").arg(more);
    }
    return warnings;
}

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// Whether text reads as a staff list's names: Chinese (with its punctuation and full-width forms), Latin
// letters with the accents of Europe's languages, Korean. GBK bytes that happen to be valid UTF-8 read as
// Cyrillic, Greek, Hebrew, IPA, combining marks and symbols instead, and not as a file of Chinese.
bool readsAsNames(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80 || QChar::isSurrogate(c)) continue;  // beyond the BMP: CJK's extensions
        const bool plausible = c == 0xB7 || (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7) ||
                               (c >= 0x2010 && c <= 0x206F) || (c >= 0x2E80 && c <= 0x9FFF) ||
                               (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
                               (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
        if (!plausible) return false;
    }
    return true;
}

// The file's text, decided for the whole file: UTF-8 where all of it is UTF-8 and reads as names (or where a
// byte-order mark says so), otherwise GB18030, which is GBK for every character GBK has, as a spreadsheet on
// a Chinese Windows saves CSV. A file of both, or of neither, is refused at the first line that shows it.
std::variant<QString, Fault> participantsText(QByteArray bytes) {
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    if (marked) bytes.remove(0, 3);
    // Lines are looked at one by one only to say where the file went wrong.
    const auto firstLine = [&bytes](auto&& wrong) {
        const QList<QByteArray> lines = bytes.split('\n');
        for (int i = 0; i < lines.size(); ++i)
            if (wrong(lines.at(i))) return i + 1;
        return 0;
    };
    const auto utf8 = [](const QByteArray& b) { return decoded("UTF-8", b); };
    const auto gb18030 = [](const QByteArray& b) { return decoded("GB18030", b); };
    const std::optional<QString> asUtf8 = utf8(bytes);
    if (asUtf8 && (marked || readsAsNames(*asUtf8))) return *asUtf8;
    if (marked)
        return Fault{firstLine([&](const QByteArray& l) { return !utf8(l); }),
                     QStringLiteral("这一行不是 UTF-8，可文件开头标明是 UTF-8")};
    // Lines of Chinese in UTF-8 beside lines that are not UTF-8: two files pasted together.
    const int utf8Line = firstLine([&](const QByteArray& l) {
        if (isAscii(l)) return false;
        const auto text = utf8(l);
        return text && readsAsNames(*text);
    });
    const int otherLine = firstLine([&](const QByteArray& l) { return !utf8(l); });
    if (utf8Line && otherLine)
        return Fault{std::max(utf8Line, otherLine),
                     QStringLiteral("编码混杂：第 %1 行是 UTF-8，第 %2 行不是").arg(utf8Line).arg(otherLine)};
    if (std::optional<QString> asGb18030 = gb18030(bytes)) return *asGb18030;
    if (asUtf8) return *asUtf8;  // not names as we know them, yet only UTF-8 reads it
    return Fault{firstLine([&](const QByteArray& l) { return !utf8(l) && !gb18030(l); }),
                 QStringLiteral("这一行既不是 UTF-8 也不是 GBK")};
}

// How the rows of a participants file are read, as its first row decides.
struct RowRules {
    QString path;
    Columns columns;
    QList<int> otherColumns;  // named in the header, neither the number nor the name
    int numberWidth = 0;
    QString otherSheets;  // said where the first row is wrong: the list may be on another sheet
    bool sheet = false;   // of a spreadsheet, whose cells have names ("B5")
};

// What a spreadsheet shows in a cell whose formula failed, as Excel, WPS and LibreOffice write it.
bool isErrorText(QStringView text) {
    static const QStringList kErrors{
        QStringLiteral("#N/A"),    QStringLiteral("#REF!"),   QStringLiteral("#VALUE!"),
        QStringLiteral("#DIV/0!"), QStringLiteral("#NAME?"),  QStringLiteral("#NUM!"),
        QStringLiteral("#NULL!"),  QStringLiteral("#SPILL!"), QStringLiteral("#CALC!")};
    if (text.size() < 4 || (text.at(0) != u'#' && !text.startsWith(u"Err:"))) return false;
    return kErrors.contains(text) || (text.startsWith(u"Err:") && text.size() == 7);
}

// Where a cell is, as the operator finds it: "B5 格" in a sheet, "第 5 行第 2 列" in a file of text.
QString cellPlace(const RowRules& rules, int line, int column) {
    if (rules.sheet) return cellName(column, line) + QStringLiteral(" 格");
    return QStringLiteral("第 %1 行第 %2 列").arg(line).arg(column + 1);
}

// A row read as a participant: views into its cells, or into strings of its own.
struct Row {
    QStringView number, name;
    QList<QStringView> other;
    bool fullWidth = false;   // the number was written in full-width digits or letters
    QString changed;          // the number, where it is not the staff number as it stands
    QStringList others;       // cut short, as a cell shows them
    QList<int> errorColumns;  // of the name or other cells that show an error
};

// A row's fault, and whether it was found in its staff number, before the list is looked at: a row past the
// most participants is refused as that, unless its number is wrong.
struct RowFault {
    Fault error;
    bool inNumber = false;
};

// Reads one row as a participant, as far as it can be told without the others.
std::optional<RowFault> readRow(const RowRules& rules, int line, const Cells& cells, bool first, Row& row) {
    const auto cell = [&cells](int i) { return i >= 0 && i < cells.size() ? cells.at(i) : QStringView(); };
    row.number = cell(rules.columns.number);
    row.fullWidth = false;
    // Full-width digits and letters, as a Chinese input method types them, are the staff number's own.
    if (!std::all_of(row.number.begin(), row.number.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        if (QString halfWidth = row.number.toString().normalized(QString::NormalizationForm_KC);
            halfWidth != row.number && isStaffNumber(halfWidth)) {
            row.number = row.changed = std::move(halfWidth);
            row.fullWidth = true;
        }
    }
    const auto fault = [&](QString what, bool inNumber) {
        return RowFault{Fault{line, std::move(what)}, inNumber};
    };
    if (first && !isStaffNumber(row.number)) {
        QStringList shown;
        for (const QStringView each : cells) shown << each.toString();
        return fault(QStringLiteral("第一行既不是工号，也不是表头：“%1”。表头要有一列叫“工号”"
                                    "（或“编号”“number”），一列叫“姓名”（或“name”）%2")
                         .arg(excerpt(shown.join(QLatin1Char(','))), rules.otherSheets),
                     true);
    }
    if (isErrorText(row.number))  // the line is said before the message: of a file of text, the column
        return fault(QStringLiteral("%1显示的是出错的公式“%2”，不是工号：请在电子表格里改正这一格再试")
                         .arg(rules.sheet ? cellPlace(rules, line, rules.columns.number)
                                          : QStringLiteral("第 %1 列").arg(rules.columns.number + 1),
                              row.number.toString()),
                     true);
    if (row.number.size() < rules.numberWidth)
        row.number = row.changed = padded(row.number, rules.numberWidth);
    if (const auto wrong = checkNumber(row.number)) return fault(*wrong, true);
    row.name = cell(rules.columns.name);
    if (row.name.size() > kMaxNameLength)
        return fault(QStringLiteral("姓名“%1”太长，最多 %2 个字符")
                         .arg(excerpt(row.name.toString()))
                         .arg(kMaxNameLength),
                     false);
    if (std::any_of(row.name.begin(), row.name.end(), isControlCharacter))
        return fault(QStringLiteral("姓名“%1”里有换行：请把它写在一行里").arg(excerpt(row.name.toString())),
                     false);
    row.others.clear();
    row.other.clear();
    row.errorColumns.clear();
    if (isErrorText(row.name)) row.errorColumns << rules.columns.name;
    row.others.reserve(rules.otherColumns.size());  // the views see into it: it must not move
    for (const int i : rules.otherColumns) {
        row.others << excerpt(cell(i).toString());
        row.other << row.others.constLast();
        if (isErrorText(row.other.constLast())) row.errorColumns << i;
    }
    return std::nullopt;
}

Fault tooMany(int line) {
    return Fault{line, QStringLiteral("参与者太多，最多 %1 人").arg(kMaxParticipants)};
}

Fault givenTwice(QStringView number, int earlier, int line) {
    return Fault{line,
                 QStringLiteral("工号“%1”出现了两次：第 %2 行和第 %3 行").arg(number).arg(earlier).arg(line)};
}

// A run of whole lines of a participants file of text, read apart from the others into a list of its own,
// which the whole list joins after the runs before it.
struct Part {
    explicit Part(QByteArrayView undecoded) : bytes(undecoded) {}
    explicit Part(QStringView lines) : text(lines) {}

    QByteArrayView bytes;  // the lines, without the line break after the last, to be decoded apart
    QString decoded;       // the part's own text, where it was
    bool utf8 = false;     // decoded apart, as UTF-8 that reads as names
    QStringView text;      // the lines, without the line break after the last
    Participants participants;
    QList<int> lineOf;  // of each participant, counted from the part's start
    QList<int> fullWidth;
    QList<std::pair<int, int>> errorCells;  // line and column
    QList<quint32> hashes;                  // of each participant's number
    int lines = 0;
    std::optional<RowFault> fault;  // the first, where the part's reading stopped
};

// For a CSV read no slower than before, a million people in 0.10 s (0.19 s in one run on one thread):
// text (bytes or characters) split into runs of whole lines, each without the line break after it: up to 16,
// none shorter than is worth a thread. They are the same on every machine, which runs them on as many threads
// as it has.
template <typename View>
QList<View> runsOf(View text) {
    constexpr qsizetype kShortest = 64 * 1024, kMost = 16;
    // A quoted cell may hold line breaks, where a run must not end: text with quotes is read in one run.
    if (text.contains(std::conditional_t<std::is_same_v<View, QStringView>, char16_t, char>('"')))
        return {text};
    const qsizetype count = std::clamp<qsizetype>(text.size() / kShortest, 1, kMost);
    const auto newline = std::conditional_t<std::is_same_v<View, QStringView>, char16_t, char>('\n');
    QList<View> runs;
    qsizetype start = 0;
    for (qsizetype i = 1; i < count; ++i) {
        const qsizetype end = text.indexOf(newline, std::max(start, text.size() * i / count));
        if (end < 0) break;
        runs.append(text.sliced(start, end - start));
        start = end + 1;
    }
    runs.append(text.sliced(start));
    return runs;
}

// Does work on each part, side by side on the processors: the first part on this thread, the others on Qt's
// pool, whose threads stay for the next work.
template <typename Work>
void onEachPart(QList<Part>& parts, Work&& work) {
    QSemaphore done;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QThreadPool::globalInstance()->start([&work, &done, &part = parts[i]] {
            work(part);
            done.release();
        });
    }
    work(parts.first());
    done.acquire(int(parts.size()) - 1);
}

// The lines of a participants file of text in parts, each decoded apart, where the whole file is UTF-8 that
// reads as names, as most files are: a line break is never inside a character of UTF-8 or GBK, so that the
// file is such text where every part is. Nothing where it is not.
std::optional<QList<Part>> utf8Parts(QByteArrayView bytes) {
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    if (marked) bytes = bytes.sliced(3);
    QList<Part> parts;
    for (const QByteArrayView run : runsOf(bytes)) parts.append(Part(run));
    onEachPart(parts, [marked](Part& part) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        part.decoded = decoder.decode(part.bytes);
        part.utf8 = !decoder.hasError() && (marked || readsAsNames(part.decoded));
        part.text = part.decoded;
        part.bytes = {};
    });
    if (!std::all_of(parts.cbegin(), parts.cend(), [](const Part& part) { return part.utf8; }))
        return std::nullopt;
    return parts;
}

// Reads a part's lines as rows after the first, as far as its first fault, and lets its text go.
void readPart(const RowRules& rules, Part& part) {
    const qsizetype rows = part.text.count(u'\n') + 1;
    part.participants = Participants::withOtherCells(int(rules.otherColumns.size()));
    part.participants.reserve(rows, part.text.size());
    part.lineOf.reserve(rows);
    part.hashes.reserve(rows);
    CsvReader splitter;
    Row row;
    const auto wrong = splitter.forEachRow(part.text, part.lines, [&](QStringView, const Cells& cells) {
        if ((part.fault = readRow(rules, part.lines, cells, false, row))) return true;
        part.participants.appendToPart(row.number, row.name, row.other);
        part.lineOf << part.lines;
        part.hashes << NumberIndex::hashOf(row.number);
        if (row.fullWidth) part.fullWidth << part.lines;
        for (const int column : std::as_const(row.errorColumns))
            part.errorCells << std::pair(part.lines, column);
        return false;
    });
    if (wrong) part.fault = RowFault{Fault{part.lines, *wrong}, true};
    part.text = {};
    part.decoded = QString();  // read: let go at once
}

// What the participants read so far have become, a list with the line of each.
struct Reading {
    Participants participants;
    QList<int> lineOf;
    QList<int> fullWidth;
    QList<std::pair<int, int>> errorCells;  // line and column
};

// The lines of the parts after the first row, read side by side on the processors, then joined in order:
// the first fault by line is the one said, as when the lines are read one after another. Line is the last
// line of the first row.
std::optional<Fault> readRest(const RowRules& rules, QList<Part>& parts, int line, Reading& reading) {
    onEachPart(parts, [&rules](Part& part) { readPart(rules, part); });
    Participants& participants = reading.participants;
    // Room for as many as the parts read, now that it is known.
    qsizetype count = participants.size();
    for (const Part& part : std::as_const(parts)) count += part.hashes.size();
    participants.reserveIndex(std::min<qsizetype>(count, kMaxParticipants + 1));
    reading.lineOf.reserve(std::min<qsizetype>(count, kMaxParticipants + 1));
    for (Part& part : parts) {
        const qsizetype from = participants.size();
        participants.join(std::move(part.participants));
        // The index's slots for the numbers a few ahead are asked for while each is taken in: a million in
        // 0.09 s rather than 0.11.
        constexpr qsizetype kAhead = 8;
        for (qsizetype i = 0; i < std::min(kAhead, part.hashes.size()); ++i)
            participants.prefetch(part.hashes.at(i));
        for (qsizetype i = 0; i < part.hashes.size(); ++i) {
            const int at = line + part.lineOf.at(i);
            if (from + i == kMaxParticipants) return tooMany(at);
            if (i + kAhead < part.hashes.size()) participants.prefetch(part.hashes.at(i + kAhead));
            if (const qsizetype earlier = participants.index(from + i, part.hashes.at(i)); earlier >= 0)
                return givenTwice(participants.number(from + i), reading.lineOf.at(earlier), at);
            reading.lineOf << at;
        }
        for (const int each : std::as_const(part.fullWidth)) reading.fullWidth << line + each;
        for (const auto& [at, column] : std::as_const(part.errorCells))
            reading.errorCells << std::pair(line + at, column);
        if (part.fault) {
            const int at = line + part.fault->error.line;
            if (!part.fault->inNumber && participants.size() == kMaxParticipants) return tooMany(at);
            part.fault->error.line = at;
            return part.fault->error;
        }
        line += part.lines;
    }
    return std::nullopt;
}

// Says the first few of these places and how many more: "B5、C7 格等 9 格".
QString placesText(const QStringList& places) {
    QString text = places.mid(0, 5).join(QStringLiteral("、"));
    if (places.size() > 5) text += QStringLiteral("等 %1 处").arg(places.size());
    return text;
}

}  // namespace

std::variant<StaffList, Fault> readStaffList(const QString& path, const Options& options) {
    auto read = platform::readWholeFile(path, kMaxFileBytes);
    if (const auto* fault = std::get_if<platform::WholeFileFault>(&read))
        return Fault{0, platform::wholeFileFaultText(*fault, QStringLiteral("参与者文件"),
                                                     QStringLiteral("%1 MB").arg(kMaxFileBytes >> 20))};
    QByteArray bytes = std::get<QByteArray>(std::move(read));

    StaffList list;
    RowRules rules{path, {}, {}, options.numberWidth, {}, false};
    Reading reading;
    Participants& participants = reading.participants;
    qsizetype expectedRows = 0, expectedCharacters = 0;
    bool first = true;
    int headerLine = 0;
    Row row;
    // Rows above the header, as HR's lists have them (a title, a note): skipped, where a header comes within
    // the first rows; the first of them is kept to say what is wrong where none comes.
    constexpr int kMaxRowsAboveHeader = 10;
    QStringList above;
    int firstAboveLine = 0;
    QStringList firstAboveCells;
    const auto firstRowFault = [&]() -> Fault {
        Cells cells;
        for (const QString& cell : std::as_const(firstAboveCells)) cells << cell;
        return readRow(rules, firstAboveLine, cells, true, row)->error;
    };
    const auto take = [&](int line, const Cells& cells) -> std::optional<Fault> {
        // The first row may name the columns: the staff number's, the name's, and others, which are kept for
        // the results table. Without one, the staff number is first and the name second.
        if (first) {
            const std::optional<Columns> header = headerColumns(cells);
            const QStringView number = cells.isEmpty() ? QStringView() : cells.first();
            const bool startsWithNumber =
                isStaffNumber(number) ||
                isStaffNumber(number.toString().normalized(QString::NormalizationForm_KC));
            if (!header && !startsWithNumber && above.size() < kMaxRowsAboveHeader) {
                QStringList shown;
                for (const QStringView each : cells) shown << each.toString();
                if (above.isEmpty()) std::tie(firstAboveLine, firstAboveCells) = std::pair(line, shown);
                while (!shown.isEmpty() && shown.constLast().isEmpty()) shown.removeLast();  // a title's row
                above << QStringLiteral("第 %1 行“%2”").arg(line).arg(excerpt(shown.join(QLatin1Char(','))));
                return std::nullopt;
            }
            if (!above.isEmpty() && !header) return firstRowFault();  // no header under them
            if (!above.isEmpty())
                list.notes << QStringLiteral("表头在第 %1 行；它上面的%2不是名单，没有读")
                                  .arg(line)
                                  .arg(above.join(QStringLiteral("、")));
            if (header) {
                headerLine = line;
                rules.columns = *header;
                for (int i = 0; i < cells.size(); ++i)
                    if (i != header->number && i != header->name && !cells.at(i).isEmpty())
                        rules.otherColumns << i;
                for (const int i : std::as_const(rules.otherColumns))
                    list.otherColumns << excerpt(cells.at(i).toString());
            }
            participants = Participants::withOtherCells(int(rules.otherColumns.size()));
            participants.reserve(expectedRows, expectedCharacters);
            participants.reserveIndex(expectedRows);
            first = !header;
            if (header) return std::nullopt;
        }
        const auto fault = readRow(rules, line, cells, std::exchange(first, false), row);
        if (fault && fault->inNumber) return fault->error;
        if (participants.size() == kMaxParticipants) return tooMany(line);
        if (fault) return fault->error;
        if (const qsizetype earlier = participants.append(row.number, row.name, row.other); earlier >= 0)
            return givenTwice(row.number, reading.lineOf.at(earlier), line);
        reading.lineOf << line;
        if (row.fullWidth) reading.fullWidth << line;
        for (const int column : std::as_const(row.errorColumns))
            reading.errorCells << std::pair(line, column);
        return std::nullopt;
    };

    std::optional<Fault> fault;
    QList<int> hidden;     // the rows of participants that the sheet hides or filters out
    QStringList unvalued;  // the places of formulas saved without their value, outside the staff numbers
    SheetInfo sheetInfo;
    if (spreadsheetKind(bytes) == SpreadsheetKind::None) {
        if (!options.sheet.isEmpty())
            return Fault{0, QStringLiteral("参与者文件不是电子表格，用不着“sheet”")};
        if (bytes.contains('\0')) return Fault{0, QStringLiteral("参与者文件不是文本文件")};
        // Decoded in parts where the file is UTF-8, as most are; otherwise as a whole, where the encoding is
        // decided, or a file of neither refused.
        QString text;
        std::optional<QList<Part>> decoded = utf8Parts(bytes);
        if (!decoded) {
            auto whole = participantsText(bytes);
            if (const auto* error = std::get_if<Fault>(&whole)) return *error;
            text = std::get<QString>(std::move(whole));
            decoded.emplace();
            for (const QStringView run : runsOf(QStringView(text))) decoded->append(Part(run));
        }
        bytes = QByteArray();
        QList<Part>& parts = *decoded;
        // The first row alone, which decides how the others are read; then the others, from where it ends.
        CsvReader splitter;
        int line = 0;
        while (!parts.isEmpty() && first && !fault) {
            Part& part = parts.first();
            qsizetype rest = -1;  // where the part goes on after the first row, if it has one
            const auto wrong =
                splitter.forEachRow(part.text, line, [&](QStringView whole, const Cells& cells) {
                    fault = take(line, cells);
                    rest = whole.data() - part.text.data() + whole.size() + 1;
                    return true;
                });
            if (wrong) return Fault{line, *wrong};
            if (rest >= 0 && rest <= part.text.size())
                part.text = part.text.sliced(rest);
            else
                parts.removeFirst();  // nothing of it left
        }
        if (!fault && !first && !parts.isEmpty()) fault = readRest(rules, parts, line, reading);
    } else {
        rules.sheet = true;
        // Room for the rows and their characters: no more than the file's bytes.
        expectedRows = std::min<qsizetype>(bytes.size() / 64, kMaxParticipants);
        expectedCharacters = bytes.size();
        Cells cells;
        const auto wrong = forEachSheetRow(bytes, options.sheet, sheetInfo, [&](const SheetRow& each) {
            if (first && sheetInfo.sheets > 1 && options.sheet.isEmpty())
                rules.otherSheets = QStringLiteral(
                                        "（读的是第一张工作表“%1”；名单在别的表时，在活动文件里写"
                                        " sheet = \"表名\"）")
                                        .arg(excerpt(sheetInfo.name));
            if (!first && each.unvalued.contains(rules.columns.number)) {
                fault =
                    Fault{each.row, QStringLiteral("%1 格是公式，文件里没有存它算出的工号：请在 Excel 或 WPS "
                                                   "里打开这个文件，保存一次再试")
                                        .arg(cellName(rules.columns.number, each.row))};
                return true;
            }
            cells.clear();
            for (const QString& cell : each.cells) cells << QStringView(cell).trimmed();
            const qsizetype before = participants.size();
            if ((fault = take(each.row, cells))) return true;
            if (participants.size() == before) return false;  // a title, or the header
            for (const int column : each.unvalued)
                if (column == rules.columns.name || rules.otherColumns.contains(column))
                    unvalued << cellName(column, each.row);
            if (each.hidden) hidden << each.row;
            return false;
        });
        if (wrong) return Fault{0, *wrong};
    }
    if (fault) return *fault;
    if (first && !above.isEmpty()) return firstRowFault();  // rows, and no header under them
    if (participants.isEmpty()) return Fault{0, QStringLiteral("参与者文件里没有一个工号")};
    if (!reading.fullWidth.isEmpty())
        list.warnings
            << QStringLiteral("%1的工号用了全角字符，已按半角读取").arg(linesText(reading.fullWidth));
    if (!hidden.isEmpty())
        list.warnings << QStringLiteral(
                             "表格里%1是隐藏的（或被筛选掉了），这些人也会参加抽奖：不该参加的，"
                             "请从名单里删掉")
                             .arg(linesText(hidden));
    if (!reading.errorCells.isEmpty()) {
        QStringList places;
        for (const auto& [line, column] : std::as_const(reading.errorCells))
            places << cellPlace(rules, line, column);
        list.warnings << QStringLiteral(
                             "%1显示的是出错的公式（#N/A 这样的），会照原样显示：请在电子表格里改正")
                             .arg(placesText(places));
    }
    if (!unvalued.isEmpty())
        list.warnings
            << QStringLiteral(
                   "%1 格是公式，文件里没有存算出的值，读成了空的：请在 Excel 或 WPS 里打开这个文件，"
                   "保存一次再试")
                   .arg(placesText(unvalued));
    // A cell merged over rows of participants shows its text in the first row only.
    QStringList merged;
    for (const QString& range : std::as_const(sheetInfo.merged))
        if (const auto rows = rowsSpanned(range); rows && rows->second > headerLine) merged << range;
    if (!merged.isEmpty())
        list.warnings << QStringLiteral(
                             "%1 是合并的单元格，只有第一行有内容，其余几行的这一格是空的："
                             "请在电子表格里取消合并，把每一行填上")
                             .arg(placesText(merged));
    list.warnings << participantWarnings(participants, reading.lineOf);
    list.participants = std::move(participants);
    return list;
}

}  // namespace stafflist
