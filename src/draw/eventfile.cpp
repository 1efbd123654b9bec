/*
 * Turns the text of a TOML event file into an Event, or into the first fault found with its place.
 * loadEventFile reads the bytes and hands them to readEventText, which measures nesting and line
 * length before the parser sees them. It then fills a copy of the built-in event key by key, but
 * sets prizes and participants aside until the loop has ended, since number_width and sheet may
 * stand anywhere. Participants come from readParticipants or an inline array; the shown columns
 * and the number of winners are checked last, against them. The helpers return a value or an
 * EventFileError, which their callers pass up unchanged.
 */
#include "eventfile.h"

#include "platform/sound.h"
#include "platform/wholefile.h"
#include "stafflist/stafflist.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringDecoder>
#include <sstream>
#include <toml.hpp>

namespace draw {
namespace {

using stafflist::checkNumber;
using stafflist::excerpt;
using stafflist::padded;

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
    // Line and column stay 0 when the report quotes no line, and the message then names the file
    // alone.
    EventFileError error{file, 0, 0, QString()};
    static const QRegularExpression lineMark(QStringLiteral("^ *(\\d+) \\| (.*)$"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpressionMatch line = lineMark.match(text);
    if (line.hasMatch()) {
        error.line = line.captured(1).toInt();
        // The caret's line follows directly on the quoted one, so it starts one past the newline
        // that ends the match. In "   | ^" the bar is at 3 and the caret at 5: 5 - 3 - 1 gives
        // column 1, because a space follows the bar.
        const qsizetype after = line.capturedEnd();
        const QString next = text.mid(after + 1).section(QLatin1Char('\n'), 0, 0);
        const qsizetype caret = next.indexOf(QLatin1Char('^'));
        const qsizetype bar = next.indexOf(QLatin1Char('|'));
        // indexOf gives -1 for a missing bar or caret. The column then stays 0, and the operator
        // is told the line only.
        if (caret > bar && bar >= 0) error.column = int(caret - bar - 1);
    }
    // The parser's first line says what it expected, in English; it follows our own words.
    const QString said =
        text.section(QLatin1Char('\n'), 0, 0).remove(QRegularExpression(QStringLiteral("^\\[error\\] *")));
    error.what = QStringLiteral("TOML 语法错误（%1）").arg(said.trimmed());
    return error;
}

// A text the window shows in a caption, no longer than it can show.
std::variant<QString, EventFileError> caption(const QString& file, const toml::value& value, const char* key,
                                              int limit) {
    // The kind is tested first because as_string throws on any other kind, and the operator would
    // lose the place of the fault.
    if (!value.is_string())
        return at(file, value, QStringLiteral("“%1”应是一个字符串").arg(QLatin1String(key)));
    const QString text = fromUtf8(value.as_string().str);
    if (text.isEmpty()) return at(file, value, QStringLiteral("“%1”是空的").arg(QLatin1String(key)));
    // The length counts UTF-16 units, so a character outside the basic plane counts as two. A text
    // of exactly limit units passes.
    if (text.size() > limit)
        return at(file, value, QStringLiteral("“%1”太长，最多 %2 个字符").arg(QLatin1String(key)).arg(limit));
    return text;
}

// The five colours of the school's event, in tier order, for prizes that give none.
QColor defaultColour(int tier) {
    const QList<Prize> prizes = Event::builtIn().prizes;
    // A tier past the last built-in prize takes that prize's colour: with five of them, tier 6
    // becomes min(6, 4) = 4.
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
    // The form is tested by hand because QColor::fromString also takes colour names and hex forms
    // of other lengths. The size comes first, so front() is not called on an empty text.
    if (written.size() != 7 || written.front() != u'#' ||
        !std::all_of(written.cbegin() + 1, written.cend(), isHexDigit))
        return at(file, value,
                  QStringLiteral("“%1”不是颜色，颜色写作 #RRGGBB，例如 #00E080").arg(excerpt(written)));
    return QColor::fromString(written);
}

// A file an event file names: as it is where the name is absolute, else beside the event file.
QString besideEvent(const QString& eventFile, const QString& name) {
    // Relative names start from the event file's folder, not from the program's working directory,
    // so a folder with an event and its files can be moved as a whole.
    return QDir::isAbsolutePath(name) ? name : QFileInfo(eventFile).dir().filePath(name);
}

// WCAG 2's least contrast for text that must be read.
constexpr double kMinContrast = 4.5;

// Appends the prizes to event in the order of the file. event.prizes must come in empty, since its
// size serves as the tier of the next prize and its entries are the names already taken;
// closingEntry must already be set. On a fault the prizes read so far stay in event, and the
// caller gives that event up.
std::optional<EventFileError> readPrizes(const QString& file, const toml::value& list, Event& event) {
    if (!list.is_array()) return at(file, list, QStringLiteral("“prizes”应是奖项的表格数组 [[prizes]]"));
    const auto& prizes = list.as_array();
    if (prizes.empty()) return at(file, list, QStringLiteral("没有奖项"));
    if (int(prizes.size()) > kMaxPrizes)
        return at(file, list, QStringLiteral("奖项太多，最多 %1 个").arg(kMaxPrizes));
    for (const toml::value& entry : prizes) {
        if (!entry.is_table()) return at(file, entry, QStringLiteral("每个奖项应是一个表格 [[prizes]]"));
        // Unknown keys are looked for before any value is read, so a misspelt optional key such as
        // "color" is reported instead of quietly leaving the default in place.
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
        // The prize label shows either a prize's name or the closing entry's, so with equal names
        // a prize would look like the end of the draw.
        if (prize.name == event.closingEntry)
            return at(file, name->second,
                      QStringLiteral("奖项不能叫“%1”，它是抽奖结束的标记").arg(prize.name));
        const auto count = table.find("count");
        if (count == table.end())
            return at(file, entry, QStringLiteral("奖项“%1”缺少“count”").arg(prize.name));
        if (!count->second.is_integer())
            return at(file, count->second, QStringLiteral("“count”应是一个整数"));
        // The number keeps the parser's wide integer type until both bounds are checked. Converted
        // to int first, a huge value could turn into one that passes.
        const auto number = count->second.as_integer();
        if (number <= 0) return at(file, count->second, QStringLiteral("“count”应大于 0"));
        if (number > kMaxParticipants)
            return at(file, count->second, QStringLiteral("“count”太大，最多 %1").arg(kMaxParticipants));
        prize.count = int(number);
        // Without per_stop the prize keeps its default of one winner a stop. The value need not
        // divide count: 5 winners at 2 a stop are drawn as 2, 2 and 1.
        if (const auto perStop = table.find("per_stop"); perStop != table.end()) {
            if (!perStop->second.is_integer())
                return at(file, perStop->second, QStringLiteral("“per_stop”应是一个整数：一次抽出几位"));
            const auto atOnce = perStop->second.as_integer();
            if (atOnce < 1 || atOnce > kMaxPerStop)
                return at(file, perStop->second,
                          QStringLiteral("“per_stop”应在 1 到 %1 之间：一次最多抽出 %1 位").arg(kMaxPerStop));
            prize.perStop = int(atOnce);
        }
        // This prize is not in the list yet, so the list's size is its own zero-based tier: the
        // third prize sees 2.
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
            // Only a colour the organiser chose needs this test, since readableTextOn always
            // reaches the least contrast. It is measured against the final prize.colour, so the
            // "colour" key has to be read before this one.
            if (const double ratio = contrastRatio(prize.textColour, prize.colour); ratio < kMinContrast)
                return at(file, text->second,
                          QStringLiteral("“text_colour”在奖项的颜色上看不清：对比度只有 %1:1，至少要 %2:1")
                              .arg(ratio, 0, 'f', 1)
                              .arg(kMinContrast, 0, 'f', 1));
        }
        // Only finished prizes are compared, so the fault points at the second use of the name.
        for (const Prize& earlier : event.prizes) {
            if (earlier.name == prize.name)
                return at(file, name->second, QStringLiteral("奖项“%1”出现了两次").arg(prize.name));
        }
        event.prizes << prize;
    }
    return std::nullopt;
}

int winners(const Event& event) {
    // Summed in 64 bits and capped, so that the int result cannot wrap to a small or negative
    // number and pass the comparison with the number of participants.
    qint64 total = 0;
    for (const Prize& prize : event.prizes) total += prize.count;
    return int(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

bool validUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

// The whole of a file of this kind ("活动文件", "标志图片"), if it can be read and holds no more than limit
// bytes (shown as limitText).
std::variant<QByteArray, EventFileError> readWhole(const QString& path, const QString& kind, qint64 limit,
                                                   const QString& limitText) {
    auto read = platform::readWholeFile(path, limit);
    // The fault names the file that could not be read, which for a picture or a sound is not the
    // event file.
    if (const auto* fault = std::get_if<platform::WholeFileFault>(&read))
        return EventFileError{path, 0, 0, platform::wholeFileFaultText(*fault, kind, limitText)};
    return std::get<QByteArray>(std::move(read));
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

// One pass without a stack: brackets raise and lower depth, and whether they match in kind is left
// to the parser. Both counts are running maxima, so line ends up where either of them last grew. A
// [[prizes]] header reaches depth 2 and returns to 0.
Nesting nestingOf(const QByteArray& toml) {
    Nesting worst;
    int depth = 0, dots = 0, line = 1;
    for (qsizetype i = 0; i < toml.size(); ++i) {
        const char c = toml[i];
        if (c == '\n') {
            ++line;
            // Dots are counted afresh on each line, while depth carries on, because an array may
            // span lines.
            dots = 0;
        } else if (c == '#') {
            while (i + 1 < toml.size() && toml[i + 1] != '\n') ++i;
        } else if (c == '"' || c == '\'') {
            // Three quotes have to be looked for before one. An empty text "" at the end of a line
            // is not three quotes, so it opens and closes as an ordinary string.
            const bool multiline = toml.mid(i, 3) == QByteArray(3, c);
            const QByteArray close = multiline ? QByteArray(3, c) : QByteArray(1, c);
            // Brackets, dots and hash signs inside a string are passed over here, so a name like
            // "a.b[c" adds nothing to the counts.
            for (i += close.size(); i < toml.size() && toml.mid(i, close.size()) != close; ++i) {
                // In TOML only double-quoted strings have escapes. In a single-quoted one a
                // backslash is an ordinary character and must not hide the closing quote.
                if (toml[i] == '\\' && c == '"')
                    ++i;
                else if (toml[i] == '\n')
                    ++line;
            }
            // Leaves i on the last closing quote; the step of the outer loop then moves past it.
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

}  // namespace

QString EventFileError::message() const {
    QString where = QDir::toNativeSeparators(file);
    if (line > 0)
        where += column > 0 ? QStringLiteral("，第 %1 行第 %2 列").arg(line).arg(column)
                            : QStringLiteral("，第 %1 行").arg(line);
    return where + QStringLiteral("：") + what;
}

// The event is taken by value, so the caller's own stays as it was when the file has a fault.
// Participants and other columns are replaced, while warnings and notes are added to those already
// there.
std::variant<Event, EventFileError> readParticipants(const QString& path, Event event, int numberWidth,
                                                     const QString& sheet) {
    auto read = stafflist::readStaffList(path, {numberWidth, sheet});
    if (const auto* fault = std::get_if<stafflist::Fault>(&read))
        return EventFileError{path, fault->line, 0, fault->what};
    stafflist::StaffList& list = std::get<stafflist::StaffList>(read);
    event.participants = std::move(list.participants);
    event.otherColumns = std::move(list.otherColumns);
    event.warnings << list.warnings;
    event.notes << list.notes;
    return event;
}

std::variant<QImage, EventFileError> readPictureFile(const QString& path, const QString& kind) {
    auto read = readWhole(path, kind, kMaxLogoBytes, QStringLiteral("%1 MB").arg(kMaxLogoBytes >> 20));
    if (const auto* error = std::get_if<EventFileError>(&read)) return *error;
    QBuffer buffer;
    buffer.setData(std::get<QByteArray>(read));
    // The reader has only the bytes and no file name to go by, so a picture is recognised by its
    // content even under a wrong extension.
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return EventFileError{path, 0, 0,
                              QStringLiteral("%1应是 PNG 或 JPEG：SVG 等其他格式请先另存为 PNG").arg(kind)};
    // The size is asked for before read(), because a small compressed file can unfold into a huge
    // image. A side of 4096 passes, 4097 does not.
    if (const QSize size = reader.size(); size.width() > kMaxLogoSide || size.height() > kMaxLogoSide)
        return EventFileError{path, 0, 0,
                              QStringLiteral("%1太大，最多 %2 × %2 像素").arg(kind).arg(kMaxLogoSide)};
    QImage image = reader.read();
    // A file whose header reads well can still fail to decode, and read() then gives a null image.
    if (image.isNull()) return EventFileError{path, 0, 0, QStringLiteral("%1已损坏，读不了").arg(kind)};
    return image;
}

std::variant<Event, EventFileError> loadEventFile(const QString& path) {
    // The shift turns bytes into KB for the message: 1048576 >> 10 is 1024.
    auto read = readWhole(path, QStringLiteral("活动文件"), kMaxEventFileBytes,
                          QStringLiteral("%1 KB").arg(kMaxEventFileBytes >> 10));
    if (const auto* error = std::get_if<EventFileError>(&read)) return *error;
    return readEventText(std::get<QByteArray>(read), path);
}

std::variant<Event, EventFileError> readEventText(const QByteArray& bytes, const QString& path) {
    // The size is tested here as well, because text can arrive without having passed through
    // loadEventFile.
    if (bytes.size() > kMaxEventFileBytes)
        return EventFileError{path, 0, 0,
                              QStringLiteral("活动文件太大，最多 %1 KB").arg(kMaxEventFileBytes >> 10)};
    if (!validUtf8(bytes)) return EventFileError{path, 0, 0, QStringLiteral("活动文件应是 UTF-8 文本")};
    constexpr int kMaxNesting = 32;
    // This has to run before toml::parse: running out of stack is not an exception, so the try
    // block below could not catch it. Depth and dots are held to the limit separately, and exactly
    // 32 of either still passes.
    if (const Nesting nesting = nestingOf(bytes); nesting.depth > kMaxNesting || nesting.dots > kMaxNesting)
        return EventFileError{
            path, nesting.line, 0,
            QStringLiteral("括号或键的层次太多，最多 %1 层：活动文件用不着这么深").arg(kMaxNesting)};
    // Also ahead of the parser, whose time is what the limit protects. A line of exactly 4096
    // bytes passes.
    if (const LongestLine longest = longestLine(bytes); longest.length > kMaxEventFileLineBytes)
        return EventFileError{path, longest.line, 0,
                              QStringLiteral("这一行太长，一行最多 %1 个字节：工号多时请分几行写，"
                                             "或写在参与者文件里")
                                  .arg(kMaxEventFileLineBytes)};

    toml::value root;
    try {
        std::istringstream stream(bytes.toStdString());
        // The parser gets the bare file name for its own reports; the faults returned from here
        // carry the full path.
        root = toml::parse(stream, QFileInfo(path).fileName().toStdString());
    } catch (const toml::syntax_error& error) {
        // Caught ahead of std::exception, its base class; otherwise the line and column in the
        // report would be lost.
        return syntaxError(path, error.what());
    } catch (const std::exception& error) {
        return EventFileError{path, 0, 0, QStringLiteral("TOML 语法错误（%1）").arg(fromUtf8(error.what()))};
    }

    // Starting from the built-in event keeps its closing entry, and its title and subtitle where
    // the file gives none. Prizes and participants must be emptied: readPrizes takes tiers from
    // the list's size, and the inline array below matches positions in participants with its own
    // entries.
    Event event = Event::builtIn();
    event.prizes.clear();
    event.participants = {};
    event.sourceName = QFileInfo(path).fileName();
    // Still empty after the loop, these two mean that the key is absent, which is reported
    // differently from a value of the wrong kind.
    std::optional<toml::value> participants;
    std::optional<toml::value> prizes;
    int numberWidth = 0;  // staff numbers shorter than this get leading zeros
    QString sheet;        // of a spreadsheet: the sheet to read; the first where none is named
    // Each name is kept with its value, so that a column the participants file lacks can still be
    // reported at its own place after the loop.
    QList<std::pair<QString, toml::value>>
        shown;           // the columns shown with each winner, where they are written
    event.stage = true;  // an event from a file has its own stage, unless it says otherwise
    // Keys may come in any order, so no branch may rely on another having run. A key that no
    // branch knows ends the reading with a fault.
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
            // Leaving the key out and writing "rolling" come to the same unless the built-in event
            // says otherwise. Other spellings, "Checkable" among them, are refused, since a quiet
            // fallback would change how winners are found.
            if (!value.is_string() ||
                (value.as_string().str != "checkable" && value.as_string().str != "rolling"))
                return at(path, value,
                          QStringLiteral("“draw”应是 \"checkable\"（可验证的抽奖）或 \"rolling\""));
            event.checkable = value.as_string().str == "checkable";
        } else if (key == "draw_button") {
            auto text = caption(path, value, key.c_str(), kMaxDrawCaptionLength);
            if (auto* error = std::get_if<EventFileError>(&text)) return *error;
            event.drawCaption = std::get<QString>(text);
        } else if (key == "logo" || key == "background") {
            if (!value.is_string())
                return at(path, value, QStringLiteral("“%1”应是图片文件的名字").arg(QLatin1String(key)));
            // The picture is decoded at once, so a missing or damaged file shows while the event
            // loads and not during the draw.
            auto picture =
                readPictureFile(besideEvent(path, fromUtf8(value.as_string().str)),
                                key == "logo" ? QStringLiteral("标志图片") : QStringLiteral("背景图片"));
            if (auto* error = std::get_if<EventFileError>(&picture)) return *error;
            (key == "logo" ? event.logo : event.background) = std::get<QImage>(std::move(picture));
        } else if (key == "stage") {
            if (!value.is_boolean())
                return at(path, value, QStringLiteral("“stage”应是 true（投影上用舞台画面）或 false"));
            event.stage = value.as_boolean();
        } else if (key == "stage_screen") {
            auto name = caption(path, value, key.c_str(), kMaxCaptionLength * 4);
            if (auto* error = std::get_if<EventFileError>(&name)) return *error;
            event.stageScreen = std::get<QString>(name);
        } else if (key == "background_colours") {
            // An empty array is refused too, so an event without background colours is one whose
            // file did not give the key.
            if (!value.is_array() || value.as_array().empty() || value.as_array().size() > 4)
                return at(path, value,
                          QStringLiteral("“background_colours”应是 1 到 4 个颜色，从上到下，例如 "
                                         "[\"#8B0000\", \"#300000\"]"));
            for (const toml::value& colour : value.as_array()) {
                auto read = colourOf(path, colour, "background_colours");
                if (auto* error = std::get_if<EventFileError>(&read)) return *error;
                event.backgroundColours << std::get<QColor>(read);
            }
        } else if (key == "sound_roll" || key == "sound_reveal") {
            if (!value.is_string())
                return at(path, value, QStringLiteral("“%1”应是 WAV 声音文件的名字").arg(QLatin1String(key)));
            const QString file = besideEvent(path, fromUtf8(value.as_string().str));
            auto read = readWhole(file, QStringLiteral("声音文件"), platform::kMaxSoundBytes,
                                  QStringLiteral("%1 MB").arg(platform::kMaxSoundBytes >> 20));
            if (auto* error = std::get_if<EventFileError>(&read)) return *error;
            const QByteArray wav = std::get<QByteArray>(std::move(read));
            // readWav serves only to test the bytes: its result is dropped, and the event keeps
            // the file's content unchanged. A fault names the sound file, because that is the one
            // to replace.
            const auto sound = platform::readWav(wav);
            if (const auto* fault = std::get_if<QString>(&sound)) return EventFileError{file, 0, 0, *fault};
            (key == "sound_roll" ? event.soundRoll : event.soundReveal) = wav;
        } else if (key == "volume") {
            // The order of the tests matters: as_integer is reached only once the value is known
            // to be an integer. Both ends of the range are accepted.
            if (!value.is_integer() || value.as_integer() < 0 || value.as_integer() > 100)
                return at(path, value, QStringLiteral("“volume”应是 0（无声）到 100 之间的整数"));
            event.volume = int(value.as_integer());
        } else if (key == "show") {
            if (!value.is_array())
                return at(path, value, QStringLiteral("“show”应是要显示的列名的数组，例如 [\"部门\"]"));
            // Only the form of the names is tested here; which columns exist is known once the
            // participants are read.
            for (const toml::value& column : value.as_array()) {
                auto name = caption(path, column, "show", kMaxCaptionLength * 2);
                if (auto* error = std::get_if<EventFileError>(&name)) return *error;
                shown << std::pair{std::get<QString>(name), column};
            }
        } else if (key == "sheet") {
            auto name = caption(path, value, key.c_str(), kMaxCaptionLength * 2);
            if (auto* error = std::get_if<EventFileError>(&name)) return *error;
            sheet = std::get<QString>(name);
        } else if (key == "number_width") {
            // A written width starts at 1, because 0 stands for no padding, which is what leaving
            // out the key gives.
            if (!value.is_integer() || value.as_integer() < 1 || value.as_integer() > kMaxNumberLength)
                return at(path, value,
                          QStringLiteral("“number_width”应是 1 到 %1 之间的整数").arg(kMaxNumberLength));
            numberWidth = int(value.as_integer());
        } else {
            return at(path, value, QStringLiteral("未知的键“%1”").arg(excerpt(fromUtf8(key))));
        }
    }
    // caption refuses an empty text, so an empty organisation here means that the key was not
    // given.
    if (event.organisation.isEmpty()) return EventFileError{path, 0, 0, QStringLiteral("缺少“organisation”")};
    if (!prizes) return EventFileError{path, 0, 0, QStringLiteral("缺少奖项 [[prizes]]")};
    // The optional holds a fault, not a result: when it is empty, the prizes are in event.
    if (const auto error = readPrizes(path, *prizes, event)) return *error;
    if (!participants) return EventFileError{path, 0, 0, QStringLiteral("缺少“participants”")};

    if (participants->is_string()) {
        // The reader works on a copy of event, which replaces this one only on success. Everything
        // set so far, the prizes included, comes back with the participants added.
        auto read = readParticipants(besideEvent(path, fromUtf8(participants->as_string().str)), event,
                                     numberWidth, sheet);
        if (auto* error = std::get_if<EventFileError>(&read)) return *error;
        event = std::get<Event>(std::move(read));
    } else if (participants->is_array()) {
        // A sheet would have no effect on an inline array, so it is refused rather than ignored.
        // number_width applies to both forms.
        if (!sheet.isEmpty())
            return EventFileError{path, 0, 0, QStringLiteral("“sheet”只用于电子表格的参与者文件")};
        // Runs parallel to event.participants: position n holds the value that participant n came
        // from. append gives the position of a repeated number's first use, and this list turns
        // that into a line. The pointers hold because participants is not changed below.
        QList<const toml::value*> entries;  // of each participant
        for (const toml::value& entry : participants->as_array()) {
            if (!entry.is_string())
                return at(path, entry, QStringLiteral("工号应写成字符串，例如 \"0012\"，好留住开头的 0"));
            // Padding comes before the check and the append, so with a width of 4 the entries "12"
            // and "0012" are both 0012 and count as a repeat.
            const QString number = padded(fromUtf8(entry.as_string().str), numberWidth);
            if (const auto fault = checkNumber(number)) return at(path, entry, *fault);
            // Position 0 is the first participant, so a repeat is any result from 0 up, not just a
            // non-zero one.
            if (const qsizetype earlier = event.participants.append(number); earlier >= 0)
                return at(path, entry,
                          QStringLiteral("工号“%1”出现了两次，第一次在第 %2 行")
                              .arg(number)
                              .arg(entries.at(earlier)->location().line()));
            entries << &entry;
        }
        // An empty array goes through the loop without a fault and is caught here.
        if (event.participants.isEmpty()) return at(path, *participants, QStringLiteral("没有参与者"));
    } else {
        return at(path, *participants, QStringLiteral("“participants”应是参与者文件的名字，或工号的数组"));
    }
    // Has to follow the reading of the participants, which fills otherColumns. shownColumns keeps
    // the order in which "show" names the columns.
    for (const auto& [column, where] : shown) {
        if (!event.otherColumns.contains(column))
            return at(
                path, where,
                event.otherColumns.isEmpty()
                    ? QStringLiteral("“show”里的“%1”不是参与者文件的列：这份名单除了工号和姓名没有别的列")
                          .arg(excerpt(column))
                    : QStringLiteral("“show”里的“%1”不是参与者文件的列，能显示的列有：%2")
                          .arg(excerpt(column), event.otherColumns.join(QStringLiteral("、"))));
        event.shownColumns << column;
    }
    // Comes last, when both totals are known. Prizes of 1, 3 and 10 winners need 14 participants:
    // 14 pass, 13 do not.
    if (event.participants.size() < winners(event))
        return EventFileError{path, 0, 0,
                              QStringLiteral("参与者只有 %1 人，少于 %2 个奖项名额")
                                  .arg(event.participants.size())
                                  .arg(winners(event))};
    return event;
}

}  // namespace draw
