// Events from files: what a good event file gives, what every kind of bad one is told, participants from a
// spreadsheet's CSV in UTF-8 or GBK, and a draw of 100,000 participants.

#include "draw/checkable.h"
#include "draw/draw.h"
#include "draw/eventfile.h"
#include "events.h"
#include "files.h"
#include "fixedseedrandom.h"
#include "scripteddialogs.h"
#include "session/verification.h"
#include "session/winnerlistcommands.h"
#include "ui/mainwindow.h"
#include "ui/program.h"
#include "ui/winnersgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <set>
#ifdef Q_OS_LINUX
#include <dlfcn.h>
#include <QRegularExpression>
#include <atomic>
#include <thread>
#endif

namespace {

// Asks for three places in all: two of a prize with no colour of its own and one that names red.
// It opens a TOML table, so it has to come after the top-level keys: a key written below it would
// belong to the last prize.
const QByteArray kPrizes =
    "[[prizes]]\nname = \"纪念奖\"\ncount = 2\n\n[[prizes]]\nname = \"一等奖\"\ncount = 1\ncolour = "
    "\"#FF0000\"\n";

// What went wrong, for a failure's message; empty when nothing did.
template <typename Result>
QString fault(const Result& result) {
    // get_if gives null when the variant holds its other alternative, so this works on the outcome
    // of loading an event file and of reading a participants file alike. The tests pass it through
    // qPrintable for a failure's text, or compare it with the message they expect.
    const auto* error = std::get_if<draw::EventFileError>(&result);
    return error ? error->message() : QString();
}

// A participants file of these bytes, read.
std::variant<draw::Event, draw::EventFileError> readCsv(const QByteArray& csv) {
    // The folder is deleted with its file as the function returns, after the result has been made.
    // A test has the Event or the error to look at, and cannot go back to the file.
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("staff.csv")), csv);
    return draw::readParticipants(dir.filePath(QStringLiteral("staff.csv")), draw::Event{});
}

// A participants file of these bytes under this name, read from the sheet named.
std::variant<draw::Event, draw::EventFileError> readStaff(const QString& name, const QByteArray& bytes,
                                                          const QString& sheet = {}) {
    // The caller picks the name because the tests give the same bytes more than one: a workbook is
    // read as .xlsx or .ods and again as staff.csv. As in readCsv, the file is gone once the
    // result is returned.
    QTemporaryDir dir;
    writeFile(dir.filePath(name), bytes);
    return draw::readParticipants(dir.filePath(name), draw::Event{}, 0, sheet);
}

// Reads a file built into the test program through Qt's resource system. One that cannot be opened
// comes back as empty bytes, so a resource left out of the build shows up at the caller, as a list
// that does not read or in a check for emptiness.
QByteArray resource(const QString& name) {
    QFile file(QStringLiteral(":/data/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using ChangedLines = QList<std::pair<int, QByteArray>>;  // each line's number and what it becomes

// encode() gives a proxy that converts when it is turned into the QByteArray returned, while the
// encoder still exists. The encoder is looked up by name, so these tests need a Qt whose text
// conversion knows GBK.
QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

#ifdef Q_OS_LINUX
// Matches of Qt's regular expressions, and those made on a thread other than the main one: counted by
// standing in for PCRE2's match function, which Qt's library calls for every match.
std::atomic<int> matchesMade{0}, matchesOffTheMainThread{0};
const std::thread::id mainThread = std::this_thread::get_id();
#endif

}  // namespace

#ifdef Q_OS_LINUX
// Defined in the test program, this is found by the dynamic linker ahead of the library's own
// function of that name. It needs C linkage for the name to match, and parameters that are passed
// as PCRE2's are: its own types are written here as plain pointers and integers, so no header of
// PCRE2 is included.
extern "C" int pcre2_match_16(const void* code, const char16_t* subject, size_t length, size_t start,
                              uint32_t options, void* data, void* context) {
    using Match = int (*)(const void*, const char16_t*, size_t, size_t, uint32_t, void*, void*);
    // RTLD_NEXT asks for the next definition after this one, which is the library's; an ordinary
    // lookup could find this function again and recurse without end. The static is initialised
    // once, even when several threads make their first match together.
    static const auto real = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "pcre2_match_16"));
    ++matchesMade;
    // Matches may come from several threads at once, which is why the counters are atomic. The
    // count goes up before the real match is made, and the match's result is passed on unchanged.
    if (std::this_thread::get_id() != mainThread) ++matchesOffTheMainThread;
    return real(code, subject, length, start, options, data, context);
}
#endif

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test: it fills the table for the slot it is named after, which then runs once for each row. The
// class has no fields, and the tests make their own folders and windows; what they do share is the
// match counters above, which noRegularExpressionOffTheMainThread reads after the tests declared
// before it have run.
class TestEventFile : public QObject {
    Q_OBJECT
private slots:
    void goodEvent();
    void badFiles_data();
    void badFiles();
    void filesThatSayTheyAreEmpty();
    void numberWidth();
    void participantsFiles_data();
    void participantsFiles();
    void spreadsheets_data();
    void spreadsheets();
    void datesAsTheSheetShowsThem();
    void titlesAboveTheHeader();
    void layoutsHrSends_data();
    void layoutsHrSends();
    void participantsThatAreNoFile();
    void badSpreadsheets_data();
    void badSpreadsheets();
    void probableMistakes_data();
    void probableMistakes();
    void probableMistakesAreConfirmed();
    void theWindowShowsTheEvent();
    void anAbsentWinnerIsRedrawn();
    void theRedrawnWinnerStaysOnTheDisplay();
    void severalWinnersAtAStop();
    void theOrganisersOwnLook();
    void aCheckableDrawIsChecked();
    void contrast_data();
    void contrast();
    void aHundredThousandParticipants();
    void noRegularExpressionOffTheMainThread();
    void longFilesReadInParts_data();
    void longFilesReadInParts();
    void longRowsFoundByPlace();
    void tooManyParticipants_data();
    void tooManyParticipants();
    void firstPickIsUniform();
};

// Loads an event file with its list beside it and follows each value to where it ends up: texts,
// participants, prizes with the colours filled in, the schedule and the notes. A second, smaller
// file then shows what is filled in when nothing is given.
void TestEventFile::goodEvent() {
    QTemporaryDir dir;
    // The last row has a staff number and no comma after it: a participant without a name is
    // allowed, and nameOf() then gives an empty string, as checked below. The zeros of 0012 and
    // 0345 must come through, so the numbers are compared as text.
    writeFile(dir.filePath(QStringLiteral("staff.csv")), "工号,姓名\r\n0012,王芳\r\n0345,李强\r\nA017\r\n");
    writeFile(dir.filePath(QStringLiteral("年会.toml")),
              "organisation = \"明湖实验中学\"\ntitle = \"新春抽奖\"\n"
              "participants = \"staff.csv\"\n\n" +
                  kPrizes);
    // The event file names staff.csv without a folder, and it is found beside the event file, not
    // in the directory the tests were started from.
    auto loaded = draw::loadEventFile(dir.filePath(QStringLiteral("年会.toml")));
    QVERIFY2(std::holds_alternative<draw::Event>(loaded), qPrintable(fault(loaded)));
    const draw::Event event = std::get<draw::Event>(loaded);
    QCOMPARE(event.organisation, QStringLiteral("明湖实验中学"));
    QCOMPARE(event.title, QStringLiteral("新春抽奖"));
    QCOMPARE(event.subtitle, QString());
    QCOMPARE(event.sourceName, QStringLiteral("年会.toml"));
    QCOMPARE(numbersOf(event.participants), (QStringList{"0012", "0345", "A017"}));
    QCOMPARE(event.nameOf(u"0012"), QStringLiteral("王芳"));
    QCOMPARE(event.nameOf(u"A017"), QString());
    QCOMPARE(event.nameOf(u"0345"), QStringLiteral("李强"));
    // The first prize gave no colour and has the default green; the second keeps its own red.
    // Neither gave a text colour, and black was chosen for both, as the one of black and white
    // that reads on them (see contrast).
    QCOMPARE(event.prizes, (QList<draw::Prize>{
                               {QStringLiteral("纪念奖"), 2, QColor(0x00, 0xE0, 0x80), QColor(Qt::black)},
                               {QStringLiteral("一等奖"), 1, QColor(0xFF, 0x00, 0x00), QColor(Qt::black)}}));
    QCOMPARE(event.closingEntry, QStringLiteral("完"));
    // The schedule has one entry for each place and then the closing entry: counts of 2 and 1 make
    // four stops. The notes below go the other way round, the last prize first, since prizes are
    // drawn from the smallest up.
    QCOMPARE(prizeSchedule(event), (QStringList{"纪念奖", "纪念奖", "一等奖", "完"}));
    QCOMPARE(event.prizeNotes(), QStringLiteral("奖项说明：\r\n一等奖  1  人\r\n纪念奖  2  人"));
    // A journal is matched to its event by this identity, so a loaded event must not be taken for
    // the built-in one.
    QVERIFY(event.identity() != draw::Event::builtIn().identity());
    // Default colours follow the school's tiers, in order.
    writeFile(dir.filePath(QStringLiteral("b.toml")),
              "organisation = \"X\"\nparticipants = [\"1\", \"2\"]\n[[prizes]]\nname = \"甲\"\ncount = 1\n"
              "[[prizes]]\nname = \"乙\"\ncount = 1\n");
    // Two participants for two places is just enough. Here the list stands in the event file
    // itself, as an array of strings. std::get throws if the load failed, so a refusal ends the
    // test at this point.
    const auto plain = std::get<draw::Event>(draw::loadEventFile(dir.filePath(QStringLiteral("b.toml"))));
    QCOMPARE(plain.prizes.at(0).colour, QColor(0x00, 0xE0, 0x80));
    QCOMPARE(plain.prizes.at(1).colour, QColor(0x80, 0x00, 0x80));
}

// Each row is one bad event: an event file, perhaps a participants file, and the whole message
// after the folder's path. Most rows have a single fault; where one has more, the message expected
// also settles which is reported first.
void TestEventFile::badFiles_data() {
    QTest::addColumn<QByteArray>("toml");  // "<none>": no event file at all
    QTest::addColumn<QByteArray>("csv");   // the participants file staff.csv; "<none>": none
    QTest::addColumn<QString>("message");  // after the event file's path, or the participants file's

    const QByteArray head = "organisation = \"明湖中学\"\nparticipants = [\"0012\", \"0345\", \"0678\"]\n";
    const QByteArray fromCsv = "organisation = \"明湖中学\"\nparticipants = \"staff.csv\"\n";
    // The messages are UTF-8 literals, turned into QString here once for the whole table.
    auto row = [](const char* name, QByteArray toml, QByteArray csv, const char* message) {
        QTest::newRow(name) << toml << csv << QString::fromUtf8(message);
    };
    row("no such file", "<none>", "<none>", "event.toml：活动文件不存在");
    row("a syntax error", head + "[[prizes]]\nname = 纪念奖\ncount = 1\n", "<none>",
        "event.toml，第 4 行第 8 列：TOML 语法错误");
    row("a misspelt key", "organisaton = \"明湖中学\"\n" + head.mid(head.indexOf('\n') + 1) + kPrizes,
        "<none>", "event.toml，第 1 行第 15 列：未知的键“organisaton”");
    row("a misspelt key in a prize", head + "[[prizes]]\nname = \"纪念奖\"\ncont = 1\n", "<none>",
        "event.toml，第 5 行第 8 列：奖项里有未知的键“cont”");
    row("a count as text", head + "[[prizes]]\nname = \"纪念奖\"\ncount = \"2\"\n", "<none>",
        "event.toml，第 5 行第 9 列：“count”应是一个整数");
    // Refused rather than turned into text: as a TOML number, a staff number could not keep a
    // leading zero. The column is that of the first element, 12, just after the bracket at column
    // 16.
    row("a number not as text", "organisation = \"X\"\nparticipants = [12, 345]\n" + kPrizes, "<none>",
        "event.toml，第 2 行第 17 列：工号应写成字符串，例如 \"0012\"，好留住开头的 0");
    row("no participants", "organisation = \"X\"\nparticipants = []\n" + kPrizes, "<none>",
        "event.toml，第 2 行第 16 列：没有参与者");
    row("a staff number twice",
        "organisation = \"X\"\nparticipants = [\n\"0012\",\n\"0345\",\n\"0012\"]\n" + kPrizes, "<none>",
        "event.toml，第 5 行第 1 列：工号“0012”出现了两次，第一次在第 3 行");
    // kPrizes has 2 + 1 = 3 places, one more than the participants. The fault lies between two
    // parts of the file, so the message gives no line.
    row("fewer participants than winners", "organisation = \"X\"\nparticipants = [\"1\", \"2\"]\n" + kPrizes,
        "<none>", "event.toml：参与者只有 2 人，少于 3 个奖项名额");
    row("per_stop as text", head + "[[prizes]]\nname = \"纪念奖\"\ncount = 4\nper_stop = \"2\"\n", "<none>",
        "event.toml，第 6 行第 12 列：“per_stop”应是一个整数：一次抽出几位");
    // One more than the 20 that can be drawn at a stop. The 40 places are also far more than
    // head's three participants, but the key's own fault comes first, as in the row above.
    row("per_stop too large", head + "[[prizes]]\nname = \"纪念奖\"\ncount = 40\nper_stop = 21\n", "<none>",
        "event.toml，第 6 行第 12 列：“per_stop”应在 1 到 20 之间：一次最多抽出 20 位");
    row("a count of zero", head + "[[prizes]]\nname = \"纪念奖\"\ncount = 0\n", "<none>",
        "event.toml，第 5 行第 9 列：“count”应大于 0");
    row("a negative count", head + "[[prizes]]\nname = \"纪念奖\"\ncount = -3\n", "<none>",
        "event.toml，第 5 行第 9 列：“count”应大于 0");
    row("a colour that is no colour", head + "[[prizes]]\nname = \"纪念奖\"\ncount = 1\ncolour = \"red\"\n",
        "<none>", "event.toml，第 6 行第 10 列：“red”不是颜色，颜色写作 #RRGGBB，例如 #00E080");
    // The pair has a contrast of 1.54, as contrast_data gives it, and the message shows it to one
    // place. A text colour that is given is held to the same 4.5 that a chosen one reaches.
    row("a text colour that does not read on the prize's",
        head + "[[prizes]]\nname = \"纪念奖\"\ncount = 1\ncolour = \"#800080\"\ntext_colour = \"#0060C0\"\n",
        "<none>",
        "event.toml，第 7 行第 15 列：“text_colour”在奖项的颜色上看不清：对比度只有 1.5:1，至少要 4.5:1");
    // Seven characters, one over the limit. Characters are what is counted, not bytes: the name is
    // 21 bytes in UTF-8.
    row("a prize name too long", head + "[[prizes]]\nname = \"特别纪念大奖品\"\ncount = 1\n", "<none>",
        "event.toml，第 4 行第 8 列：“name”太长，最多 6 个字符");
    row("an organisation too long",
        "organisation = \"明湖实验中学明湖实验中学明湖实验中学\"\n" + head.mid(head.indexOf('\n') + 1) +
            kPrizes,
        "<none>", "event.toml，第 1 行第 16 列：“organisation”太长，最多 16 个字符");
    // Thirteen digits, one over the limit. The column counts through the line to the third
    // element: the bracket is at 16, \"1\" at 17, \"2\" at 22 and this one at 27.
    row("a staff number too long",
        "organisation = \"X\"\nparticipants = [\"1\", \"2\", \"1234567890123\"]\n" + kPrizes, "<none>",
        "event.toml，第 2 行第 27 列：工号“1234567890123”太长，最多 12 个字符");
    row("no organisation", "participants = [\"1\"]\n" + kPrizes, "<none>", "event.toml：缺少“organisation”");
    // What a fuzzer found: nesting that overflowed the parser's stack, lines of megabytes put in a message.
    const char* tooDeep = "event.toml，第 2 行：括号或键的层次太多，最多 32 层：活动文件用不着这么深";
    // The brackets are balanced, so depth is the one thing wrong with the nesting. The line is
    // also over 12,000 bytes, past the limit of 4,096 that a row further down meets, and it names
    // an unknown key: the depth is reported ahead of both.
    row("arrays nested 6,000 deep",
        head.left(head.indexOf('\n') + 1) + "x = " + QByteArray(6000, '[') + QByteArray(6000, ']') + "\n",
        "<none>", tooDeep);
    row("inline tables nested 4,000 deep",
        head.left(head.indexOf('\n') + 1) + "x = " + QByteArray("{a=").repeated(4000) + "1" +
            QByteArray(4000, '}') + "\n",
        "<none>", tooDeep);
    // Dotted parts count as levels just as brackets do, since each part is a table within the one
    // before it.
    row("a table header of 100,000 dotted parts",
        head.left(head.indexOf('\n') + 1) + "[" + QByteArray("a.").repeated(100000) + "a]\n", "<none>",
        tooDeep);
    // The title has 80 opening brackets and the comment 120, far past 32 levels if they were
    // counted. That the message is about the title's length shows that the check for depth let
    // both lines through.
    row("brackets and dots inside strings and comments are not nesting",
        head.left(head.indexOf('\n') + 1) + "title = \"" + QByteArray("[{.").repeated(40) + "\"\n# " +
            QByteArray("[[[...").repeated(40) + "\n",
        "<none>", "event.toml，第 2 行第 9 列：“title”太长，最多 16 个字符");
    // The limit on a name is 16 characters and this one has 1,048,576. The message shows its
    // beginning and an ellipsis, so that what the operator sees stays short however long the cell
    // is.
    row("a name of a megabyte", fromCsv + kPrizes, "0012," + QString(1 << 20, QChar(u'名')).toUtf8() + "\r\n",
        "staff.csv，第 1 行：姓名“名名名名名名名名名名名名名名名名名名名名名名名名……”太长，最多 16 个字符");
    row("no prizes", head, "<none>", "event.toml：缺少奖项 [[prizes]]");
    // The same word closes the schedule, so a prize of that name could not be told from the end of
    // the draw.
    row("the closing entry as a prize", head + "[[prizes]]\nname = \"完\"\ncount = 1\n", "<none>",
        "event.toml，第 4 行第 8 列：奖项不能叫“完”，它是抽奖结束的标记");
    // The 2 MB are in a comment, which no key would ever look at, so the size itself is what is
    // refused. It is reported ahead of the line's length, which is over its own limit too.
    row("an event file far too large", "organisation = \"X\"\n# " + QByteArray(2 * 1024 * 1024, 'x') + "\n",
        "<none>", "event.toml：活动文件太大，最多 1024 KB");
    // The event file is sound here, and the message starts with the path of the file it names. The
    // rows after this one write a participants file and find the fault in that.
    row("no participants file", fromCsv + kPrizes, "<none>", "staff.csv：参与者文件不存在");

    // The length is given because the bytes include zeros, at which a plain literal would end. The
    // literal is split after \\x7f because the E that follows is a hexadecimal digit and would be
    // read as part of the escape.
    row("a binary participants file", fromCsv + kPrizes,
        QByteArray("\x7f"
                   "ELF\x02\x01\0\0\x03\x04",
                   10),
        "staff.csv：参与者文件不是文本文件");
    // An empty file and a header with nothing under it get the same message: what counts is that
    // no staff number was found.
    row("an empty participants file", fromCsv + kPrizes, "", "staff.csv：参与者文件里没有一个工号");
    row("a header alone", fromCsv + kPrizes, "工号,姓名\r\n", "staff.csv：参与者文件里没有一个工号");
    // The first line is UTF-8 and the second GBK, so the file as a whole is neither. The message
    // names both lines, since either could be the one to put right.
    row("mixed encodings", fromCsv + kPrizes, "0012,王芳\r\n" + gbk(QStringLiteral("0345,李强\r\n")),
        "staff.csv，第 2 行：编码混杂：第 1 行是 UTF-8，第 2 行不是");
    row("neither UTF-8 nor GBK", fromCsv + kPrizes, "0012\r\n0345,\xff\xfe\r\n",
        "staff.csv，第 2 行：这一行既不是 UTF-8 也不是 GBK");
    // With a byte-order mark the encoding is stated, so the GBK line is simply wrong and the
    // message says so, instead of speaking of a mixture. The literal is split after the mark
    // because the 0 that follows would be taken into the last hexadecimal escape.
    row("marked UTF-8 but not", fromCsv + kPrizes,
        QByteArray("\xEF\xBB\xBF"
                   "0012,王芳\r\n") +
            gbk(QStringLiteral("0345,李强\r\n")),
        "staff.csv，第 2 行：这一行不是 UTF-8，可文件开头标明是 UTF-8");
    row("a staff number twice in the file", fromCsv + kPrizes, "0012,王芳\r\n0345,李强\r\n0012,张伟\r\n",
        "staff.csv，第 3 行：工号“0012”出现了两次：第 1 行和第 3 行");
    row("a name too long", fromCsv + kPrizes, "0012,王芳\r\n0345,李强强强强强强强强强强强强强强强强强\r\n",
        "staff.csv，第 2 行：姓名“李强强强强强强强强强强强强强强强强强”太长，最多 16 个字符");
    row("a staff number of other letters", fromCsv + kPrizes, "0012,王芳\r\n03-45,李强\r\n",
        "staff.csv，第 2 行：工号“03-45”只能由数字和拉丁字母组成");
    // The quote is never closed, so the cell runs on to the end of the file. The line given is
    // where the quote opens, which is where it has to be put right.
    row("a quote left open", fromCsv + kPrizes, "0012,\"王芳\r\n0345,李强\r\n",
        "staff.csv，第 1 行：引号没有配对");
    row("a name of two lines, quoted", fromCsv + kPrizes, "0012,王芳\r\n0345,\"李\r\n强\"\r\n0678,张伟\r\n",
        "staff.csv，第 2 行：姓名“李\n强”里有换行：请把它写在一行里");
    row("a staff number in error, as a spreadsheet exports it", fromCsv + kPrizes,
        "0012,王芳\r\n#N/A,李强\r\n0678,张伟\r\n",
        "staff.csv，第 2 行：第 1 列显示的是出错的公式“#N/A”，不是工号：请在电子表格里改正这一格再试");
    // The list reads well: it is the prizes that ask for more, so the message is about the event
    // file and not staff.csv.
    row("fewer in the file than winners", fromCsv + kPrizes, "0012\r\n0345\r\n",
        "event.toml：参与者只有 2 人，少于 3 个奖项名额");
    // Each element is nine bytes, such as \"10000\" with its quotes, comma and space, so the line
    // comes to about 180,000 bytes. The comma left after the last element is allowed in a TOML
    // array.
    QByteArray oneLine = "organisation = \"X\"\nparticipants = [";
    for (int i = 0; i < 20000; ++i) oneLine += "\"" + QByteArray::number(10000 + i) + "\", ";
    row("twenty thousand staff numbers on one line", oneLine + "]\n" + kPrizes, "<none>",
        "event.toml，第 2 行：这一行太长，一行最多 4096 个字节：工号多时请分几行写，或写在参与者文件里");
    row("number_width not a width", head + "number_width = \"4\"\n" + kPrizes, "<none>",
        "event.toml，第 3 行第 16 列：“number_width”应是 1 到 12 之间的整数");
    // A template for the two rows below, which put the first line as it was read in place of %1.
    // arg() works on QString, so the result goes back to UTF-8 for the row helper.
    const char* neither =
        "staff.csv，第 1 行：第一行既不是工号，也不是表头：“%1”。表头要有一列叫“工号”"
        "（或“编号”“number”），一列叫“姓名”（或“name”）";
    // A title above the list is skipped only when a header follows it. Here staff numbers come
    // straight after, so the first line has to be one or the other and is neither.
    row("a first line that is neither a staff number nor a header", fromCsv + kPrizes,
        "名单\r\n0012,王芳\r\n0345,李强\r\n0678,张伟\r\n", QString::fromUtf8(neither).arg(u"名单").toUtf8());
    row("a header with no staff number column", fromCsv + kPrizes,
        "序号,部门\r\n1,研发\r\n2,财务\r\n3,行政\r\n", QString::fromUtf8(neither).arg(u"序号,部门").toUtf8());
}

void TestEventFile::badFiles() {
    QFETCH(QByteArray, toml);
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("event.toml"));
    if (toml != "<none>") writeFile(path, toml);
    if (csv != "<none>") writeFile(dir.filePath(QStringLiteral("staff.csv")), csv);
    const auto loaded = draw::loadEventFile(path);
    QVERIFY(std::holds_alternative<draw::EventFileError>(loaded));
    const QString said = std::get<draw::EventFileError>(loaded).message();
    // Paths in messages are written with the platform's own separators, while dir.path() has
    // forward slashes, so the folder is converted before it is joined to the message.
    const QString expected = QDir::toNativeSeparators(dir.path()) + QDir::separator() + message;
    // A syntax error goes on with the parser's own words on what it expected.
    if (message.endsWith(QStringLiteral("TOML 语法错误")))
        QVERIFY2(said.startsWith(expected + QStringLiteral("（")), qPrintable(said));
    else
        QCOMPARE(said, expected);
}

// Neither of these files can be judged by its stated size or read to its end, so the reader needs
// a limit on what it takes in and must not block. The check is on Linux because it has such files
// under fixed names.
void TestEventFile::filesThatSayTheyAreEmpty() {
#ifdef Q_OS_LINUX
    // A file of /proc says its size is 0 and goes on without end: no more than the limit is read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("event.toml"));
    // The list is given by an absolute path, which is used as it stands. The message expected is
    // the one for a list over 64 MB: the limit is met while reading, as the size the system
    // reports is 0.
    writeFile(path, "organisation = \"X\"\nparticipants = \"/proc/self/pagemap\"\n" + kPrizes);
    const auto loaded = draw::loadEventFile(path);
    QVERIFY(std::holds_alternative<draw::EventFileError>(loaded));
    QCOMPARE(std::get<draw::EventFileError>(loaded).message(),
             QStringLiteral("/proc/self/pagemap：参与者文件太大，最多 64 MB"));
    // The kernel's log waits for its next message when read: the program does not wait with it.
    if (QFileInfo::exists(QStringLiteral("/proc/kmsg"))) {
        // What kind of refusal this is depends on who runs the test: an ordinary user may not open
        // the kernel's log, while root can and would wait in it. So the test asks for some error
        // within a second and leaves the message open.
        writeFile(path, "organisation = \"X\"\nparticipants = \"/proc/kmsg\"\n" + kPrizes);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(std::holds_alternative<draw::EventFileError>(draw::loadEventFile(path)));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }
#else
    QSKIP("Windows has no files that say they are empty and are not");
#endif
}

void TestEventFile::numberWidth() {
    // A spreadsheet that kept the staff numbers as numbers dropped their zeros: number_width puts them back,
    // in a participants file and in the event file alike, and nothing is left to warn of.
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("staff.csv")), "工号,姓名\r\n12,王芳\r\n345,李强\r\n0678,张伟\r\n");
    const QString path = dir.filePath(QStringLiteral("event.toml"));
    // The same three numbers come once from the file and once from an array. With a width of 4, 12
    // becomes 0012, 345 becomes 0345 and 0678 stays as it is. Without the key, the short ones
    // beside 0678 would bring a warning, as probableMistakes_data shows.
    for (const QByteArray& participants :
         {QByteArray("\"staff.csv\""), QByteArray("[\"12\", \"345\", \"0678\"]")}) {
        writeFile(path, "organisation = \"X\"\nnumber_width = 4\nparticipants = " + participants +
                            "\n[[prizes]]\n"
                            "name = \"纪念奖\"\ncount = 2\n");
        const auto loaded = draw::loadEventFile(path);
        QVERIFY2(std::holds_alternative<draw::Event>(loaded), qPrintable(fault(loaded)));
        const auto& event = std::get<draw::Event>(loaded);
        QCOMPARE(numbersOf(event.participants), (QStringList{"0012", "0345", "0678"}));
        QCOMPARE(event.warnings, QStringList{});
    }
}

// Each row is a list's bytes and what should come out of them, with the names in the same order as
// the numbers and an empty one for a participant without a name. Many rows share one expected
// result, so they differ only in how the same list is written.
void TestEventFile::participantsFiles_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("names");
    const QStringList numbers{"0012", "0345", "A017"};
    const QStringList names{"王芳", "李强", ""};
    QTest::newRow("UTF-8") << QByteArray("0012,王芳\n0345,李强\nA017\n") << numbers << names;
    QTest::newRow("UTF-8 with a byte-order mark and a header")
        << QByteArray("\xEF\xBB\xBF工号,姓名\r\n0012,王芳\r\n0345,李强\r\nA017,\r\n") << numbers << names;
    // No byte-order mark says which encoding this is, so it is worked out from the bytes. The GBK
    // rows after it are the hard cases, where single lines could pass for UTF-8.
    QTest::newRow("GBK as a spreadsheet writes it")
        << gbk(QStringLiteral("工号,姓名\r\n0012,王芳\r\n0345,李强\r\nA017,\r\n")) << numbers << names;
    // Each of these names' GBK bytes is also valid UTF-8 (of Cyrillic, Greek, IPA, combining marks): the
    // whole file decides, not each line.
    QTest::newRow("GBK whose every line is also UTF-8")
        << gbk(QStringLiteral(
               "0001,叶英\r\n0002,谢雪\r\n0003,郑伟\r\n0004,莫萍\r\n0005,卢伟\r\n0006,谭强\r\n"))
        << QStringList{"0001", "0002", "0003", "0004", "0005", "0006"}
        << QStringList{"叶英", "谢雪", "郑伟", "莫萍", "卢伟", "谭强"};
    QTest::newRow("GBK with a header, some lines also UTF-8")
        << gbk(QStringLiteral("工号,姓名\r\n0012,王芳\r\n0013,姚伟\r\n0014,袁一\r\n0015,史诺\r\n"))
        << QStringList{"0012", "0013", "0014", "0015"} << QStringList{"王芳", "姚伟", "袁一", "史诺"};
    // Accented letters are bytes outside ASCII too and must not tip a UTF-8 list over to GBK. The
    // space within a name stays.
    QTest::newRow("UTF-8 with accented Latin names")
        << QByteArray("0001,José\n0002,Zoë Müller\n0003,王芳\n") << QStringList{"0001", "0002", "0003"}
        << QStringList{"José", "Zoë Müller", "王芳"};
    QTest::newRow("tabs") << QByteArray("0012\t王芳\n0345\t李强\nA017\n") << numbers << names;
    // A space between the comma and an opening quote is passed over, as are the spaces around a
    // bare A017, and the blank line is not a participant.
    QTest::newRow("quoted fields, blank lines")
        << QByteArray("\"工号\",\"姓名\"\r\n\"0012\",\"王芳\"\r\n\r\n\"0345\", \"李强\"\r\n  A017  \r\n")
        << numbers << names;
    // With a header, the columns are found by what it calls them: here the staff number is fourth
    // and the name second. Without one, the first column is the number and the second the name, as
    // in the row two below.
    QTest::newRow("a header naming the columns, in its own order, with others")
        << QByteArray("序号,姓名,部门,工号\r\n1,王芳,研发部,0012\r\n2,李强,财务部,0345\r\n3,,行政部,A017\r\n")
        << numbers << names;
    QTest::newRow("a header in English")
        << QByteArray("Name,Staff No\r\n王芳,0012\r\n李强,0345\r\n,A017\r\n") << numbers << names;
    QTest::newRow("a trailing comma, an empty last column")
        << QByteArray("0012,王芳,\r\n0345,李强,\r\nA017,,\r\n") << numbers << names;
    QTest::newRow("columns past the name, without a header")
        << QByteArray("0012,王芳,研发部\r\n0345,李强,财务部\r\nA017,,行政部\r\n") << numbers << names;
    // Their UTF-8 bytes are also GBK, of Chinese: 靹滌棸 and 氙检垬.
    QTest::newRow("UTF-8 with Korean names")
        << QByteArray("0012,서연\n0345,민수\nA017\n") << numbers << QStringList{"서연", "민수", ""};
    // The line break inside the quotes belongs to the remark, so the row goes on to the next line,
    // and a doubled quote stands for one. A017 has no comma and no line break after it, and must
    // still be taken in as the last row.
    QTest::newRow("a quoted cell of two lines, CR LF, and a last line without a break")
        << QByteArray(
               "工号,姓名,备注\r\n0012,王芳,\"素食\r\n坐第一排\"\r\n0345,李强,\"说\"\"好\"\"\"\r\nA017")
        << numbers << names;
    QTest::newRow("a quote inside a name")
        << QByteArray("0012,\"王\"\"芳\"\n0345,李强\nA017\n") << numbers << QStringList{"王\"芳", "李强", ""};
}

// The count and order are checked through the numbers before the names, so the loop can go by the
// expected list's indexes. A name is looked up by its staff number, as the window does it.
void TestEventFile::participantsFiles() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, names);
    const auto read = readCsv(csv);
    QVERIFY2(std::holds_alternative<draw::Event>(read), qPrintable(fault(read)));
    const draw::Event event = std::get<draw::Event>(read);
    QCOMPARE(numbersOf(event.participants), numbers);
    for (int i = 0; i < numbers.size(); ++i) QCOMPARE(event.nameOf(numbers.at(i)), names.at(i));
}

// Both formats hold the same workbook, so one set of expected values in spreadsheets() serves for
// the two. The list is on the second sheet and has to be asked for by name.
void TestEventFile::spreadsheets_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    // The second sheet: a header of 序号, 工号, 姓名, 部门; 0012 stored as text, 0621 as the number 621 in a
    // cell formatted 0000, 4063 as a plain number; blank rows between; a name with a space.
    for (const char* file : {"staff-sheets.xlsx", "staff-sheets.ods"})
        QTest::newRow(file) << QString::fromLatin1(file) << QStringLiteral("名单");
}

void TestEventFile::spreadsheets() {
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    const QByteArray bytes = resource(file);
    // resource() gives empty bytes for a file it cannot open; without this check a missing
    // resource would look like a fault in the reader.
    QVERIFY(!bytes.isEmpty());
    // Whatever the file is called: its contents say what it is.
    for (const QString& name : {file, QStringLiteral("staff.csv")}) {
        const auto read = readStaff(name, bytes, sheet);
        QVERIFY2(std::holds_alternative<draw::Event>(read), qPrintable(fault(read)));
        const draw::Event event = std::get<draw::Event>(read);
        // The three cells are stored in three ways and must come out as the sheet shows them: text
        // as it is, the number 621 under the format 0000 as 0621, and a plain number as its digits
        // with no decimal point.
        QCOMPARE(numbersOf(event.participants), (QStringList{"0012", "0621", "4063"}));
        QCOMPARE(event.nameOf(QStringLiteral("0012")), QStringLiteral("叶英"));
        QCOMPARE(event.nameOf(QStringLiteral("0621")), QStringLiteral("谢 雪"));
        QCOMPARE(event.nameOf(QStringLiteral("4063")), QStringLiteral("Zoë Smith"));
    }
}

// Columns other than the number and the name are kept as text for the results, so a date has to
// become text while the list is read. The results have no zeros before the month, day or hour:
// 2020/1/6 9:30.
void TestEventFile::datesAsTheSheetShowsThem() {
    // Made by openpyxl: a date in a custom format, a date and time in a built-in one, kept for the results
    // as a Chinese spreadsheet shows them, not as the days since 1900 they are stored as.
    const auto read =
        readStaff(QStringLiteral("staff-dates.xlsx"), resource(QStringLiteral("staff-dates.xlsx")), {});
    QVERIFY2(std::holds_alternative<draw::Event>(read), qPrintable(fault(read)));
    const draw::Event event = std::get<draw::Event>(read);
    QCOMPARE(event.otherColumns, (QStringList{"入职日期", "入职时间"}));
    QCOMPARE(event.otherCellsOf(u"0012"), (QStringList{"2020/1/6", "2020/1/6 9:30"}));
    QCOMPARE(event.otherCellsOf(u"0621"), (QStringList{"2019/12/31", "2019/12/31 18:05"}));
}

// Both places exist and can even be opened on some systems, so a test of existence is not enough:
// the kind of file has to be looked at before reading. /dev/zero would give bytes without end.
void TestEventFile::participantsThatAreNoFile() {
    // A folder or a device is there, but is no list: said so, not that it does not exist.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("名单")));
    QStringList places{QStringLiteral("名单")};
#ifdef Q_OS_UNIX
    places << QStringLiteral("/dev/zero");
#endif
    for (const QString& place : places) {
        const QString eventFile = dir.filePath(QStringLiteral("event.toml"));
        writeFile(eventFile, "organisation = \"X\"\nparticipants = \"" + place.toUtf8() + "\"\n" + kPrizes);
        const auto loaded = draw::loadEventFile(eventFile);
        QVERIFY(std::holds_alternative<draw::EventFileError>(loaded));
        // Compared by its end because what comes before is the place's own path, in the test's
        // folder for the one and absolute for the other.
        QVERIFY2(fault(loaded).endsWith(
                     QStringLiteral("参与者文件不是一个普通文件（是文件夹、管道或设备），请写文件的名字")),
                 qPrintable(fault(loaded)));
    }
}

// The same layout is tried as a workbook and as CSV, and both must give the same note word for
// word. It is a note and not a warning, so the operator is told and not asked to confirm.
void TestEventFile::titlesAboveTheHeader() {
    // The commonest layout HR sends: a title (merged across the columns), a note, a blank row, then the
    // header. The rows above it are skipped and said; without a header under them, the first is wrong.
    const QString note = QStringLiteral(
        "表头在第 4 行；它上面的第 1 行“2027 年会 抽奖名单”、第 2 行“人事部 12 月 20 日”不是名单，没有读");
    const auto sheet =
        readStaff(QStringLiteral("staff-title.xlsx"), resource(QStringLiteral("staff-title.xlsx")), {});
    QVERIFY2(std::holds_alternative<draw::Event>(sheet), qPrintable(fault(sheet)));
    QCOMPARE(numbersOf(std::get<draw::Event>(sheet).participants), (QStringList{"0012", "0621"}));
    QCOMPARE(std::get<draw::Event>(sheet).notes, QStringList{note});
    QVERIFY(std::get<draw::Event>(sheet).warnings.isEmpty());
    const auto text = readStaff(QStringLiteral("staff.csv"),
                                "2027 年会 抽奖名单,,\r\n人事部 12 月 20 "
                                "日\r\n,,\r\n工号,姓名,部门\r\n0012,叶英,财务部\r\n,,\r\n,,\r\n",
                                {});
    QVERIFY2(std::holds_alternative<draw::Event>(text), qPrintable(fault(text)));
    QCOMPARE(std::get<draw::Event>(text).notes, QStringList{note});
    QCOMPARE(std::get<draw::Event>(text).nameOf(u"0012"), QStringLiteral("叶英"));
    // The next line is a staff number with no header between, so nothing shows that the first line
    // is a title. Dropping it quietly could lose a participant whose number was mistyped.
    const auto headless = readStaff(QStringLiteral("staff.csv"), "2027 年会 抽奖名单\r\n0012,叶英\r\n", {});
    QVERIFY(std::holds_alternative<draw::EventFileError>(headless));
    QVERIFY2(fault(headless).contains(
                 QStringLiteral("第 1 行：第一行既不是工号，也不是表头：“2027 年会 抽奖名单”")),
             qPrintable(fault(headless)));
}

// Each row names a file under hr/ and says what becomes of it. A file with no first and last
// number expected is one to be refused, and the text is then looked for in the fault instead of
// the warnings.
void TestEventFile::layoutsHrSends_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("firstAndLast");  // empty: refused
    QTest::addColumn<QString>("said");              // in a warning, or in the fault; empty: no warning
    const QStringList five{"0012", "1024"};
    QTest::newRow("a cell of two lines, LibreOffice's CSV") << "linebreaks.csv" << five << QString();
    QTest::newRow("a cell of two lines, .xlsx") << "linebreaks.xlsx" << five << QString();
    QTest::newRow("zeros lost from 0011 to 1499")
        << "lost-zeros.xlsx" << QStringList{"11", "1495"}
        << QStringLiteral(
               "的工号不足 4 位，开头的 0 可能在电子表格里丢了：请把工号一列设为“文本”，补上 0 "
               "后重新导出；或在活动文件里写上 number_width = 4");
    // Hidden people stay in the draw, since leaving them out or keeping them in are both guesses:
    // the list is read whole and the operator is asked. The same words are expected of both
    // formats.
    const QString hidden = QStringLiteral("表格里第 3、5 行是隐藏的（或被筛选掉了），这些人也会参加抽奖");
    QTest::newRow("rows hidden and filtered out, .xlsx") << "hidden.xlsx" << five << hidden;
    QTest::newRow("rows hidden and filtered out, .ods") << "hidden.ods" << five << hidden;
    QTest::newRow("a department in error")
        << "errors.xlsx" << five
        << QStringLiteral("C3 格显示的是出错的公式（#N/A 这样的），会照原样显示：请在电子表格里改正");
    // An error in the staff number's cell stops the reading, while one in a department, in the row
    // above, is a warning: without a number there is no participant to draw. Formulas with no
    // stored value are treated in the same two ways below.
    QTest::newRow("a staff number in error")
        << "error-number.xlsx" << QStringList{}
        << QStringLiteral("第 3 行：A3 格显示的是出错的公式“#REF!”，不是工号：请在电子表格里改正这一格再试");
    QTest::newRow("departments by formulas saved without values")
        << "formulas.xlsx" << five
        << QStringLiteral("C2、C3、C4、C5、C6 格是公式，文件里没有存算出的值，读成了空的");
    QTest::newRow("staff numbers by formulas saved without values")
        << "formula-numbers.xlsx" << QStringList{}
        << QStringLiteral(
               "第 2 行：A2 格是公式，文件里没有存它算出的工号：请在 Excel 或 WPS 里打开这个文件，"
               "保存一次再试");
    QTest::newRow("a department merged over three, under a merged title")
        << "merged.xlsx" << five
        << QStringLiteral("C4:C6 是合并的单元格，只有第一行有内容，其余几行的这一格是空的");
}

// Comparing the first and last numbers shows that the list was read from end to end. One warning
// and no more is allowed, so a layout that sets off a second, needless one fails here.
void TestEventFile::layoutsHrSends() {
    QFETCH(QString, file);
    QFETCH(QStringList, firstAndLast);
    QFETCH(QString, said);
    const auto read = readStaff(file, resource(QStringLiteral("hr/") + file), {});
    if (firstAndLast.isEmpty()) {
        QVERIFY(std::holds_alternative<draw::EventFileError>(read));
        QVERIFY2(fault(read).contains(said), qPrintable(fault(read)));
        return;
    }
    QVERIFY2(std::holds_alternative<draw::Event>(read), qPrintable(fault(read)));
    const draw::Event& event = std::get<draw::Event>(read);
    const QStringList numbers = numbersOf(event.participants);
    QCOMPARE((QStringList{numbers.constFirst(), numbers.constLast()}), firstAndLast);
    const QString warnings = event.warnings.join(u'\n');
    if (said.isEmpty())
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    else
        QVERIFY2(warnings.contains(said) && event.warnings.size() == 1, qPrintable(warnings));
    // The remark's line break inside the cell is kept as a plain \\n, whether it came from the CSV
    // or the workbook.
    if (file.startsWith(u"linebreaks"))
        QCOMPARE(event.otherCellsOf(u"0345"), (QStringList{"研发部", "素食\n坐第一排"}));
}

// The damaged workbooks are made here from the good one, a few bytes at a time, so each stops the
// reader at a different stage: finding the archive, unpacking a sheet, or checking what was
// unpacked.
void TestEventFile::badSpreadsheets_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("message");
    const QByteArray xlsx = resource(QStringLiteral("staff-sheets.xlsx"));
    const QString saveAsCsv = QStringLiteral("请在电子表格里把它另存为“CSV UTF-8”再试");
    QTest::newRow("the list on another sheet than the first")
        << xlsx << QString()
        << QStringLiteral(
               "第 1 行：第一行既不是工号，也不是表头：“名单在第二张表”。表头要有一列叫“工号”（或“编号”"
               "“number”），一列叫“姓名”（或“name”）（读的是第一张工作表“说明”；名单在别的表时，在活动"
               "文件里写 sheet = \"表名\"）");
    QTest::newRow("no such sheet") << resource(QStringLiteral("staff-sheets.ods")) << QStringLiteral("员工")
                                   << QStringLiteral("表格里没有叫“员工”的工作表，有的是：说明、名单");
    // Known by its first bytes, whatever follows: the rest here is zeros, to 512 bytes in all. The
    // file is called staff.xlsx in the test, so the name would have misled.
    QTest::newRow("Excel 97-2003") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1").append(504, '\0')
                                   << QString()
                                   << QStringLiteral(
                                          "这是 Excel 97-2003 的旧格式（.xls），读不了：请在电子表格里把它"
                                          "另存为 .xlsx，或另存为“CSV UTF-8”");
    // An .xlsx is a ZIP archive, whose directory stands at the end. With the second half gone
    // there is no directory to find the sheets by, and the bytes are no text either.
    QTest::newRow("cut short") << xlsx.left(xlsx.size() / 2) << QString()
                               << QStringLiteral("这不是电子表格文件，也不是文本文件：") + saveAsCsv;
    QByteArray spoilt = xlsx;
    // The first mention of the name is in the entry's local header, ahead of its data. The name is
    // 24 bytes long, so 40 from its start is 16 bytes past its end. The 64 bytes from there are
    // changed; the directory at the end stays whole, so the sheet is still listed and the fault
    // appears on unpacking it.
    const qsizetype sheetData = spoilt.indexOf("xl/worksheets/sheet2.xml") + 40;
    for (qsizetype i = sheetData; i < sheetData + 64; ++i) spoilt[i] = char(spoilt[i] ^ 0x5A);
    QTest::newRow("damaged inside") << spoilt << QStringLiteral("名单")
                                    << QStringLiteral("表格文件已损坏，读不了：") + saveAsCsv;
    QByteArray wrongSum = xlsx;  // the sheet's checksum in the directory, one bit off
    // The last mention is the one in the directory, where 46 bytes of fixed fields come before the
    // name and the CRC-32 is at offset 16 of them. The packed data is untouched and unpacks well:
    // nothing but the comparison of checksums can notice this.
    const qsizetype entry = wrongSum.lastIndexOf("xl/worksheets/sheet2.xml") - 46;
    wrongSum[entry + 16] = char(wrongSum[entry + 16] ^ 1);
    QTest::newRow("a checksum that does not match")
        << wrongSum << QStringLiteral("名单") << QStringLiteral("表格文件已损坏，读不了：") + saveAsCsv;
    // A sheet asked for in a file that has none points to a mix-up of files, so it is refused and
    // not ignored.
    QTest::newRow("a sheet named for a text file") << QByteArray("0012,王芳\n") << QStringLiteral("名单")
                                                   << QStringLiteral("参与者文件不是电子表格，用不着“sheet”");
}

void TestEventFile::badSpreadsheets() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, sheet);
    QFETCH(QString, message);
    const auto read = readStaff(QStringLiteral("staff.xlsx"), bytes, sheet);
    QVERIFY(std::holds_alternative<draw::EventFileError>(read));
    const QString said = std::get<draw::EventFileError>(read).message();
    // A message with a place in the file follows the name after a comma, and one about the file as
    // a whole after a colon. The table leaves this out, so both are accepted.
    QVERIFY2(said.endsWith(QStringLiteral("staff.xlsx，") + message) ||
                 said.endsWith(QStringLiteral("staff.xlsx：") + message),
             qPrintable(said));
}

// These lists are read without a fault: the numbers expected include the doubtful ones, since a
// warning takes nobody out of the draw.
void TestEventFile::probableMistakes_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("none") << QByteArray("0012,王芳\n0345,李强\n0678\n") << QStringList{"0012", "0345", "0678"}
                          << QStringList{};
    QTest::newRow("leading zeros lost in a spreadsheet")
        << QByteArray("工号,姓名\r\n0012,王芳\r\n621,李强\r\n0345,张伟\r\n7,赵六\r\n1234,钱七\r\n")
        << QStringList{"0012", "621", "0345", "7", "1234"}
        << QStringList{
               "第 3、5 行的工号不足 4 位，开头的 0 可能在电子表格里丢了："
               "请把工号一列设为“文本”，补上 0 后重新导出；"
               "或在活动文件里写上 number_width = 4，程序会在前面补 0"};
    // Here the numbers differ in length and none starts with 0, so there is no sign of a zero lost
    // and nothing is said.
    QTest::newRow("numbers of every length, as some places give them")
        << QByteArray("1\n22\n333\n4444\n") << QStringList{"1", "22", "333", "4444"} << QStringList{};
    // 012 is warned of twice, as too short and as perhaps the same person as 0012. A12 and a12
    // differ by case alone and are not called short, though they have three characters. All five
    // are still separate participants.
    QTest::newRow("one person by zeros and by case")
        << QByteArray("0012,王芳\nA12,李强\n0345,张伟\n012,赵六\na12,钱七\n")
        << QStringList{"0012", "A12", "0345", "012", "a12"}
        << QStringList{
               "第 4 行的工号不足 4 位，开头的 0 可能在电子表格里丢了："
               "请把工号一列设为“文本”，补上 0 后重新导出；"
               "或在活动文件里写上 number_width = 4，程序会在前面补 0",
               "工号“0012”（第 1 行）和“012”（第 4 行）只差开头的 0 或大小写，可能是同一个人",
               "工号“A12”（第 2 行）和“a12”（第 5 行）只差开头的 0 或大小写，可能是同一个人"};
    QTest::newRow("a name in error, as a spreadsheet exports it")
        << QByteArray("0012,王芳\n0345,#N/A\n0678,张伟\n") << QStringList{"0012", "0345", "0678"}
        << QStringList{"第 2 行第 2 列显示的是出错的公式（#N/A 这样的），会照原样显示：请在电子表格里改正"};
    QTest::newRow("a name twice") << QByteArray("0012,王芳\n0345,李强\n0678,王芳\n")
                                  << QStringList{"0012", "0345", "0678"}
                                  << QStringList{
                                         "姓名“王芳”出现了两次：第 1 行和第 3 行（两人同名时没有关系）"};
    QByteArray many;
    for (int i = 1; i <= 8; ++i) many += QByteArray::number(1000 + i) + ",王芳\n";
    QStringList manyNumbers, sameNames;
    for (int i = 1; i <= 8; ++i) manyNumbers << QString::number(1000 + i);
    for (int i = 2; i <= 6; ++i)
        sameNames << QStringLiteral("姓名“王芳”出现了两次：第 1 行和第 %1 行（两人同名时没有关系）").arg(i);
    QTest::newRow("many of a kind: five, and how many more")
        << many << manyNumbers << (sameNames << QStringLiteral("……这样的还有 2 处"));
    // The numbers are turned to half-width before they are kept, so a later search for 0123 finds
    // the first. The lines concerned are put together in one warning.
    QTest::newRow("full-width digits and letters")
        << QByteArray("０１２３,王芳\nＡ０４５,李强\n0678,张伟\n") << QStringList{"0123", "A045", "0678"}
        << QStringList{"第 1、2 行的工号用了全角字符，已按半角读取"};
}

// The whole list of warnings is compared, so one too many, or two in another order, fails as well.
void TestEventFile::probableMistakes() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, warnings);
    const auto read = readCsv(csv);
    QVERIFY2(std::holds_alternative<draw::Event>(read), qPrintable(fault(read)));
    QCOMPARE(numbersOf(std::get<draw::Event>(read).participants), numbers);
    QCOMPARE(std::get<draw::Event>(read).warnings, warnings);
}

// Warnings are set by hand here, as the question is the same wherever they came from. With no
// answer scripted the result is false, so an operator who does nothing does not start the draw; a
// Yes lets it go on.
void TestEventFile::probableMistakesAreConfirmed() {
    // Put to the operator before anything is drawn, No the default; an event without any asks nothing.
    draw::Event event = draw::Event::builtIn();
    ScriptedDialogs dialogs;
    QVERIFY(ui::Program::confirmWarnings(event, &dialogs));
    QCOMPARE(int(dialogs.boxes.size()), 0);
    event.warnings = QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
    QVERIFY(!ui::Program::confirmWarnings(event, &dialogs));
    dialogs.answers.push_back(platform::Answer::Yes);
    QVERIFY(ui::Program::confirmWarnings(event, &dialogs));
    // Both calls with warnings asked, the one turned down and the one confirmed: an answer is not
    // remembered.
    QCOMPARE(int(dialogs.boxes.size()), 2);
    QCOMPARE(dialogs.boxes.back(),
             (ScriptedDialogs::Box{
                 QStringLiteral("参与者名单里有几处可能是错的：\r\n甲\r\n乙\r\n仍要用这份名单开始抽奖吗？"),
                 platform::MessageCode::YesNoQuestionNoDefault, QString()}));
}

// The ratio is (lighter + 0.05) / (darker + 0.05) of the two luminances: white on black is 1.05 /
// 0.05 = 21, the most there is. The last column is what readableTextOn() should choose for the
// background, whatever the first colour.
void TestEventFile::contrast_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("ratio");  // as WCAG 2 gives it, to two places
    QTest::addColumn<QString>("readable");
    QTest::newRow("black on white") << "#000000"
                                    << "#ffffff" << 21.0 << "#000000";
    // The built-in event's blue text on its five colours, as an audit measured them.
    QTest::newRow("blue on #5830E0") << "#0060c0"
                                     << "#5830e0" << 1.18 << "#ffffff";
    QTest::newRow("blue on #800080") << "#0060c0"
                                     << "#800080" << 1.54 << "#ffffff";
    // Red has a luminance of 0.2126, so black on it gives 0.2626 / 0.05 = 5.25 and white 1.05 /
    // 0.2626 = 4.0. Black is the choice, though red looks dark enough for white.
    QTest::newRow("blue on #FF0000") << "#0060c0"
                                     << "#ff0000" << 1.53 << "#000000";
    QTest::newRow("blue on #00E080") << "#0060c0"
                                     << "#00e080" << 3.49 << "#000000";
    QTest::newRow("blue on #FFFF00") << "#0060c0"
                                     << "#ffff00" << 5.69 << "#000000";
}

void TestEventFile::contrast() {
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(double, ratio);
    QFETCH(QString, readable);
    QCOMPARE(
        std::round(draw::contrastRatio(QColor::fromString(text), QColor::fromString(background)) * 100) / 100,
        ratio);
    const QColor chosen = draw::readableTextOn(QColor::fromString(background));
    QCOMPARE(chosen.name(), readable);
    // One of black and white can always reach this: their ratios on a given background multiply to
    // 21, so the larger is at least the square root of 21, about 4.58.
    QVERIFY(draw::contrastRatio(chosen, QColor::fromString(background)) >= 4.5);
}

// Runs a whole small draw through the window with scripted dialogs and looks at what is on screen
// and in the saved file. Three participants for three places means that everybody wins, so the set
// of winners is known whatever order the seed gives.
void TestEventFile::theWindowShowsTheEvent() {
    QTemporaryDir dir;
    // The last staff number has 12 characters, the most allowed, and no name, so it tries both the
    // fit of the large label and a winner's line without a name. The Korean name is one that GBK
    // cannot hold.
    writeFile(dir.filePath(QStringLiteral("staff.csv")), "0012,王芳\n0345,이준호\nA0170000000X\n");
    writeFile(dir.filePath(QStringLiteral("年会.toml")),
              "organisation = \"明湖实验中学\"\nsubtitle = \"教职工年会\"\n"
              "participants = \"staff.csv\"\n" +
                  kPrizes);
    draw::Event event = std::get<draw::Event>(draw::loadEventFile(dir.filePath(QStringLiteral("年会.toml"))));
    ScriptedDialogs dialogs;
    FixedSeedRandom random(3);
    // The answer to the file dialog that comes at the end of the draw. It has to be in place
    // before the closing stop.
    dialogs.files.push_back(dir.filePath(QStringLiteral("名单.txt")));
    ui::MainWindow window({&dialogs, nullptr, &random}, event);
    auto label = [&](const char* name) { return window.findChild<QLabel*>(QString::fromUtf8(name)); };
    QCOMPARE(window.windowTitle(), QStringLiteral("抽奖程序 - 年会.toml"));
    QCOMPARE(label("标签4")->text(), QStringLiteral("明湖实验中学"));
    QCOMPARE(label("标签9")->text(), QStringLiteral("岚栖抽奖"));  // not given: the program's own
    QCOMPARE(label("标签5")->text(), QStringLiteral("教职工年会"));
    QCOMPARE(label("标签8")->text(), QStringLiteral("奖项说明：\r\n一等奖  1  人\r\n纪念奖  2  人"));
    // The longest staff number fits the big label.
    QLabel* number = label("标签1");
    // The font has been made smaller than 160 pixels to hold the longest number of this event. Its
    // width is then measured in that font against the room inside the label.
    QVERIFY(number->font().pixelSize() < 160);
    QVERIFY(QFontMetricsF(number->font()).horizontalAdvance(QStringLiteral("A0170000000X")) <=
            number->contentsRect().width());

    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    QLabel* prize = label("奖");
    QStringList prizeColours;  // the label's text on its background at each stop
    // A click starts the rolling, a tick moves it on and the second click stops it. Four rounds
    // are the three places and the closing entry.
    for (int i = 0; i < 4; ++i) {
        button->click();
        window.tick();
        button->click();
        prizeColours << prize->palette().color(QPalette::WindowText).name() + QStringLiteral(" on ") +
                            prize->palette().color(QPalette::Window).name();
    }
    // The prize's name reads on its colour, where the built-in event's blue would not (on #FF0000, 1.5:1);
    // the closing stop keeps the last prize's.
    QCOMPARE(prizeColours, (QStringList{"#000000 on #00e080", "#000000 on #00e080", "#000000 on #ff0000",
                                        "#000000 on #ff0000"}));
    // Each winner's line and the saved file carry the name; GB18030 holds the one GBK has not.
    const QStringList lines = window.winnerList().shownLines();
    // Each of the three winners has two lines, the stop's heading and the winner, and the closing
    // stop has one: 3 × 2 + 1 = 7. So the winners are at 1, 3 and 5, and they are sorted because
    // the order drawn is not the point here.
    QCOMPARE(lines.size(), 7);
    QStringList winners{lines.at(1), lines.at(3), lines.at(5)};
    std::sort(winners.begin(), winners.end());
    QCOMPARE(winners, (QStringList{"0012 王芳", "0345 이준호", "A0170000000X"}));
    QCOMPARE(lines.last(), QStringLiteral("[4]完"));
    // Nothing in the test asks for saving: the program offered it when the draw closed, and the
    // scripted path was used. The count below makes sure that it asked once.
    QFile saved(dir.filePath(QStringLiteral("名单.txt")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Its dialog opened in the documents, not in the folder the program happened to start in.
    QCOMPARE(dialogs.fileDialogs.size(), size_t(1));
    QCOMPARE(dialogs.fileDialogs.front().initialDirectory,
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The file must hold the list as shown, with CR LF between the lines and after the last.
    QStringDecoder gb18030("GB18030");
    QCOMPARE(QString(gb18030.decode(saved.readAll())),
             lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Covers the keys by which an organiser changes the look and sound: one good event shown in a
// window, then a table of bad values, then the stage's settings with a list that has columns to
// show.
void TestEventFile::theOrganisersOwnLook() {
    QTemporaryDir dir;
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(dir.filePath(QStringLiteral("标志.png"))));
    writeFile(dir.filePath(QStringLiteral("标志.svg")), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    // It starts as a PNG does and goes on with rubbish, so a check of the first bytes lets it
    // through and the picture has to be decoded to find the damage.
    writeFile(dir.filePath(QStringLiteral("坏.png")), QByteArray("\x89PNG\r\n\x1a\n").append(100, 'x'));
    const QByteArray rest = "participants = [\"1\", \"2\", \"3\"]\n" + kPrizes;
    const auto load = [&](const QByteArray& keys) {
        writeFile(dir.filePath(QStringLiteral("e.draw.toml")), "organisation = \"X\"\n" + keys + rest);
        return draw::loadEventFile(dir.filePath(QStringLiteral("e.draw.toml")));
    };
    const auto loaded = load("logo = \"标志.png\"\ndraw_button = \"开始抽奖\"\n");
    QVERIFY2(std::holds_alternative<draw::Event>(loaded), qPrintable(fault(loaded)));
    ScriptedDialogs dialogs;
    ui::MainWindow window({&dialogs, nullptr, nullptr}, std::get<draw::Event>(loaded));
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("按钮1"))->text(), QStringLiteral("开始抽奖"));
    // The picture whole in the mascot's box, its shape kept.
    const QPixmap shown = window.findChild<QLabel*>(QStringLiteral("图片框1"))->pixmap();
    // The picture of 300 by 100 is brought down to the box's width of 100, and the height goes
    // with it: 100 / 3 = 33. Filling the box would have stretched it.
    QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(100, 33));
    QCOMPARE(shown.toImage().pixelColor(50, 16), QColor(Qt::red));
    // A bad picture is named, with what to do.
    const QString folder = QDir::toNativeSeparators(dir.path()) + QDir::separator();
    // The messages for pictures and sounds start with that file's own path, and those for a wrong
    // value with the event file's, line and column. So the operator is sent to the file that has
    // to be changed.
    for (const auto& [keys, said] : std::initializer_list<std::pair<QByteArray, QString>>{
             {"logo = \"标志.svg\"\n",
              folder + QStringLiteral("标志.svg：标志图片应是 PNG 或 JPEG：SVG 等其他格式请先另存为 PNG")},
             {"logo = \"坏.png\"\n", folder + QStringLiteral("坏.png：标志图片已损坏，读不了")},
             {"logo = \"无.png\"\n", folder + QStringLiteral("无.png：标志图片不存在")},
             {"draw_button = \"一二三四五六七八九\"\n",
              folder + QStringLiteral("e.draw.toml，第 2 行第 15 列：“draw_button”太长，最多 8 个字符")},
             {"background = \"坏.png\"\n", folder + QStringLiteral("坏.png：背景图片已损坏，读不了")},
             {"background_colours = [\"#8B0000\", \"red\"]\n",
              folder + QStringLiteral(
                           "e.draw.toml，第 2 行第 34 列：“red”不是颜色，颜色写作 #RRGGBB，例如 #00E080")},
             {"background_colours = []\n",
              folder + QStringLiteral(
                           "e.draw.toml，第 2 行第 22 列：“background_colours”应是 1 到 4 个颜色，从上到下，"
                           "例如 [\"#8B0000\", \"#300000\"]")},
             {"sound_roll = \"坏.png\"\n",
              folder +
                  QStringLiteral(
                      "坏.png：声音文件应是 WAV（PCM）：这个文件不是 WAV 文件，MP3 等格式请先另存为 WAV")},
             {"sound_reveal = \"无.wav\"\n", folder + QStringLiteral("无.wav：声音文件不存在")},
             {"volume = 101\n",
              folder +
                  QStringLiteral("e.draw.toml，第 2 行第 10 列：“volume”应是 0（无声）到 100 之间的整数")},
             {"stage = \"yes\"\n",
              folder + QStringLiteral(
                           "e.draw.toml，第 2 行第 9 列：“stage”应是 true（投影上用舞台画面）或 false")},
             {"show = [\"部门\"]\n",
              folder + QStringLiteral("e.draw.toml，第 2 行第 9 列：“show”里的“部门”不是参与者文件的列："
                                      "这份名单除了工号和姓名没有别的列")}})
        QCOMPARE(fault(load(keys)), said);
    // The stage's own: on by default, its background and the columns it shows.
    QVERIFY(std::get<draw::Event>(load({})).stage);
    QVERIFY(!std::get<draw::Event>(load("stage = false\n")).stage);
    // The departments and telephone numbers are the columns that show may name. The second person
    // has no department, for the case of a chosen column with an empty cell.
    writeFile(dir.filePath(QStringLiteral("staff.csv")),
              "工号,姓名,部门,手机\n0012,王芳,市场部,1\n0345,李强,,2\n0678,张伟,研发部,3\n");
    const QByteArray fromCsv = "organisation = \"X\"\nparticipants = \"staff.csv\"\n" + kPrizes;
    const auto staged = [&](const QByteArray& keys) {
        writeFile(dir.filePath(QStringLiteral("s.draw.toml")), keys + fromCsv);
        return draw::loadEventFile(dir.filePath(QStringLiteral("s.draw.toml")));
    };
    const auto withStage =
        staged("background = \"标志.png\"\nbackground_colours = [\"#8B0000\"]\nshow = [\"部门\"]\n");
    QVERIFY2(std::holds_alternative<draw::Event>(withStage), qPrintable(fault(withStage)));
    const draw::Event& event = std::get<draw::Event>(withStage);
    // The background keeps its own size in the event: unlike the logo in its box, it is not
    // brought down when it is read.
    QCOMPARE(event.background.size(), QSize(300, 100));
    QCOMPARE(event.backgroundColours, QList<QColor>{QColor(0x8B, 0, 0)});
    QCOMPARE(event.shownCellsOf(u"0012"), QStringLiteral("市场部"));
    QCOMPARE(event.shownCellsOf(u"0345"), QString());
    // Columns are counted in bytes: the first element is 8 bytes with its quotes, from column 9 to
    // 16, then a comma and a space, so the second starts at 19. The message lists the columns that
    // could have been named, the telephone numbers among them.
    QCOMPARE(fault(staged("show = [\"部门\", \"职位\"]\n")),
             folder + QStringLiteral("s.draw.toml，第 1 行第 19 "
                                     "列：“show”里的“职位”不是参与者文件的列，能显示的列有：部门、手机"));
}

// Follows one absence from the question to a restart and the draw that fills the place again. Four
// participants for three places leave one to spare, so that after the absence there are still
// enough for everything.
void TestEventFile::anAbsentWinnerIsRedrawn() {
    draw::Event event = draw::Event::builtIn();
    event.sourceName = QStringLiteral("年会.draw.toml");
    event.participants = QStringList{"0012", "0345", "0678", "A017"};
    event = withNames(event, {{"0012", "王芳"}, {"0345", "李强"}, {"0678", "张伟"}, {"A017", "Zoë"}});
    event.prizes = {{QStringLiteral("纪念奖"), 2, Qt::green, {}}, {QStringLiteral("一等奖"), 1, Qt::red, {}}};
    QTemporaryDir journals;
    ScriptedDialogs dialogs;
    FixedSeedRandom random(3);
    auto window =
        std::make_unique<ui::MainWindow>(ui::MainWindow::Services{&dialogs, nullptr, &random}, event);
    // From here on the stops and absences go into the journal in this folder. The second window
    // opens the same folder and finds them.
    window->openJournal(journals.path());
    auto* button = window->findChild<QPushButton*>(QStringLiteral("按钮1"));
    auto* redraw = window->findChild<QPushButton*>(QStringLiteral("未到场重抽"));
    auto* name = window->findChild<QLabel*>(QStringLiteral("获奖者姓名"));
    QVERIFY(redraw && name);
    QVERIFY(!redraw->isEnabled());
    // Clear of the draw button, which is drawn again at every press and release.
    QVERIFY(!name->geometry().intersects(button->geometry()));
    button->click();
    window->tick();
    button->click();
    // A copy, taken before the absence is recorded: afterwards this stop is no longer the last
    // winner, and the test still needs the number and name.
    const draw::Stop absent = *window->draw().lastWinner();
    QCOMPARE(name->text(), event.nameOf(absent.number));  // the name, large, at the stop
    QVERIFY(redraw->isEnabled());

    // R asks first; No leaves the winner standing.
    const QString question = ui::MainWindow::kRedrawQuestion.arg(
        QStringLiteral("[1]纪念奖 ") + absent.number + QLatin1Char(' ') + event.nameOf(absent.number),
        QStringLiteral("纪念奖"));
    // No answer is scripted, so the question is not confirmed. The position drawn next stays 2:
    // the winner of position 1 stands.
    QTest::keyClick(window.get(), Qt::Key_R);
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes.back().text, question);
    QCOMPARE(dialogs.boxes.back().code, platform::MessageCode::YesNoQuestionNoDefault);
    QCOMPARE(window->draw().state().drawPosition, 2);
    dialogs.answers.push_back(platform::Answer::Yes);
    QTest::keyClick(window.get(), Qt::Key_R);
    // Once confirmed, the position goes back to 1, to be drawn again. The button is off, as no
    // standing winner is left to be marked absent.
    QCOMPARE(window->draw().state().drawPosition, 1);
    QCOMPARE(name->text(), QStringLiteral("未到场"));
    QVERIFY(!redraw->isEnabled());
    const QStringList lines = window->winnerList().shownLines();
    QCOMPARE(lines.last(),
             absent.number + QLatin1Char(' ') + event.nameOf(absent.number) + QStringLiteral("（未到场）"));

    // The program dies here and starts again: the void comes back with the journal.
    window.reset();
    // The Yes here is for resuming the draw found in the journal, not for an absence. The earlier
    // boxes are cleared so that those of the new window are not mixed with them.
    dialogs.boxes.clear();
    dialogs.answers = {platform::Answer::Yes};
    window = std::make_unique<ui::MainWindow>(ui::MainWindow::Services{&dialogs, nullptr, &random}, event);
    window->openJournal(journals.path());
    QCOMPARE(window->winnerList().shownLines(), lines);
    QCOMPARE(window->draw().state().drawPosition, 1);
    // The absent person must not win the same place again after a restart, so being out of the
    // pool has to come back too and not just the line on the list.
    QVERIFY(!window->draw().pool().contains(absent.number));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("获奖者姓名"))->text(), QStringLiteral("未到场"));
    // The first window's widgets went with it, and the old pointer must not be used.
    button = window->findChild<QPushButton*>(QStringLiteral("按钮1"));
    button->click();
    window->tick();
    // Stopped through the session and not the button, because its return value gives the stop
    // itself: the same position as before, with another number.
    const auto again = std::get<draw::Stop>(window->session().click());
    QCOMPARE(again.position, 1);
    QVERIFY(again.number != absent.number);

    // The built-in event has no redraw: R does nothing there.
    ScriptedDialogs builtInDialogs;
    ui::MainWindow builtIn({&builtInDialogs, nullptr, &random});
    builtIn.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    builtIn.tick();
    builtIn.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    QTest::keyClick(&builtIn, Qt::Key_R);
    QVERIFY(builtInDialogs.boxes.empty());
    QCOMPARE(builtIn.draw().state().drawPosition, 2);
    QVERIFY(!builtIn.findChild<QPushButton*>(QStringLiteral("未到场重抽")));
}

// An absence can be said of any winner of the last stop, so the person on the display and the
// person being marked need not be the same. This checks that marking one leaves the other's name
// in place.
void TestEventFile::theRedrawnWinnerStaysOnTheDisplay() {
    // A stop of two, the second absent and drawn again alone; then the first is found absent too. The
    // display shows the redrawn winner, who is there: the mark goes on the first one's line only.
    draw::Event event = draw::Event::builtIn();
    event.sourceName = QStringLiteral("年会.draw.toml");
    event.participants = QStringList{"0012", "0345", "0678", "A017", "B200", "C300"};
    event = withNames(event, {{"0012", "王芳"},
                              {"0345", "李强"},
                              {"0678", "张伟"},
                              {"A017", "Zoë"},
                              {"B200", "赵敏"},
                              {"C300", "周杰"}});
    // The last value is how many are drawn at one stop. Six participants for two places leave
    // enough to draw again.
    event.prizes = {{QStringLiteral("纪念奖"), 2, Qt::green, {}, 2}};
    ScriptedDialogs dialogs;
    FixedSeedRandom random(3);
    ui::MainWindow window({&dialogs, nullptr, &random}, event);
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    auto* name = window.findChild<QLabel*>(QStringLiteral("获奖者姓名"));
    const auto draw = [&] {
        button->click();
        window.tick();
        button->click();
    };
    draw();
    const QList<draw::Stop> two = window.draw().voidable();
    QCOMPARE(two.size(), 2);
    // Places in the list the operator is offered: 1 takes the second winner at the first R, and 0
    // the first winner at the second R. Each is followed by a question, hence the two answers.
    dialogs.choices = {1, 0};
    dialogs.answers = {platform::Answer::Yes, platform::Answer::Yes};
    QTest::keyClick(&window, Qt::Key_R);
    draw();
    const draw::Stop redrawn = *window.draw().lastWinner();
    // The second winner's place is what was drawn again, by itself. The first winner and the new
    // one are now the two that can still be found absent, in the order of their positions.
    QCOMPARE(redrawn.position, 2);
    QCOMPARE(name->text(), event.nameOf(redrawn.number));
    QCOMPARE(window.draw().voidable(), (QList<draw::Stop>{two.first(), redrawn}));

    // This uses the second choice and the second answer. The label must not change, since the
    // person it names has not been marked.
    QTest::keyClick(&window, Qt::Key_R);  // the first of the stop
    QCOMPARE(name->text(), event.nameOf(redrawn.number));
    const QStringList lines = window.winnerList().shownLines();
    QVERIFY(lines.contains(two.first().number + QLatin1Char(' ') + event.nameOf(two.first().number) +
                           QStringLiteral("（未到场）")));
    QVERIFY(lines.contains(redrawn.number + QLatin1Char(' ') + event.nameOf(redrawn.number)));
}

// The first prize has five places at four a stop, so it takes a stop of four and then one of one.
// Positions 1 to 5 are that prize, 6 the other and 7 the end, and the rest of the test counts by
// these.
void TestEventFile::severalWinnersAtAStop() {
    // Five lucky winners four at a stop, then one prize of one; twelve named staff; each run checkable or
    // rolling.
    for (const bool checkable : {false, true}) {
        QTemporaryDir dir;
        QByteArray staff = "工号,姓名\n";
        for (int i = 1; i <= 12; ++i)
            staff += QByteArray::number(1000 + i) + ",员工" + QByteArray::number(i) + '\n';
        writeFile(dir.filePath(QStringLiteral("staff.csv")), staff);
        const QString eventFile = dir.filePath(QStringLiteral("年会.draw.toml"));
        // The two runs differ in the draw key alone, so what is checked of stops, absences and
        // restarts must hold for both ways of drawing.
        writeFile(eventFile,
                  QByteArray(checkable ? "draw = \"checkable\"\n" : "") + "organisation = \"X\"\n" +
                      "participants = \"staff.csv\"\n[[prizes]]\nname = \"幸运奖\"\ncount = 5\nper_stop = 4\n"
                      "[[prizes]]\nname = \"一等奖\"\ncount = 1\n");
        const auto loaded = draw::loadEventFile(eventFile);
        QVERIFY2(std::holds_alternative<draw::Event>(loaded), qPrintable(fault(loaded)));
        const draw::Event event = std::get<draw::Event>(loaded);
        QCOMPARE(event.prizes.first().perStop, 4);
        QTemporaryDir journals;
        ScriptedDialogs dialogs;
        // The digits a checkable draw asks for when its journal is opened. The rolling run has no
        // use for them.
        dialogs.texts = {QStringLiteral("314159")};
        FixedSeedRandom random(6);
        auto window =
            std::make_unique<ui::MainWindow>(ui::MainWindow::Services{&dialogs, nullptr, &random}, event);
        window->openJournal(journals.path());
        auto* button = window->findChild<QPushButton*>(QStringLiteral("按钮1"));
        auto* grid = window->findChild<WinnersGrid*>(QStringLiteral("获奖者们"));
        auto* number = window->findChild<QLabel*>(QStringLiteral("标签1"));
        QVERIFY(grid);
        QVERIFY(!grid->geometry().intersects(button->geometry()));
        window->show();
        button->click();
        window->tick();
        QVERIFY(!grid->isVisible() && number->isVisible());  // one number rolls
        button->click();

        // All four at once, in the grid where the number stood, each on its own lines of the list, and told.
        QVERIFY(grid->isVisible() && !number->isVisible());
        const QList<draw::Stop> four = window->draw().voidable();
        QCOMPARE(four.size(), 4);
        QStringList spoken;
        for (int j = 0; j < 4; ++j) {
            // Compared place by place: the grid shows the winners in the order of their positions,
            // the same order in which the list and the spoken text give them.
            QCOMPARE(grid->winners().at(j),
                     (WinnersGrid::Winner{four.at(j).number, event.nameOf(four.at(j).number)}));
            spoken << four.at(j).number + QLatin1Char(' ') + event.nameOf(four.at(j).number);
        }
        QCOMPARE(window->winnerList().shownLines().mid(0, 2),
                 (QStringList{QStringLiteral("[1]幸运奖"), spoken.first()}));
        // Four winners at one stop still take two lines each, a heading and the winner, and so
        // eight in all.
        QCOMPARE(window->winnerList().shownLines().size(), 8);
        QCOMPARE(window->findChild<QWidget*>(QStringLiteral("播报"))->accessibleName(),
                 QStringLiteral("幸运奖：") + spoken.join(QStringLiteral("，")));

        // Two of them absent, the fourth found first: the operator picks each from the four.
        dialogs.choices = {3, 1};
        dialogs.answers = {platform::Answer::Yes, platform::Answer::Yes};
        QTest::keyClick(window.get(), Qt::Key_R);
        QTest::keyClick(window.get(), Qt::Key_R);
        QCOMPARE(dialogs.offered.size(), size_t(2));
        QCOMPARE(dialogs.offered.front(), spoken);
        QCOMPARE(dialogs.offered.back(), (QStringList{spoken.at(0), spoken.at(1), spoken.at(2)}));
        QCOMPARE(dialogs.boxes.back().text,
                 ui::MainWindow::kRedrawQuestion.arg(QStringLiteral("[2]幸运奖 ") + spoken.at(1),
                                                     QStringLiteral("幸运奖")));
        // Both stay in the grid, marked as absent, so the others keep their places on the screen.
        QVERIFY(grid->winners().at(3).absent && grid->winners().at(1).absent &&
                !grid->winners().at(0).absent);
        // The fourth winner's line comes after three pairs and its own heading: 3 × 2 + 1 = 7,
        // counted from 0.
        QCOMPARE(window->winnerList().shownLines().at(7), spoken.at(3) + QStringLiteral("（未到场）"));
        // Positions 4 and 2 are both open, and the one found absent first is drawn first, though 2
        // is the lower.
        QCOMPARE(window->draw().state().drawPosition, 4);

        // The program dies here and starts again: the stop and the voids come back.
        const QStringList lines = window->winnerList().shownLines();
        window.reset();
        dialogs.answers = {platform::Answer::Yes};
        window =
            std::make_unique<ui::MainWindow>(ui::MainWindow::Services{&dialogs, nullptr, &random}, event);
        window->openJournal(journals.path());
        QCOMPARE(window->winnerList().shownLines(), lines);
        button = window->findChild<QPushButton*>(QStringLiteral("按钮1"));
        // Each drawn again alone, in the order found; then the fifth lucky one, the first prize, the end.
        QList<int> positions;
        // Goes by the phase and not a count, so a draw that ended early or late shows up in the
        // positions. With each stop, the last entry of the list is the one just made.
        while (window->draw().phase() != draw::Draw::Phase::Ended) {
            button->click();
            window->tick();
            button->click();
            positions << std::get<draw::Stop>(window->winnerList().entries().constLast()).position;
        }
        // 4 and 2 fill the places left open, one at a stop. Of the first prize one place is then
        // left, so 5 comes alone too, although four are allowed at a stop.
        QCOMPARE(positions, (QList<int>{4, 2, 5, 6, 7}));
        const records::ResultsTable table = window->session().resultsTable();
        QStringList order, remarks;
        for (const QStringList& row : table.rows) {
            order << row.at(0);
            remarks << row.last();
        }
        // The table keeps the history: the absent winners' rows stay where they were and the new
        // winners' rows come in the order drawn. So 2 and 4 appear twice, and the end has no row.
        QCOMPARE(order, (QStringList{"1", "2", "3", "4", "4", "2", "5", "6"}));
        // Each absence with the moment it was said.
        const QString absent = QStringLiteral("未到场（%1）").arg(QTime::currentTime().toString("HH:mm:ss"));
        QCOMPARE(remarks.size(), 8);
        // The rows of positions 2 and 4 as first drawn. The other six of the eight remarks are
        // empty.
        for (const int row : {1, 3})
            QVERIFY2(remarks.at(row).startsWith(QStringLiteral("未到场（")) &&
                         remarks.at(row).size() == absent.size(),
                     qPrintable(remarks.at(row)));
        QCOMPARE(remarks.count(QString()), 6);

        if (!checkable) continue;
        // Checked from the saved table; with an absent winner's mark taken off, the redraw fits nowhere.
        const QString results = dir.filePath(QStringLiteral("结果.csv"));
        dialogs.files = {results};
        // The scripted path is what the save dialog returns, and its ending decides that a CSV is
        // written.
        QVERIFY(window->session().saveAs());
        const session::Verification verified = session::verifyResults(event, results);
        QVERIFY2(verified.holds, qPrintable(verified.said));
        QFile file(results);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QByteArray> rows = file.readAll().split('\n');
        file.close();
        // Row 0 is the header, so this is position 2 as first drawn. Without the mark its winner
        // counts as present, so the later row for 2 has no open place to fill. The check goes
        // through 1, 2, 3, 4 and the second 4, and then wants 5.
        rows[2].replace("未到场", "");
        writeFile(dir.filePath(QStringLiteral("改过.csv")), rows.join('\n'));
        QCOMPARE(session::verifyResults(event, dir.filePath(QStringLiteral("改过.csv"))).said,
                 QStringLiteral("核对不通过：序号 2 不在这场活动的顺序里：这里应是序号 5"));
    }
}

// The draw's outcome is fixed by a seed, kept back and committed to beforehand, and digits from
// the audience. The test goes through its life: the commitment, two restarts, an absence, the end,
// checking the saved results, and a draw that is abandoned.
void TestEventFile::aCheckableDrawIsChecked() {
    QTemporaryDir dir;
    QByteArray staff = "工号,姓名\n";
    for (int i = 1; i <= 30; ++i)
        staff += QByteArray::number(1000 + i) + ",员工" + QByteArray::number(i) + '\n';
    writeFile(dir.filePath(QStringLiteral("staff.csv")), staff);
    const QString eventFile = dir.filePath(QStringLiteral("年会.draw.toml"));
    writeFile(eventFile,
              "organisation = \"X\"\ndraw = \"checkable\"\nparticipants = \"staff.csv\"\n" + kPrizes);
    const draw::Event event = std::get<draw::Event>(draw::loadEventFile(eventFile));
    QVERIFY(event.checkable);
    QTemporaryDir journals;
    ScriptedDialogs dialogs;
    FixedSeedRandom random(4);
    // The second answer is in full-width digits, as a Chinese input method may give them. They are
    // accepted and kept as half-width ones, so the same digits give the same draw however they
    // were typed.
    dialogs.texts = {QStringLiteral("12"), QStringLiteral("３１４１５９")};  // too few digits, then enough
    dialogs.answers = {platform::Answer::Yes};                               // to save the commitment
    const QString commitmentFile = dir.filePath(QStringLiteral("承诺值.txt"));
    dialogs.files = {commitmentFile};
    auto window =
        std::make_unique<ui::MainWindow>(ui::MainWindow::Services{&dialogs, nullptr, &random}, event);
    window->openJournal(journals.path());
    // The fingerprint and the commitment before anything, then the digits, asked until they are digits.
    const auto& checkable = *window->session().checkable();
    // The first box of all, so the commitment is known before anyone has named the digits; shown
    // afterwards it would prove nothing.
    QCOMPARE(dialogs.boxes.front().text,
             ui::MainWindow::kCommitmentNotice.arg(QString::fromLatin1(draw::checkable::fingerprint(event)),
                                                   QString::fromLatin1(checkable.commitment())));
    QCOMPARE(dialogs.prompts.size(), size_t(2));
    QVERIFY(std::any_of(dialogs.boxes.begin(), dialogs.boxes.end(), [](const ScriptedDialogs::Box& box) {
        return box.text == ui::MainWindow::kDigitsRefused.arg(QStringLiteral("12")).arg(6).arg(64);
    }));  // why, before it is asked again
    QCOMPARE(checkable.audienceDigits, QStringLiteral("314159"));
    // Saved to print or post: the event, its fingerprint, the commitment.
    QFile posted(commitmentFile);
    // The file holds the same two values that the box showed. It is decoded as GB18030, which is
    // how the program writes its text files.
    QVERIFY(posted.open(QIODevice::ReadOnly));
    QCOMPARE(QString(QStringDecoder("GB18030").decode(posted.readAll())),
             QStringLiteral("年会.draw.toml\r\n活动指纹：%1\r\n承诺值：%2\r\n")
                 .arg(QString::fromLatin1(draw::checkable::fingerprint(event)),
                      QString::fromLatin1(checkable.commitment())));
    const QByteArray seed = checkable.seed;
    // Killed before the first stop, with the commitment already posted: the restart keeps to it.
    window.reset();
    dialogs.boxes.clear();
    dialogs.answers = {platform::Answer::Yes};
    window = std::make_unique<ui::MainWindow>(ui::MainWindow::Services{&dialogs, nullptr, &random}, event);
    window->openJournal(journals.path());
    // A new seed here would not fit the commitment that people have already seen. The digits come
    // back from the journal as well, and no further text is scripted.
    QCOMPARE(window->session().checkable()->seed, seed);
    QCOMPARE(window->session().checkable()->audienceDigits, QStringLiteral("314159"));

    // Two winners, then the program dies; it resumes the same draw, the absent one is redrawn, to the end.
    auto* button = window->findChild<QPushButton*>(QStringLiteral("按钮1"));
    for (int i = 0; i < 2; ++i) {
        // Stopped without a tick between. How long the number rolls must make no difference to a
        // checkable draw, and the later stops vary it further, with no tick, one and two.
        button->click();
        button->click();
    }
    window.reset();
    dialogs.boxes.clear();
    dialogs.answers = {platform::Answer::Yes, platform::Answer::Yes};  // resume; the second winner is absent
    window = std::make_unique<ui::MainWindow>(ui::MainWindow::Services{&dialogs, nullptr, &random}, event);
    window->openJournal(journals.path());
    QCOMPARE(window->session().checkable()->seed, seed);
    // Uses the second Yes, and the winner of position 2 is absent. So the three rounds below are
    // position 2 again, position 3 and the closing entry.
    QTest::keyClick(window.get(), Qt::Key_R);
    button = window->findChild<QPushButton*>(QStringLiteral("按钮1"));
    for (int i = 0; i < 3; ++i) {
        button->click();
        for (int tick = 0; tick < i; ++tick) window->tick();
        button->click();
    }
    QCOMPARE(window->draw().phase(), draw::Draw::Phase::Ended);
    // With the seed shown, anyone can work out the commitment from it, compare it with the one
    // posted, and repeat the draw.
    QVERIFY(dialogs.boxes.back().text.contains(QString::fromLatin1(seed.toHex())));  // revealed at the end

    // The results: checked; with a winner changed, or against another event, not.
    const QString results = dir.filePath(QStringLiteral("结果.csv"));
    for (const QString& saved :
         {results, dir.filePath(QStringLiteral("结果.xlsx"))}) {  // a table, a workbook
        dialogs.files = {saved};
        // One call writes both: the ending of the path that the dialog gives decides between a
        // table and a workbook. Both must hold all that the check needs.
        QVERIFY(window->session().saveAs());
        const session::Verification verified = session::verifyResults(event, saved);
        QVERIFY2(verified.holds, qPrintable(verified.said));
    }
    QFile file(results);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // Row 0 is the header, and rows 1 to 3 are position 1, the absent winner of 2 and the one
    // drawn in that place. Field 0 is the position and field 2 the staff number.
    QByteArrayList third = lines[3].split(',');
    const QByteArray winner = third[2];
    // Any number but the right one will do; 1001 is used unless it is the winner, and then 1002.
    // Both are on the list, so the forgery is found by the draw and not by an unknown number.
    third[2] = winner == "1001" ? "1002" : "1001";
    lines[3] = third.join(',');
    writeFile(dir.filePath(QStringLiteral("改过.csv")), lines.join('\n'));
    const session::Verification changed =
        session::verifyResults(event, dir.filePath(QStringLiteral("改过.csv")));
    QVERIFY(!changed.holds);
    QCOMPARE(changed.said, QStringLiteral("核对不通过：序号 %1 的获奖者应是 %2，结果里是 %3")
                               .arg(QString::fromLatin1(third[0]), QString::fromLatin1(winner),
                                    QString::fromLatin1(third[2])));
    draw::Event other = event;
    QStringList swapped = numbersOf(event.participants);
    // The same people in another order are another event to the check, since the draw picks by
    // place in the list. The results are refused on the event's fingerprint, before any winner is
    // compared.
    swapped.swapItemsAt(0, 1);
    other.participants = swapped;
    QVERIFY(session::verifyResults(other, results)
                .said.startsWith(QStringLiteral("核对不通过：活动文件与结果不符")));

    // Declining to resume draws afresh with a seed of its own, and says so.
    window.reset();
    dialogs.boxes.clear();
    // With no answer scripted, the question whether to resume is not confirmed. The new draw needs
    // digits of its own, given on the next line.
    dialogs.answers.clear();
    dialogs.texts = {QStringLiteral("271828")};
    window = std::make_unique<ui::MainWindow>(ui::MainWindow::Services{&dialogs, nullptr, &random}, event);
    window->openJournal(journals.path());
    QVERIFY(window->session().checkable()->seed != seed);
    const QString earlier = QString::fromLatin1(draw::checkable::commitment(seed));
    QVERIFY(std::any_of(dialogs.boxes.begin(), dialogs.boxes.end(), [&](const ScriptedDialogs::Box& box) {
        // The notice gives the number of the earlier draws, one, and the first 16 characters of
        // its commitment. The trailer below has the commitment in full.
        return box.text.startsWith(
            ui::MainWindow::kNewCommitment.arg(1).arg(earlier.left(16) + QStringLiteral("…")));
    }));
    // And its results say that an earlier draw was abandoned, by its commitment.
    const QList<QStringList> trailer = window->session().resultsTable().trailer;
    // Three winners: those of positions 1 and 3 and the second one of position 2. The absent
    // winner and the closing stop are not counted.
    QVERIFY(trailer.contains(
        QStringList{session::Session::kAbandonedRow, earlier + QStringLiteral("（3 位获奖者）")}));
}

void TestEventFile::noRegularExpressionOffTheMainThread() {
    // Under MinGW a thread that made a regular expression match crashes as it ends: the runtime frees the
    // thread's copy of Qt's JIT stack before it destroys it. An event's reading, whose long files are read on
    // Qt's pool of threads, makes none there.
#ifdef Q_OS_LINUX
    std::thread([] {
        QVERIFY(QRegularExpression(QStringLiteral("a+")).match(QStringLiteral("aa")).hasMatch());
    }).join();
    // exchange() reads the count and sets it back to 0 for the reading that follows. The 1 has to
    // be exact: the count is shared by the whole program, so a match made off the main thread by
    // one of the earlier tests fails here too.
    QCOMPARE(matchesOffTheMainThread.exchange(0), 1);  // the stand-in sees a thread's match
    QTemporaryDir dir;
    // Long enough for the reading to be divided among threads. The departments start with #, as a
    // spreadsheet's error values do, so that the test of a cell for such an error is run on every
    // row.
    QByteArray csv = "工号,姓名,部门\r\n";
    for (int i = 0; i < 100000; ++i)
        csv += QByteArray::number(100000 + i) + ",职工" + QByteArray::number(i) + ",#1\r\n";
    writeFile(dir.filePath(QStringLiteral("staff.csv")), csv);
    // Both prizes give colours, one of them a text colour as well, so that the checks of these
    // values are part of what is counted.
    writeFile(
        dir.filePath(QStringLiteral("big.toml")),
        "organisation = \"X\"\nparticipants = \"staff.csv\"\n[[prizes]]\nname = \"纪念奖\"\ncount = 40\n"
        "colour = \"#00E080\"\ntext_colour = \"#000000\"\n[[prizes]]\nname = \"一等奖\"\ncount = 1\n"
        "colour = \"#FF0000\"\n");
    const auto loaded = draw::loadEventFile(dir.filePath(QStringLiteral("big.toml")));
    // Comes before std::get, so that a refused file is reported in its own words instead of by an
    // exception.
    QCOMPARE(fault(loaded), QString());
    QCOMPARE(std::get<draw::Event>(loaded).participants.size(), 100000);
    QCOMPARE(matchesOffTheMainThread.load(), 0);
#else
    QSKIP("PCRE2's match function is stood in for where the dynamic linker allows it, on Linux");
#endif
}

// Besides the size, this checks finding a name by number over the whole list, the bookkeeping of a
// long draw, and the replay of its entries.
void TestEventFile::aHundredThousandParticipants() {
    // An event of 100,000 participants, with leading zeros, drawn through its whole schedule: nobody twice,
    // every winner a participant.
    QTemporaryDir dir;
    QByteArray csv = "工号,姓名\r\n";
    for (int i = 0; i < 100000; ++i) {
        // The numbers go from 000000 to 099999, six digits with at least one leading zero each. So
        // 100000 is the first that is not there, and has no name.
        const QByteArray number = QByteArray::number(i).rightJustified(6, '0');
        csv += number + ",职工" + number + "\r\n";
    }
    writeFile(dir.filePath(QStringLiteral("staff.csv")), csv);
    writeFile(
        dir.filePath(QStringLiteral("big.toml")),
        "organisation = \"X\"\nparticipants = \"staff.csv\"\n[[prizes]]\nname = \"纪念奖\"\ncount = 4000\n"
        "[[prizes]]\nname = \"一等奖\"\ncount = 1000\n");
    const draw::Event event =
        std::get<draw::Event>(draw::loadEventFile(dir.filePath(QStringLiteral("big.toml"))));
    QCOMPARE(event.participants.size(), 100000);
    const QStringList numbers = numbersOf(event.participants);
    QCOMPARE(numbers.first(), QStringLiteral("000000"));
    // Everybody's name is found by the staff number, and nobody's for a number not there.
    for (const QString& number : numbers)
        if (event.nameOf(number) != QStringLiteral("职工") + number) QFAIL(qPrintable(number));
    QCOMPARE(event.nameOf(QStringLiteral("100000")), QString());
    draw::Event named = draw::Event::builtIn();  // names given one by one, as the index grows
    const QStringList builtIn = numbersOf(named.participants);
    named = withNames(named, {{builtIn.first(), QStringLiteral("王芳")}, {builtIn.last(), "李强"}});
    QCOMPARE(named.nameOf(builtIn.first()), QStringLiteral("王芳"));
    QCOMPARE(named.nameOf(builtIn.last()), QStringLiteral("李强"));
    QCOMPARE(named.nameOf(builtIn.at(1)), QString());
    FixedSeedRandom random(100000);
    // The variable has the name of the namespace. It does no harm to draw::Stop below, since a
    // name before :: is looked up among namespaces and types and passes over variables.
    draw::Draw draw(event, random);
    std::set<QString> winners;
    QList<records::Entry> entries;
    for (int position = 1; position <= event.closingPosition(); ++position) {
        draw.click();
        draw.tick();
        const auto stop = std::get<draw::Stop>(draw.click());
        QCOMPARE(stop.position, position);
        // insert() tells whether the number was new, so a second win is found at the stop where it
        // happens. The closing stop is left out, as it has no winner.
        if (!stop.closing) QVERIFY2(winners.insert(stop.number).second, qPrintable(stop.number));
        entries << stop;
    }
    QCOMPARE(winners.size(), size_t(5000));
    // One is gone from the pool for each of the 5,001 positions: 4,000 + 1,000 places and the
    // closing one.
    QCOMPARE(draw.pool().size(), 100000 - 5001);
    const std::set<QString> participants(numbers.cbegin(), numbers.cend());
    for (const QString& winner : winners) QVERIFY(participants.count(winner));
    // And the journal of it replays to the same state.
    draw::Draw replayed(event, random);
    // The replay takes the winners from the entries, in their order, and must end in the state
    // that the clicks led to. This is what a restart relies on.
    QVERIFY(replayed.replay(records::drawnOf(entries)));
    QCOMPARE(replayed.state(), draw.state());
}

void TestEventFile::longFilesReadInParts_data() {
    // A list long enough to be read in several parts side by side: what is said of it is what reading it
    // line after line says. Lines are counted from 1, the header's included.
    QTest::addColumn<ChangedLines>("changed");  // lines and what they become
    QTest::addColumn<bool>("inGbk");
    QTest::addColumn<QString>("said");  // the fault, or the warnings
    const auto row = [](const char* name, const ChangedLines& lines, const char* said, bool inGbk = false) {
        QTest::newRow(name) << lines << inGbk << QString::fromUtf8(said);
    };
    row("as it is, a letter and a longer number in the last part", {{39990, "03998Z9,职工,研发"}}, "");
    row("as it is, in GBK", {}, "", true);
    // The two are in different parts, so neither part can see the repeat by itself. It has to be
    // found when the parts are put together, with line numbers for the whole file.
    row("a number given twice far apart", {{30001, "000001,某人,销售"}},
        "staff.csv，第 30001 行：工号“000001”出现了两次：第 3 行和第 30001 行");
    row("a number wrong deep in", {{25000, "0249!8,某人,销售"}},
        "staff.csv，第 25000 行：工号“0249!8”只能由数字和拉丁字母组成");
    row("the earlier of two faults in two parts", {{35000, "x-1,某人,销售"}, {20000, "000007,某人,销售"}},
        "staff.csv，第 20000 行：工号“000007”出现了两次：第 9 行和第 20000 行");
    row("a name's fault before a double in a later part",
        {{12000, "011998,一二三四五六七八九十一二三四五六七,销售"}, {38000, "000001,某人,销售"}},
        "staff.csv，第 12000 行：姓名“一二三四五六七八九十一二三四五六七”太长，最多 16 个字符");
    row("blank lines counted, an open quote after them",
        {{5000, ""}, {5001, "  "}, {17000, "\"017000,某人,销售"}}, "staff.csv，第 17000 行：引号没有配对");
    // x and X make two different numbers, so both are taken in and the pair is a warning. The rows
    // stand next to each other, and their line numbers must still be right when the list had to be
    // decoded from GBK.
    row("a fault in GBK", {{33333, "03333x,某甲,销售"}, {33334, "03333X,某乙,销售"}},
        "要先确认的地方：工号“03333x”（第 33333 行）和“03333X”（第 33334 行）只差开头的 0 "
        "或大小写，可能是同一个人",
        true);
    // The first becomes 090999 and is above the list's last number, so it repeats none. The second
    // has five digits among numbers of six. Warnings from two parts must come in the order in
    // which a single reading gives them.
    row("full-width digits and a short number deep in",
        {{31000, "０９０９９９,某甲,销售"}, {39000, "99999,某乙,销售"}},
        "要先确认的地方：第 31000 行的工号用了全角字符，已按半角读取；第 39000 行的工号不足 6 位，"
        "开头的 0 可能在电子表格里丢了：请把工号一列设为“文本”，补上 0 后重新导出；"
        "或在活动文件里写上 number_width = 6，程序会在前面补 0");
}

// Builds the list, puts in the row's changes and reads it. Then it compares the fault, or the
// warnings, or, where nothing is said, the participants with those of a list made one at a time.
void TestEventFile::longFilesReadInParts() {
    QFETCH(ChangedLines, changed);
    QFETCH(bool, inGbk);
    QFETCH(QString, said);
    // The header and 40,000 participants.
    constexpr int kLines = 40001;
    QList<QByteArray> lines{"工号,姓名,部门"};
    for (int i = 1; i < kLines; ++i)
        lines << QByteArray::number(i - 1).rightJustified(6, '0') + ",职工" + QByteArray::number(i) + ",研发";
    // The table counts lines from 1 and the list from 0.
    for (const auto& [line, text] : changed) lines[line - 1] = text;
    const QByteArray csv = lines.join("\r\n") + "\r\n";
    const auto read = readCsv(inGbk ? gbk(QString::fromUtf8(csv)) : csv);
    if (const auto* error = std::get_if<draw::EventFileError>(&read)) {
        // The message starts with the temporary folder's path, different at each run, so it is cut
        // to begin at the file's name.
        QCOMPARE(error->message().mid(error->message().indexOf(QStringLiteral("staff.csv"))), said);
        return;
    }
    const draw::Event& event = std::get<draw::Event>(read);
    if (!said.isEmpty()) {
        QCOMPARE(QStringLiteral("要先确认的地方：") + event.warnings.join(QStringLiteral("；")), said);
        return;
    }
    QVERIFY(event.warnings.isEmpty());
    // The same participants, in the same order, as taken in one by one.
    draw::Participants expected = draw::Participants::withOtherCells(1);
    for (int i = 1; i < kLines; ++i) {
        const QStringList cells = QString::fromUtf8(lines.at(i)).split(u',');
        expected.append(cells.at(0), cells.at(1), {cells.at(2)});
    }
    QVERIFY(event.participants == expected);
    // A copy that differs in its participants alone, so that the identities can differ only if the
    // two lists do.
    draw::Event takenInOneByOne = event;  // the same event to its journals
    takenInOneByOne.participants = expected;
    QCOMPARE(event.identity(), takenInOneByOne.identity());
    QCOMPARE(event.participants.longestNumber(), expected.longestNumber());
    QCOMPARE(event.participants.numberCharacters(), expected.numberCharacters());
    QCOMPARE(event.otherColumns, QStringList{QStringLiteral("部门")});
    // The first place, two within and the last: 40,000 participants end at place 39,999. A number
    // must be found at its place in the whole list, not in its part.
    for (const int at : {0, 7000, 23456, kLines - 2})
        QCOMPARE(event.participants.find(expected.number(at)), at);
}

void TestEventFile::longRowsFoundByPlace() {
    // Rows with a long remark, read in parts of a few hundred each: every participant's cells are found by
    // place, through blocks of places that span several parts.
    QByteArray csv = "工号,姓名,备注\r\n";
    // Five characters of three bytes, forty times: 600 bytes a row and over 3.6 MB in all. Rows
    // this long make parts with few participants each, which the lists of short rows above do not.
    const QByteArray remark = QByteArray("很长的备注").repeated(40);
    for (int i = 0; i < 6000; ++i)
        csv += QByteArray::number(i).rightJustified(5, '0') + ",职工" + QByteArray::number(i) + "," + remark +
               QByteArray::number(i) + "\r\n";
    const auto read = readCsv(csv);
    QVERIFY2(std::holds_alternative<draw::Event>(read), qPrintable(fault(read)));
    const draw::Participants& participants = std::get<draw::Event>(read).participants;
    QCOMPARE(participants.size(), 6000);
    for (int i = 0; i < 6000; ++i) {
        // The numbers and names differ from row to row, so a place that is out by one is noticed
        // at once. Of the remark the beginning is enough to show that the cell starts where it
        // should.
        if (participants.number(i) != QString::number(i).rightJustified(5, u'0') ||
            participants.name(i) != QStringLiteral("职工%1").arg(i) ||
            !participants.otherCell(i, 0).startsWith(u"很长的备注"))
            QFAIL(qPrintable(QStringLiteral("place %1").arg(i)));
    }
}

// The list itself is made in the test, and the row gives what is added after it. An empty addition
// leaves a blank line, which is not a participant, so the most allowed is still accepted.
void TestEventFile::tooManyParticipants_data() {
    // One participant more than the most: the line past the most is refused as that, unless its staff number
    // is wrong, as when the lines are read one after another.
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<QString>("said");
    const QString tooMany = QStringLiteral("staff.csv，第 1000001 行：参与者太多，最多 1000000 人");
    QTest::newRow("just the most") << QByteArray() << QString();
    QTest::newRow("a participant more") << QByteArray("9999999") << tooMany;
    // The name is 17 characters long, one too many, but the line is already one participant over,
    // and that is what is said. A wrong staff number, in the next row, goes before it.
    QTest::newRow("with a name too long")
        << QByteArray("9999999,一二三四五六七八九十一二三四五六七") << tooMany;
    QTest::newRow("with a number wrong")
        << QByteArray("99-99")
        << QStringLiteral("staff.csv，第 1000001 行：工号“99-99”只能由数字和拉丁字母组成");
}

void TestEventFile::tooManyParticipants() {
    QFETCH(QByteArray, last);
    QFETCH(QString, said);
    QByteArray csv;
    // A line is seven digits and a line break, so this is more than enough and spares the array
    // from growing as a million lines are added.
    csv.reserve(9 * (draw::kMaxParticipants + 1));
    for (int i = 0; i < draw::kMaxParticipants; ++i)
        csv += QByteArray::number(i).rightJustified(7, '0') + '\n';
    const auto read = readCsv(csv + last + '\n');
    if (said.isEmpty()) {
        QCOMPARE(std::get<draw::Event>(read).participants.size(), draw::kMaxParticipants);
        return;
    }
    QVERIFY(std::holds_alternative<draw::EventFileError>(read));
    const QString message = std::get<draw::EventFileError>(read).message();
    QCOMPARE(message.mid(message.indexOf(QStringLiteral("staff.csv"))), said);
}

// The event is put together by hand, with one prize and the fewest parts a draw needs. The seed is
// fixed, so the result is the same on every run and cannot fail by bad luck now and then.
void TestEventFile::firstPickIsUniform() {
    // The first stop of many fresh events of 20 participants falls on each alike (chi-square, alpha 0.001).
    draw::Event event;
    for (int i = 1; i <= 20; ++i)
        event.participants.append(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    event.prizes = {{QStringLiteral("奖"), 1, Qt::red, {}}};
    event.closingEntry = QStringLiteral("完");
    // One generator for all the draws, made outside the loop: with the same seed set anew each
    // time, every first pick would be the same.
    FixedSeedRandom random(20);
    std::vector<long> counts(20);
    const long events = 40000;
    for (long i = 0; i < events; ++i) {
        draw::Draw draw(event, random);
        draw.click();
        draw.tick();
        // The numbers are 001 to 020, so as integers less one they are the places 0 to 19 of the
        // counts.
        ++counts[std::get<draw::Stop>(draw.click()).number.toInt() - 1];
    }
    // The sum over the participants of (count - 2000)² / 2000, since 40,000 events share out to
    // 2,000 each. With 20 counts whose sum is fixed there are 19 degrees of freedom, and a fair
    // draw goes above 43.82 once in a thousand.
    double statistic = 0;
    const double expected = double(events) / 20;
    for (long count : counts) statistic += (count - expected) * (count - expected) / expected;
    QVERIFY2(statistic < 43.82, qPrintable(QString::number(statistic)));  // df 19
}

// Makes the main() that runs the slots. With Qt Widgets in use it also makes the QApplication that
// the windows of these tests need. The .moc file is included below because the class with Q_OBJECT
// is declared in a source file and not in a header.
QTEST_MAIN(TestEventFile)
#include "tst_eventfile.moc"
