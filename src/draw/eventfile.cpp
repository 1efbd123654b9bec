#include "eventfile.h"

#include "spreadsheet.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QStringDecoder>
#include <QThreadPool>
#include <QVarLengthArray>
#include <array>
#include <sstream>
#include <toml.hpp>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace draw {
namespace {

// A short excerpt of what was written, for a message: a line of megabytes is not put in a box.
QString excerpt(const QString& text) {
    constexpr int kShown = 24;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("……");
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The place of a value in the file, from the parser's own record of it.
EventFileError at(const QString& file, const toml::value& value, QString what) {
    const toml::source_location where = value.location();
    return {file, int(where.line()), int(where.column()), std::move(what)};
}

// The line and column a syntax error names: the parser writes " 3 | text" and a caret under the column.
EventFileError syntaxError(const QString& file, const std::string& report) {
    const QString text = fromUtf8(report);
    EventFileError error{file, 0, 0, QString()};
    static const QRegularExpression lineMark(QStringLiteral("^ *(\\d+) \\| (.*)$"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpressionMatch line = lineMark.match(text);
    if (line.hasMatch()) {
        error.line = line.captured(1).toInt();
        const qsizetype after = line.capturedEnd();
        const QString next = text.mid(after + 1).section(QLatin1Char('\n'), 0, 0);
        const qsizetype caret = next.indexOf(QLatin1Char('^'));
        const qsizetype bar = next.indexOf(QLatin1Char('|'));
        if (caret > bar && bar >= 0) error.column = int(caret - bar - 1);
    }
    // The parser's first line says what it expected, in English; it follows our own words.
    const QString said =
        text.section(QLatin1Char('\n'), 0, 0).remove(QRegularExpression(QStringLiteral("^\\[error\\] *")));
    error.what = QStringLiteral("TOML 语法错误（%1）").arg(said.trimmed());
    return error;
}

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

// A text the window shows in a caption, no longer than it can show.
std::variant<QString, EventFileError> caption(const QString& file, const toml::value& value, const char* key,
                                              int limit) {
    if (!value.is_string())
        return at(file, value, QStringLiteral("“%1”应是一个字符串").arg(QLatin1String(key)));
    const QString text = fromUtf8(value.as_string().str);
    if (text.isEmpty()) return at(file, value, QStringLiteral("“%1”是空的").arg(QLatin1String(key)));
    if (text.size() > limit)
        return at(file, value, QStringLiteral("“%1”太长，最多 %2 个字符").arg(QLatin1String(key)).arg(limit));
    return text;
}

// The five colours of the school's event, in tier order, for prizes that give none.
QColor defaultColour(int tier) {
    const QList<Prize> prizes = Event::builtIn().prizes;
    return prizes.at(std::min<qsizetype>(tier, prizes.size() - 1)).colour;
}

// A colour written as #RRGGBB.
std::variant<QColor, EventFileError> colourOf(const QString& file, const toml::value& value,
                                              const char* key) {
    if (!value.is_string())
        return at(file, value, QStringLiteral("“%1”应是一个字符串").arg(QLatin1String(key)));
    const QString written = fromUtf8(value.as_string().str);
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    if (written.size() != 7 || written.front() != u'#' ||
        !std::all_of(written.cbegin() + 1, written.cend(), isHexDigit))
        return at(file, value,
                  QStringLiteral("“%1”不是颜色，颜色写作 #RRGGBB，例如 #00E080").arg(excerpt(written)));
    return QColor::fromString(written);
}

// WCAG 2's least contrast for text that must be read.
constexpr double kMinContrast = 4.5;

std::optional<EventFileError> readPrizes(const QString& file, const toml::value& list, Event& event) {
    if (!list.is_array()) return at(file, list, QStringLiteral("“prizes”应是奖项的表格数组 [[prizes]]"));
    const auto& prizes = list.as_array();
    if (prizes.empty()) return at(file, list, QStringLiteral("没有奖项"));
    if (int(prizes.size()) > kMaxPrizes)
        return at(file, list, QStringLiteral("奖项太多，最多 %1 个").arg(kMaxPrizes));
    for (const toml::value& entry : prizes) {
        if (!entry.is_table()) return at(file, entry, QStringLiteral("每个奖项应是一个表格 [[prizes]]"));
        for (const auto& [key, value] : entry.as_table()) {
            if (key != "name" && key != "count" && key != "colour" && key != "text_colour" &&
                key != "per_stop")
                return at(file, value, QStringLiteral("奖项里有未知的键“%1”").arg(excerpt(fromUtf8(key))));
        }
        Prize prize;
        const auto& table = entry.as_table();
        const auto name = table.find("name");
        if (name == table.end()) return at(file, entry, QStringLiteral("奖项缺少“name”"));
        auto text = caption(file, name->second, "name", kMaxPrizeNameLength);
        if (auto* error = std::get_if<EventFileError>(&text)) return *error;
        prize.name = std::get<QString>(text);
        if (prize.name == event.closingEntry)
            return at(file, name->second,
                      QStringLiteral("奖项不能叫“%1”，它是抽奖结束的标记").arg(prize.name));
        const auto count = table.find("count");
        if (count == table.end())
            return at(file, entry, QStringLiteral("奖项“%1”缺少“count”").arg(prize.name));
        if (!count->second.is_integer())
            return at(file, count->second, QStringLiteral("“count”应是一个整数"));
        const auto number = count->second.as_integer();
        if (number <= 0) return at(file, count->second, QStringLiteral("“count”应大于 0"));
        if (number > kMaxParticipants)
            return at(file, count->second, QStringLiteral("“count”太大，最多 %1").arg(kMaxParticipants));
        prize.count = int(number);
        if (const auto perStop = table.find("per_stop"); perStop != table.end()) {
            if (!perStop->second.is_integer())
                return at(file, perStop->second, QStringLiteral("“per_stop”应是一个整数：一次抽出几位"));
            const auto atOnce = perStop->second.as_integer();
            if (atOnce < 1 || atOnce > kMaxPerStop)
                return at(file, perStop->second,
                          QStringLiteral("“per_stop”应在 1 到 %1 之间：一次最多抽出 %1 位").arg(kMaxPerStop));
            prize.perStop = int(atOnce);
        }
        prize.colour = defaultColour(int(event.prizes.size()));
        if (const auto colour = table.find("colour"); colour != table.end()) {
            auto read = colourOf(file, colour->second, "colour");
            if (auto* error = std::get_if<EventFileError>(&read)) return *error;
            prize.colour = std::get<QColor>(read);
        }
        // The prize's name is read from the back of a hall: black or white, whichever reads on the colour, or
        // the organiser's own colour where it reads as well.
        prize.textColour = readableTextOn(prize.colour);
        if (const auto text = table.find("text_colour"); text != table.end()) {
            auto colour = colourOf(file, text->second, "text_colour");
            if (auto* error = std::get_if<EventFileError>(&colour)) return *error;
            prize.textColour = std::get<QColor>(colour);
            if (const double ratio = contrastRatio(prize.textColour, prize.colour); ratio < kMinContrast)
                return at(file, text->second,
                          QStringLiteral("“text_colour”在奖项的颜色上看不清：对比度只有 %1:1，至少要 %2:1")
                              .arg(ratio, 0, 'f', 1)
                              .arg(kMinContrast, 0, 'f', 1));
        }
        for (const Prize& earlier : event.prizes) {
            if (earlier.name == prize.name)
                return at(file, name->second, QStringLiteral("奖项“%1”出现了两次").arg(prize.name));
        }
        event.prizes << prize;
    }
    return std::nullopt;
}

int winners(const Event& event) {
    qint64 total = 0;
    for (const Prize& prize : event.prizes) total += prize.count;
    return int(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

// Splits one line of a spreadsheet's CSV or tab-separated text into fields; nothing if a quote is open.
}  // namespace

std::optional<QStringList> csvFields(const QString& line, QChar separator) {
    QStringList out;
    if (!line.contains(QLatin1Char('"'))) {
        for (const QStringView field : QStringView(line).split(separator)) out << field.trimmed().toString();
        return out;
    }
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
        } else if (c == separator) {
            out << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    if (quoted) return std::nullopt;
    out << field.trimmed();
    return out;
}

namespace {

// A row's cells as the participants reader takes them, trimmed: views into the file's text, or into the
// row's own strings.
using Cells = QVarLengthArray<QStringView, 8>;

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

bool validUtf8(const QByteArray& bytes) {
    return decoded("UTF-8", bytes).has_value();
}

// Opens a file to read, if it is a file: never a pipe, a device or a folder, and without waiting where
// reading would wait (/proc/kmsg waits for the kernel's next message).
bool openToRead(QFile& file) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#else
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
#endif
}

// At most limit + 1 bytes of the file, whatever it says its size is (files of /proc say 0 and go on): read
// into room for what it says and a byte more, which grows only where it goes on.
QByteArray readAtMost(QFile& file, qint64 limit) {
    constexpr qint64 kChunk = 1 << 20;  // a read at a time, as files of /proc give them
    QByteArray bytes(std::min(std::max(file.size() + 1, kChunk), limit + 1), Qt::Uninitialized);
    qsizetype used = 0;
    while (used <= limit) {
        if (used == bytes.size()) bytes.resize(std::min<qint64>(used * 2, limit + 1));
        const qint64 got = file.read(bytes.data() + used, std::min<qint64>(kChunk, bytes.size() - used));
        if (got <= 0) break;
        used += got;
    }
    bytes.truncate(used);
    return bytes;
}

// The whole of a file of this kind ("活动文件", "参与者文件"), if it is a file that can be read and holds no
// more than limit bytes (shown as limitText), whatever it says its size is.
std::variant<QByteArray, EventFileError> readWhole(const QString& path, const QString& kind, qint64 limit,
                                                   const QString& limitText) {
    const EventFileError tooLarge{path, 0, 0, kind + QStringLiteral("太大，最多 ") + limitText};
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists()) return EventFileError{path, 0, 0, kind + QStringLiteral("不存在")};
    // A folder, a pipe, a device: there, but no file to read.
    if (!info.isFile())
        return EventFileError{
            path, 0, 0, kind + QStringLiteral("不是一个普通文件（是文件夹、管道或设备），请写文件的名字")};
    if (file.size() > limit) return tooLarge;
    if (!openToRead(file)) return EventFileError{path, 0, 0, QStringLiteral("无法读取") + kind};
    QByteArray bytes = readAtMost(file, limit);
    if (file.error() != QFile::NoError) return EventFileError{path, 0, 0, QStringLiteral("无法读取") + kind};
    if (bytes.size() > limit) return tooLarge;
    return bytes;
}

// A staff number of digits and letters shorter than width, with the leading zeros a spreadsheet dropped.
QString padded(QStringView number, int width) {
    return isStaffNumber(number) && number.size() < width
               ? number.toString().rightJustified(width, QLatin1Char('0'))
               : number.toString();
}

// The longest line and where it is: the TOML parser copies a value's whole line with each value, so an array
// of thousands of staff numbers on one line takes minutes.
struct LongestLine {
    qsizetype length = 0;
    int line = 0;
};

LongestLine longestLine(const QByteArray& bytes) {
    LongestLine longest;
    int line = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\n') continue;
        if (i - start > longest.length) longest = {i - start, line};
        ++line;
        start = i + 1;
    }
    return longest;
}

// The deepest nesting of arrays and inline tables, and the most dotted parts of a key, outside strings and
// comments: the TOML parser recurses on both, and a file nested thousands deep would overflow its stack.
struct Nesting {
    int depth = 0;
    int dots = 0;
    int line = 1;  // where the deepest was found
};

Nesting nestingOf(const QByteArray& toml) {
    Nesting worst;
    int depth = 0, dots = 0, line = 1;
    for (qsizetype i = 0; i < toml.size(); ++i) {
        const char c = toml[i];
        if (c == '\n') {
            ++line;
            dots = 0;
        } else if (c == '#') {
            while (i + 1 < toml.size() && toml[i + 1] != '\n') ++i;
        } else if (c == '"' || c == '\'') {
            const bool multiline = toml.mid(i, 3) == QByteArray(3, c);
            const QByteArray close = multiline ? QByteArray(3, c) : QByteArray(1, c);
            for (i += close.size(); i < toml.size() && toml.mid(i, close.size()) != close; ++i) {
                if (toml[i] == '\\' && c == '"')
                    ++i;
                else if (toml[i] == '\n')
                    ++line;
            }
            i += close.size() - 1;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '.' && !(i > 0 && std::isdigit((unsigned char)toml[i - 1]) && i + 1 < toml.size() &&
                                 std::isdigit((unsigned char)toml[i + 1]))) {
            ++dots;  // a key's, not a number's
        }
        if (depth > worst.depth || dots > worst.dots)
            worst = {std::max(depth, worst.depth), std::max(dots, worst.dots), line};
    }
    return worst;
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
    if (kinds > 1 && lengths[usual] * 2 > ofDigits) {
        QList<int> shorter;
        for (qsizetype i = 0; i < count; ++i)
            if (participants.number(i).size() < usual && digitsOnly(participants.number(i)))
                shorter << lineOf.at(i);
        if (!shorter.isEmpty())
            warnings << QStringLiteral(
                            "%1的工号比其余的（%2 位）短，开头的 0 可能在电子表格里丢了："
                            "请把工号一列设为“文本”，补上 0 后重新导出；"
                            "或在活动文件里写上 number_width = %2，程序会在前面补 0")
                            .arg(linesText(shorter))
                            .arg(usual);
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
std::variant<QString, EventFileError> participantsText(const QString& path, QByteArray bytes) {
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
        return EventFileError{path, firstLine([&](const QByteArray& l) { return !utf8(l); }), 0,
                              QStringLiteral("这一行不是 UTF-8，可文件开头标明是 UTF-8")};
    // Lines of Chinese in UTF-8 beside lines that are not UTF-8: two files pasted together.
    const int utf8Line = firstLine([&](const QByteArray& l) {
        if (isAscii(l)) return false;
        const auto text = utf8(l);
        return text && readsAsNames(*text);
    });
    const int otherLine = firstLine([&](const QByteArray& l) { return !utf8(l); });
    if (utf8Line && otherLine)
        return EventFileError{
            path, std::max(utf8Line, otherLine), 0,
            QStringLiteral("编码混杂：第 %1 行是 UTF-8，第 %2 行不是").arg(utf8Line).arg(otherLine)};
    if (std::optional<QString> asGb18030 = gb18030(bytes)) return *asGb18030;
    if (asUtf8) return *asUtf8;  // not names as we know them, yet only UTF-8 reads it
    return EventFileError{path, firstLine([&](const QByteArray& l) { return !utf8(l) && !gb18030(l); }), 0,
                          QStringLiteral("这一行既不是 UTF-8 也不是 GBK")};
}

}  // namespace

QString EventFileError::message() const {
    QString where = QDir::toNativeSeparators(file);
    if (line > 0)
        where += column > 0 ? QStringLiteral("，第 %1 行第 %2 列").arg(line).arg(column)
                            : QStringLiteral("，第 %1 行").arg(line);
    return where + QStringLiteral("：") + what;
}

namespace {

// Unicode's control characters (category Cc), without looking the category up: a test of two ranges, for
// every character of a hundred thousand lines.
bool isControl(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// What a line of a participants file of text is.
enum class LineKind { Blank, Row, Control, OpenQuote };

// The fault of a line that is no row at all.
std::optional<QString> lineFault(LineKind kind) {
    if (kind == LineKind::Control) return QStringLiteral("参与者文件不是文本文件");
    if (kind == LineKind::OpenQuote) return QStringLiteral("引号没有配对");
    return std::nullopt;
}

// Splits lines of a participants file of text into cells: one a line, separated by tabs or commas, quoted as
// spreadsheets quote. The cells are views into the line, or for a line with quotes into its unquoted fields:
// no string is made for a line or a field, but where quotes are taken off.
class LineSplitter {
public:
    // The line without its line break.
    LineKind split(QStringView each) {
        // One look at each character: for the commas, and for what no plain row has: a tab, a quote, a
        // control character; and whether the line is blank.
        bool tab = false, quote = false, control = false, blank = true;
        m_commas.clear();
        for (qsizetype i = 0; i < each.size(); ++i) {
            const QChar c = each.at(i);
            if (c.unicode() > 0x20 && c.unicode() < 0x7F) {
                blank = false;
                if (c == u',')
                    m_commas << i;
                else if (c == u'"')
                    quote = true;
                continue;
            }
            blank = blank && c.isSpace();
            if (c.unicode() > 0x9F) continue;
            tab = tab || c == u'\t';
            control = control || (isControl(c) && c != u'\t');
        }
        if (blank) return LineKind::Blank;
        if (control) return LineKind::Control;
        const QChar separator = tab ? u'\t' : u',';
        m_cells.clear();
        m_unquoted.reset();
        if (quote) {
            m_unquoted = csvFields(each.toString(), separator);
            if (!m_unquoted) return LineKind::OpenQuote;
            for (const QString& field : std::as_const(*m_unquoted)) m_cells << field;
        } else if (tab) {
            for (const QStringView field : each.tokenize(separator)) m_cells << field.trimmed();
        } else {
            qsizetype start = 0;
            for (const qsizetype comma : std::as_const(m_commas)) {
                m_cells << each.sliced(start, comma - start).trimmed();
                start = comma + 1;
            }
            m_cells << each.sliced(start).trimmed();
        }
        // A row of empty cells (",,," as a spreadsheet writes the rows under a list) is a blank line.
        if (std::all_of(m_cells.begin(), m_cells.end(), [](QStringView cell) { return cell.isEmpty(); }))
            return LineKind::Blank;
        return LineKind::Row;
    }

    // Splits the lines of text one after another, counting each in lines, blank ones too, and gives take
    // each row as written (with its line break's return) and its cells, until take says to stop (true). A
    // line that is no row stops them, with its fault.
    template <typename Take>
    std::optional<QString> forEachRow(QStringView text, int& lines, Take&& take) {
        for (const QStringView whole : text.tokenize(u'\n')) {
            ++lines;
            const LineKind kind = split(whole.endsWith(u'\r') ? whole.chopped(1) : whole);
            if (kind == LineKind::Blank) continue;
            if (auto wrong = lineFault(kind)) return wrong;
            if (take(whole, std::as_const(m_cells))) break;
        }
        return std::nullopt;
    }

private:
    Cells m_cells;
    QVarLengthArray<qsizetype, 8> m_commas;  // where the line's commas stand
    std::optional<QStringList> m_unquoted;   // what the cells view, for a line with quotes
};

// How the rows of a participants file are read, as its first row decides.
struct RowRules {
    QString path;
    Columns columns;
    QList<int> otherColumns;  // named in the header, neither the number nor the name
    int numberWidth = 0;
    QString otherSheets;  // said where the first row is wrong: the list may be on another sheet
};

// A row read as a participant: views into its cells, or into strings of its own.
struct Row {
    QStringView number, name;
    QList<QStringView> other;
    bool fullWidth = false;  // the number was written in full-width digits or letters
    QString changed;         // the number, where it is not the staff number as it stands
    QStringList others;      // cut short, as a cell shows them
};

// A row's fault, and whether it was found in its staff number, before the list is looked at: a row past the
// most participants is refused as that, unless its number is wrong.
struct RowFault {
    EventFileError error;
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
        return RowFault{EventFileError{rules.path, line, 0, std::move(what)}, inNumber};
    };
    if (first && !isStaffNumber(row.number)) {
        QStringList shown;
        for (const QStringView each : cells) shown << each.toString();
        return fault(QStringLiteral("第一行既不是工号，也不是表头：“%1”。表头要有一列叫“工号”"
                                    "（或“编号”“number”），一列叫“姓名”（或“name”）%2")
                         .arg(excerpt(shown.join(QLatin1Char(','))), rules.otherSheets),
                     true);
    }
    if (row.number.size() < rules.numberWidth)
        row.number = row.changed = padded(row.number, rules.numberWidth);
    if (const auto wrong = checkNumber(row.number)) return fault(*wrong, true);
    row.name = cell(rules.columns.name);
    if (row.name.size() > kMaxNameLength)
        return fault(QStringLiteral("姓名“%1”太长，最多 %2 个字符")
                         .arg(excerpt(row.name.toString()))
                         .arg(kMaxNameLength),
                     false);
    if (std::any_of(row.name.begin(), row.name.end(), isControl))
        return fault(QStringLiteral("姓名“%1”里有换行：请把它写在一行里").arg(excerpt(row.name.toString())),
                     false);
    row.others.clear();
    row.other.clear();
    row.others.reserve(rules.otherColumns.size());  // the views see into it: it must not move
    for (const int i : rules.otherColumns) {
        row.others << excerpt(cell(i).toString());
        row.other << row.others.constLast();
    }
    return std::nullopt;
}

EventFileError tooMany(const QString& path, int line) {
    return EventFileError{path, line, 0, QStringLiteral("参与者太多，最多 %1 人").arg(kMaxParticipants)};
}

EventFileError givenTwice(const QString& path, QStringView number, int earlier, int line) {
    return EventFileError{
        path, line, 0,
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
    QList<quint32> hashes;  // of each participant's number
    int lines = 0;
    std::optional<RowFault> fault;  // the first, where the part's reading stopped
};

// Text (bytes or characters) split into runs of whole lines, each without the line break after it: up to 16,
// none shorter than is worth a thread. They are the same on every machine, which runs them on as many threads
// as it has.
template <typename View>
QList<View> runsOf(View text) {
    constexpr qsizetype kShortest = 64 * 1024, kMost = 16;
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
    LineSplitter splitter;
    Row row;
    const auto wrong = splitter.forEachRow(part.text, part.lines, [&](QStringView, const Cells& cells) {
        if ((part.fault = readRow(rules, part.lines, cells, false, row))) return true;
        part.participants.appendToPart(row.number, row.name, row.other);
        part.lineOf << part.lines;
        part.hashes << NumberIndex::hashOf(row.number);
        if (row.fullWidth) part.fullWidth << part.lines;
        return false;
    });
    if (wrong) part.fault = RowFault{EventFileError{rules.path, part.lines, 0, *wrong}, true};
    part.text = {};
    part.decoded = QString();  // read: let go at once
}

// What the participants read so far have become, a list with the line of each.
struct Reading {
    Participants participants;
    QList<int> lineOf;
    QList<int> fullWidth;
};

// The lines of the parts after the first row, read side by side on the processors, then joined in order:
// the first fault by line is the one said, as when the lines are read one after another. Line is the last
// line of the first row.
std::optional<EventFileError> readRest(const RowRules& rules, QList<Part>& parts, int line,
                                       Reading& reading) {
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
        // The index's slots for the numbers a few ahead are asked for while each is taken in.
        constexpr qsizetype kAhead = 8;
        for (qsizetype i = 0; i < std::min(kAhead, part.hashes.size()); ++i)
            participants.prefetch(part.hashes.at(i));
        for (qsizetype i = 0; i < part.hashes.size(); ++i) {
            const int at = line + part.lineOf.at(i);
            if (from + i == kMaxParticipants) return tooMany(rules.path, at);
            if (i + kAhead < part.hashes.size()) participants.prefetch(part.hashes.at(i + kAhead));
            if (const qsizetype earlier = participants.index(from + i, part.hashes.at(i)); earlier >= 0)
                return givenTwice(rules.path, participants.number(from + i), reading.lineOf.at(earlier), at);
            reading.lineOf << at;
        }
        for (const int each : std::as_const(part.fullWidth)) reading.fullWidth << line + each;
        if (part.fault) {
            const int at = line + part.fault->error.line;
            if (!part.fault->inNumber && participants.size() == kMaxParticipants)
                return tooMany(rules.path, at);
            part.fault->error.line = at;
            return part.fault->error;
        }
        line += part.lines;
    }
    return std::nullopt;
}

}  // namespace

std::variant<Event, EventFileError> readParticipants(const QString& path, Event event, int numberWidth,
                                                     const QString& sheet) {
    auto read = readWhole(path, QStringLiteral("参与者文件"), kMaxParticipantsFileBytes,
                          QStringLiteral("%1 MB").arg(kMaxParticipantsFileBytes >> 20));
    if (const auto* error = std::get_if<EventFileError>(&read)) return *error;
    QByteArray bytes = std::get<QByteArray>(std::move(read));
    event.otherColumns.clear();

    RowRules rules{path, {}, {}, numberWidth, {}};
    Reading reading;
    Participants& participants = reading.participants;
    qsizetype expectedRows = 0, expectedCharacters = 0;
    bool first = true;
    Row row;
    // Rows above the header, as HR's lists have them (a title, a note): skipped, where a header comes within
    // the first rows; the first of them is kept to say what is wrong where none comes.
    constexpr int kMaxRowsAboveHeader = 10;
    QStringList above;
    int firstAboveLine = 0;
    QStringList firstAboveCells;
    const auto firstRowFault = [&]() -> EventFileError {
        Cells cells;
        for (const QString& cell : std::as_const(firstAboveCells)) cells << cell;
        return readRow(rules, firstAboveLine, cells, true, row)->error;
    };
    const auto take = [&](int line, const Cells& cells) -> std::optional<EventFileError> {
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
                event.notes << QStringLiteral("表头在第 %1 行；它上面的%2不是名单，没有读")
                                   .arg(line)
                                   .arg(above.join(QStringLiteral("、")));
            if (header) {
                rules.columns = *header;
                for (int i = 0; i < cells.size(); ++i)
                    if (i != header->number && i != header->name && !cells.at(i).isEmpty())
                        rules.otherColumns << i;
                for (const int i : std::as_const(rules.otherColumns))
                    event.otherColumns << excerpt(cells.at(i).toString());
            }
            participants = Participants::withOtherCells(int(rules.otherColumns.size()));
            participants.reserve(expectedRows, expectedCharacters);
            participants.reserveIndex(expectedRows);
            first = !header;
            if (header) return std::nullopt;
        }
        const auto fault = readRow(rules, line, cells, std::exchange(first, false), row);
        if (fault && fault->inNumber) return fault->error;
        if (participants.size() == kMaxParticipants) return tooMany(path, line);
        if (fault) return fault->error;
        if (const qsizetype earlier = participants.append(row.number, row.name, row.other); earlier >= 0)
            return givenTwice(path, row.number, reading.lineOf.at(earlier), line);
        reading.lineOf << line;
        if (row.fullWidth) reading.fullWidth << line;
        return std::nullopt;
    };

    // Room for the rows of a spreadsheet, and for their characters: no more than the file's bytes. A file of
    // text makes room once its parts are read.
    const auto expect = [&](qsizetype rows) {
        expectedRows = std::min<qsizetype>(rows, kMaxParticipants);
        expectedCharacters = bytes.size();
        reading.lineOf.reserve(expectedRows);
    };
    std::optional<EventFileError> fault;
    if (spreadsheetKind(bytes) == SpreadsheetKind::None) {
        if (!sheet.isEmpty())
            return EventFileError{path, 0, 0, QStringLiteral("参与者文件不是电子表格，用不着“sheet”")};
        if (bytes.contains('\0')) return EventFileError{path, 0, 0, QStringLiteral("参与者文件不是文本文件")};
        // Decoded in parts where the file is UTF-8, as most are; otherwise as a whole, where the encoding is
        // decided, or a file of neither refused.
        QString text;
        std::optional<QList<Part>> decoded = utf8Parts(bytes);
        if (!decoded) {
            auto whole = participantsText(path, bytes);
            if (const auto* error = std::get_if<EventFileError>(&whole)) return *error;
            text = std::get<QString>(std::move(whole));
            decoded.emplace();
            for (const QStringView run : runsOf(QStringView(text))) decoded->append(Part(run));
        }
        bytes = QByteArray();
        QList<Part>& parts = *decoded;
        // The first row alone, which decides how the others are read; then the others, from where it ends.
        LineSplitter splitter;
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
            if (wrong) return EventFileError{path, line, 0, *wrong};
            if (rest >= 0 && rest <= part.text.size())
                part.text = part.text.sliced(rest);
            else
                parts.removeFirst();  // nothing of it left
        }
        if (!fault && !first && !parts.isEmpty()) fault = readRest(rules, parts, line, reading);
    } else if (auto spreadsheet = readSpreadsheet(bytes, sheet, kMaxParticipants + 1);
               const auto* error = std::get_if<QString>(&spreadsheet)) {
        return EventFileError{path, 0, 0, *error};
    } else {
        const Sheet& sheetRead = std::get<Sheet>(spreadsheet);
        if (sheetRead.sheets > 1 && sheet.isEmpty())
            rules.otherSheets = QStringLiteral(
                                    "（读的是第一张工作表“%1”；名单在别的表时，在活动文件里写"
                                    " sheet = \"表名\"）")
                                    .arg(excerpt(sheetRead.name));
        expect(sheetRead.rows.size());
        Cells cells;
        for (const SheetRow& each : sheetRead.rows) {
            cells.clear();
            for (const QString& cell : each.cells) cells << QStringView(cell).trimmed();
            if ((fault = take(each.row, cells))) break;
        }
    }
    if (fault) return *fault;
    if (first && !above.isEmpty()) return firstRowFault();  // rows, and no header under them
    if (participants.isEmpty()) return EventFileError{path, 0, 0, QStringLiteral("参与者文件里没有一个工号")};
    if (!reading.fullWidth.isEmpty())
        event.warnings
            << QStringLiteral("%1的工号用了全角字符，已按半角读取").arg(linesText(reading.fullWidth));
    event.warnings << participantWarnings(participants, reading.lineOf);
    event.participants = std::move(participants);
    return event;
}

std::variant<QImage, EventFileError> readLogoFile(const QString& path) {
    auto read = readWhole(path, QStringLiteral("标志图片"), kMaxLogoBytes,
                          QStringLiteral("%1 MB").arg(kMaxLogoBytes >> 20));
    if (const auto* error = std::get_if<EventFileError>(&read)) return *error;
    QBuffer buffer;
    buffer.setData(std::get<QByteArray>(read));
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return EventFileError{path, 0, 0,
                              QStringLiteral("标志图片应是 PNG 或 JPEG：SVG 等其他格式请先另存为 PNG")};
    if (const QSize size = reader.size(); size.width() > kMaxLogoSide || size.height() > kMaxLogoSide)
        return EventFileError{path, 0, 0,
                              QStringLiteral("标志图片太大，最多 %1 × %1 像素").arg(kMaxLogoSide)};
    QImage image = reader.read();
    if (image.isNull()) return EventFileError{path, 0, 0, QStringLiteral("标志图片已损坏，读不了")};
    return image;
}

std::variant<Event, EventFileError> loadEventFile(const QString& path) {
    auto read = readWhole(path, QStringLiteral("活动文件"), kMaxEventFileBytes,
                          QStringLiteral("%1 KB").arg(kMaxEventFileBytes >> 10));
    if (const auto* error = std::get_if<EventFileError>(&read)) return *error;
    const QByteArray bytes = std::get<QByteArray>(std::move(read));
    if (!validUtf8(bytes)) return EventFileError{path, 0, 0, QStringLiteral("活动文件应是 UTF-8 文本")};
    constexpr int kMaxNesting = 32;
    if (const Nesting nesting = nestingOf(bytes); nesting.depth > kMaxNesting || nesting.dots > kMaxNesting)
        return EventFileError{
            path, nesting.line, 0,
            QStringLiteral("括号或键的层次太多，最多 %1 层：活动文件用不着这么深").arg(kMaxNesting)};
    if (const LongestLine longest = longestLine(bytes); longest.length > kMaxEventFileLineBytes)
        return EventFileError{path, longest.line, 0,
                              QStringLiteral("这一行太长，一行最多 %1 个字节：工号多时请分几行写，"
                                             "或写在参与者文件里")
                                  .arg(kMaxEventFileLineBytes)};

    toml::value root;
    try {
        std::istringstream stream(bytes.toStdString());
        root = toml::parse(stream, QFileInfo(path).fileName().toStdString());
    } catch (const toml::syntax_error& error) {
        return syntaxError(path, error.what());
    } catch (const std::exception& error) {
        return EventFileError{path, 0, 0, QStringLiteral("TOML 语法错误（%1）").arg(fromUtf8(error.what()))};
    }

    Event event = Event::builtIn();
    event.prizes.clear();
    event.participants = {};
    event.sourceName = QFileInfo(path).fileName();
    std::optional<toml::value> participants;
    std::optional<toml::value> prizes;
    int numberWidth = 0;  // staff numbers shorter than this get leading zeros
    QString sheet;        // of a spreadsheet: the sheet to read; the first where none is named
    for (const auto& [key, value] : root.as_table()) {
        if (key == "organisation" || key == "title" || key == "subtitle") {
            auto text = caption(path, value, key.c_str(), kMaxCaptionLength);
            if (auto* error = std::get_if<EventFileError>(&text)) return *error;
            (key == "organisation" ? event.organisation
             : key == "title"      ? event.title
                                   : event.subtitle) = std::get<QString>(text);
        } else if (key == "participants") {
            participants = value;
        } else if (key == "prizes") {
            prizes = value;
        } else if (key == "draw") {
            if (!value.is_string() ||
                (value.as_string().str != "checkable" && value.as_string().str != "rolling"))
                return at(path, value,
                          QStringLiteral("“draw”应是 \"checkable\"（可验证的抽奖）或 \"rolling\""));
            event.checkable = value.as_string().str == "checkable";
        } else if (key == "draw_button") {
            auto text = caption(path, value, key.c_str(), kMaxDrawCaptionLength);
            if (auto* error = std::get_if<EventFileError>(&text)) return *error;
            event.drawCaption = std::get<QString>(text);
        } else if (key == "logo") {
            if (!value.is_string()) return at(path, value, QStringLiteral("“logo”应是图片文件的名字"));
            const QString name = fromUtf8(value.as_string().str);
            const QString picture = QDir::isAbsolutePath(name) ? name : QFileInfo(path).dir().filePath(name);
            auto logo = readLogoFile(picture);
            if (auto* error = std::get_if<EventFileError>(&logo)) return *error;
            event.logo = std::get<QImage>(std::move(logo));
        } else if (key == "sheet") {
            auto name = caption(path, value, key.c_str(), kMaxCaptionLength * 2);
            if (auto* error = std::get_if<EventFileError>(&name)) return *error;
            sheet = std::get<QString>(name);
        } else if (key == "number_width") {
            if (!value.is_integer() || value.as_integer() < 1 || value.as_integer() > kMaxNumberLength)
                return at(path, value,
                          QStringLiteral("“number_width”应是 1 到 %1 之间的整数").arg(kMaxNumberLength));
            numberWidth = int(value.as_integer());
        } else {
            return at(path, value, QStringLiteral("未知的键“%1”").arg(excerpt(fromUtf8(key))));
        }
    }
    if (event.organisation.isEmpty()) return EventFileError{path, 0, 0, QStringLiteral("缺少“organisation”")};
    if (!prizes) return EventFileError{path, 0, 0, QStringLiteral("缺少奖项 [[prizes]]")};
    if (const auto error = readPrizes(path, *prizes, event)) return *error;
    if (!participants) return EventFileError{path, 0, 0, QStringLiteral("缺少“participants”")};

    if (participants->is_string()) {
        const QString name = fromUtf8(participants->as_string().str);
        const QString beside = QFileInfo(path).dir().filePath(name);
        auto read = readParticipants(QDir::isAbsolutePath(name) ? name : beside, event, numberWidth, sheet);
        if (auto* error = std::get_if<EventFileError>(&read)) return *error;
        event = std::get<Event>(std::move(read));
    } else if (participants->is_array()) {
        if (!sheet.isEmpty())
            return EventFileError{path, 0, 0, QStringLiteral("“sheet”只用于电子表格的参与者文件")};
        QList<const toml::value*> entries;  // of each participant
        for (const toml::value& entry : participants->as_array()) {
            if (!entry.is_string())
                return at(path, entry, QStringLiteral("工号应写成字符串，例如 \"0012\"，好留住开头的 0"));
            const QString number = padded(fromUtf8(entry.as_string().str), numberWidth);
            if (const auto fault = checkNumber(number)) return at(path, entry, *fault);
            if (const qsizetype earlier = event.participants.append(number); earlier >= 0)
                return at(path, entry,
                          QStringLiteral("工号“%1”出现了两次，第一次在第 %2 行")
                              .arg(number)
                              .arg(entries.at(earlier)->location().line()));
            entries << &entry;
        }
        if (event.participants.isEmpty()) return at(path, *participants, QStringLiteral("没有参与者"));
    } else {
        return at(path, *participants, QStringLiteral("“participants”应是参与者文件的名字，或工号的数组"));
    }
    if (event.participants.size() < winners(event))
        return EventFileError{path, 0, 0,
                              QStringLiteral("参与者只有 %1 人，少于 %2 个奖项名额")
                                  .arg(event.participants.size())
                                  .arg(winners(event))};
    return event;
}

}  // namespace draw
