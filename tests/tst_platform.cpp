// The platform layer: GBK (GB18030) lines, message box codes, the file dialog's settings, and a real box's
// answers.

#include "modal.h"
#include "platform/gbk.h"
#include "platform/qtdialogs.h"
#include "platform/sound.h"
#include "platform/ziparchive.h"
#include "ui/programstyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using platform::Answer;
using platform::MessageCode;

// Qt Test runs the slots in the order they are declared here, all in one process under one
// QApplication, so what a test sets for the whole application can reach the tests after it.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void gbkLines_data();
    void gbkLines();
    void messageBoxCodes_data();
    void messageBoxCodes();
    void messageBoxesLookTheSameEverywhere();
    void realMessageBoxAnswers_data();
    void realMessageBoxAnswers();
    void fileDialogSettings();
    void dialogsInFullScreen();
    void qtSpeaksChinese();
    void zipArchives();
    void zipArchivesUnpackNoMoreThanTheLimit();
    void wavFiles_data();
    void wavFiles();
};

namespace {

// A WAV file as recorders and editors write it: RIFF, a format chunk (16 bytes, or 40 for the extensible
// format), perhaps a chunk of their own before the data, then the samples.
QByteArray wavFile(int format, int channels, int rate, int bits, const QByteArray& samples,
                   bool extensible = false, bool listChunk = false) {
    // Numbers in a WAV file are stored low byte first: 44100 is 0xAC44 and becomes the bytes 44
    // AC. u32 builds on this by writing its low half before its high half.
    const auto u16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); };
    const auto u32 = [&](quint32 v) { return u16(int(v & 0xFFFF)) + u16(int(v >> 16)); };
    // After the rate come the bytes per second and the bytes per frame. For 16-bit stereo at 44100
    // these are 44100 * 2 * 16 / 8 = 176400 and 4.
    QByteArray fmt = u16(extensible ? 0xFFFE : format) + u16(channels) + u32(quint32(rate)) +
                     u32(quint32(rate * channels * bits / 8)) + u16(channels * bits / 8) + u16(bits);
    // The extension says it is 22 bytes long: 2 + 4 + 2 + 14. With its own length field that adds
    // 24 bytes to the 16 and gives the 40 of the extensible format. The real format then stands
    // here, since the usual place holds 0xFFFE.
    if (extensible) fmt += u16(22) + u16(bits) + u32(3) + u16(format) + QByteArray(14, '\0');
    QByteArray body = "WAVE" + QByteArray("fmt ") + u32(quint32(fmt.size())) + fmt;
    // The chunk gives its size as 5, the letters INFOx, but takes 6 bytes, because chunks start at
    // even offsets. A reader that skips just 5 would miss the data chunk after it.
    if (listChunk) body += QByteArray("LIST") + u32(5) + QByteArray("INFOx") + '\0';  // odd: padded
    // No padding is added here, so samples should be an even number of bytes, as they are in the
    // rows below.
    body += QByteArray("data") + u32(quint32(samples.size())) + samples;
    // The outer size counts from "WAVE" on and leaves out the 8 bytes of "RIFF" and the size
    // itself.
    return "RIFF" + u32(quint32(body.size())) + body;
}

QByteArray int16s(std::initializer_list<qint16> values) {
    QByteArray bytes;
    // Masking works for negative values too: -2000 is 0xF830 as 16 bits and becomes the bytes 30
    // F8.
    for (qint16 v : values) bytes += QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF);
    return bytes;
}

}  // namespace

// Rows with a fault put 0 in the last three columns, as wavFiles() returns before it uses them. In
// a row that is read, 0 frames is a mark that selects the check for 48 kHz.
void TestPlatform::wavFiles_data() {
    QTest::addColumn<QByteArray>("wav");
    QTest::addColumn<QString>("fault");  // empty: read
    QTest::addColumn<int>("frames");     // at 44.1 kHz
    QTest::addColumn<int>("firstLeft");
    QTest::addColumn<int>("firstRight");
    QTest::newRow("16-bit stereo, as the stage plays it")
        << wavFile(1, 2, 44100, 16, int16s({1000, -2000, 3000, -4000})) << QString() << 2 << 1000 << -2000;
    // Three frames at half the rate become six at 44.1 kHz, and the single channel goes to both
    // sides. The extra chunk before the data must be skipped.
    QTest::newRow("16-bit mono at 22.05 kHz, with a chunk of its own")
        << wavFile(1, 1, 22050, 16, int16s({8000, 8000, 8000}), false, true) << QString() << 6 << 8000
        << 8000;
    // 8-bit samples are unsigned with silence at 128: 0xC0 is 192, and (192 - 128) * 256 = 16384.
    QTest::newRow("8-bit unsigned") << wavFile(1, 1, 44100, 8, QByteArray("\xC0\x40", 2)) << QString() << 2
                                    << 16384 << 16384;
    // Low byte first, 00 00 40 is 0x400000, half of full scale, and 00 00 C0 is the same below
    // zero. The six bytes are one stereo frame, repeated to make four.
    QTest::newRow("24-bit, extensible")
        << wavFile(1, 2, 48000, 24, QByteArray("\0\0\x40\0\0\xC0", 6).repeated(4), true) << QString() << 0
        << 0 << 0;
    // The bytes are 0x3F000000 low byte first, which is 0.5 as a float, so half of full scale
    // again.
    QTest::newRow("32-bit float") << wavFile(3, 1, 44100, 32, QByteArray("\0\0\0\x3F", 4)) << QString() << 1
                                  << 16384 << 16384;
    QTest::newRow("an MP3") << QByteArray("ID3\x03\0\0\0\0\0\0").append(100, 'x')
                            << QStringLiteral(
                                   "声音文件应是 WAV（PCM）：这个文件不是 WAV 文件，MP3 等格式请先另存为 WAV")
                            << 0 << 0 << 0;
    QTest::newRow("ADPCM")
        << wavFile(2, 1, 44100, 4, QByteArray(100, 'x'))
        << QStringLiteral("声音文件应是 WAV（PCM）：这种编码（格式 2，4 位）不支持，请另存为 16 位 PCM") << 0
        << 0 << 0;
    // The data chunk is there but holds nothing, which is reported differently from a file without
    // a data chunk, as in the next row.
    QTest::newRow("no samples") << wavFile(1, 2, 44100, 16, {})
                                << QStringLiteral("声音文件应是 WAV（PCM）：文件里没有声音") << 0 << 0 << 0;
    // The RIFF header takes 12 bytes and the format chunk's own header 8, so 30 bytes end in the
    // middle of the 16 bytes of the format.
    QTest::newRow("cut before its data")
        << wavFile(1, 2, 44100, 16, int16s({1, 2})).left(30)
        << QStringLiteral("声音文件应是 WAV（PCM）：文件不完整，没有声音数据") << 0 << 0 << 0;
    // One byte per sample and 8000 samples a second make 61 seconds, one over the limit. 0x80 is
    // silence in 8-bit sound.
    QTest::newRow("longer than a minute")
        << wavFile(1, 1, 8000, 8, QByteArray(8000 * 61, '\x80'))
        << QStringLiteral("声音文件应是 WAV（PCM）：声音太长，最多 60 秒") << 0 << 0 << 0;
}

void TestPlatform::wavFiles() {
    QFETCH(QByteArray, wav);
    QFETCH(QString, fault);
    QFETCH(int, frames);
    QFETCH(int, firstLeft);
    QFETCH(int, firstRight);
    // The result holds either a message for the user or the sound, and std::get_if tells which
    // without throwing.
    const auto read = platform::readWav(wav);
    const QString* said = std::get_if<QString>(&read);
    // A file that was read is compared as an empty message, so an unexpected fault shows its text
    // in the failure.
    QCOMPARE(said ? *said : QString(), fault);
    if (said) return;
    const platform::Sound& sound = std::get<platform::Sound>(read);
    if (frames == 0) {
        // 48 kHz made into 44.1: the half-scale samples, left up and right down.
        QCOMPARE(sound.samples.size(), 3u * 2);
        QCOMPARE(sound.samples[0], qint16(16384));
        QCOMPARE(sound.samples[1], qint16(-16384));
        return;
    }
    // Left and right samples alternate in one array, two for each frame, whatever number of
    // channels the file had.
    QCOMPARE(sound.samples.size(), std::size_t(frames * 2));
    QCOMPARE(sound.samples[0], qint16(firstLeft));
    QCOMPARE(sound.samples[1], qint16(firstRight));
}

// The text has no line end but the expected bytes close with 0d0a, so gbkLine() adds CR LF itself,
// even to an empty text. Each Chinese character of GBK takes two bytes: 纪念奖 is bccd c4ee bdb1.
void TestPlatform::gbkLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");  // hex
    QTest::newRow("heading line") << QStringLiteral("[1]纪念奖") << QByteArray("5b315dbccdc4eebdb10d0a");
    QTest::newRow("number line") << QStringLiteral("6481") << QByteArray("363438310d0a");
    QTest::newRow("closing line") << QStringLiteral("[60]完") << QByteArray("5b36305dcdea0d0a");
    QTest::newRow("first prize") << QStringLiteral("[59]一等奖") << QByteArray("5b35395dd2bbb5c8bdb10d0a");
    QTest::newRow("empty line") << QString() << QByteArray("0d0a");
    QTest::newRow("full-width marks") << QStringLiteral("！，？") << QByteArray("a3a1a3aca3bf0d0a");
    QTest::newRow("a name, as GBK") << QStringLiteral("赵钱孙李") << QByteArray("d5d4c7aecbefc0ee0d0a");
    // Beyond GBK, GB18030's four-byte sequences: the save holds the name instead of failing.
    QTest::newRow("not in GBK: Hangul") << QStringLiteral("한") << QByteArray("833684330d0a");
    // In a QString this one character is a surrogate pair. It must come out as a single four-byte
    // sequence, not as two halves.
    QTest::newRow("not in GBK: beyond the BMP") << QStringLiteral("𠀀") << QByteArray("953282360d0a");
}

void TestPlatform::gbkLines() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(platform::gbkLine(text).value_or("<none>").toHex(), bytes);
}

// An empty title means the program's name given to QtDialogs, as the rows for 36 and 64 expect. A
// bare literal here is stored as a QString; a column of another type needs its value spelled out.
void TestPlatform::messageBoxCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shownTitle");
    QTest::newRow("0: OK, no icon") << 0 << "已抽完" << int(QMessageBox::Ok) << int(QMessageBox::NoIcon)
                                    << "已抽完";
    QTest::newRow("36: Yes and No, question")
        << 36 << "" << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Question) << "抽奖程序";
    QTest::newRow("48: OK, warning") << 48 << "失败" << int(QMessageBox::Ok) << int(QMessageBox::Warning)
                                     << "失败";
    QTest::newRow("64: OK, information")
        << 64 << "" << int(QMessageBox::Ok) << int(QMessageBox::Information) << "抽奖程序";
}

void TestPlatform::messageBoxCodes() {
    QFETCH(int, code);
    QFETCH(QString, title);
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(QString, shownTitle);
    platform::QtDialogs dialogs(nullptr, QStringLiteral("抽奖程序"));
    // makeMessageBox() gives back the box without running it, so its properties can be read with
    // no key to press.
    const auto box = dialogs.makeMessageBox(
        QStringLiteral("清空后数据将无法恢复！\r\n真的清除所有的号码列表？"), MessageCode(code), title);
    QCOMPARE(int(box->standardButtons()), buttons);
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->windowTitle(), shownTitle);
    // The \r\n of the message has become a single \n.
    QCOMPARE(box->text(), QStringLiteral("清空后数据将无法恢复！\n真的清除所有的号码列表？"));
    // As plain text, a < or & in a message is shown as typed and not taken for markup.
    QCOMPARE(box->textFormat(), Qt::PlainText);
}

void TestPlatform::messageBoxesLookTheSameEverywhere() {
    // In the program's style: Qt's own picture for each kind of box, and buttons without icons, whatever the
    // system's theme would give.
    ui::ProgramStyle::install();
    platform::QtDialogs dialogs(nullptr, QStringLiteral("抽奖程序"));
    // Both kinds of question must show the same picture; they differ in their default button
    // alone.
    for (const auto& [code, picture] : std::initializer_list<std::pair<MessageCode, const char*>>{
             {MessageCode::YesNoQuestion, "question"},
             {MessageCode::YesNoQuestionNoDefault, "question"},
             {MessageCode::OkWarning, "warning"},
             {MessageCode::OkInformation, "information"}}) {
        const auto box = dialogs.makeMessageBox(QStringLiteral("？"), code, {});
        const QImage drawn =
            ui::readPng(QStringLiteral(":/art/dialog-%1-48.png").arg(QLatin1String(picture)));
        QVERIFY(!drawn.isNull());
        // Both sides are converted to one pixel format, since QImage counts images of different
        // formats as unequal even when they look the same.
        QCOMPARE(box->iconPixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        for (const QAbstractButton* button : box->buttons()) QVERIFY(button->icon().isNull());
    }
#ifdef Q_OS_LINUX
    // And without loading an image plugin to ask whether it reads PNG: each is a library to load,
    // milliseconds before the first box can show.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // The kernel lists here the files mapped into the process, libraries among them. It covers the
    // whole process, so a plugin still loaded from an earlier test is found too.
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image plugin was loaded");
#endif
}

// Key and modifiers share one int: Alt+Y is 0x08000000 | 0x59. Code 292 is 36 + 256, the same
// question but with No as its default button.
void TestPlatform::realMessageBoxAnswers_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("key");  // with its modifiers
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes by its access key") << 36 << (Qt::ALT | Qt::Key_Y).toCombined() << int(Answer::Yes);
    QTest::newRow("No by its access key") << 36 << (Qt::ALT | Qt::Key_N).toCombined() << int(Answer::No);
    // Closing a question without choosing must count as the answer that changes nothing.
    QTest::newRow("Escape on a question is No") << 36 << int(Qt::Key_Escape) << int(Answer::No);
    QTest::newRow("OK by Enter") << 64 << int(Qt::Key_Return) << int(Answer::Ok);
    // A question whose Yes loses something (clearing, leaving): the draw's keys answer No.
    QTest::newRow("No-default question: Enter is No") << 292 << int(Qt::Key_Return) << int(Answer::No);
    // Space presses the button that has the focus, so No must hold the focus as well as be the
    // default.
    QTest::newRow("No-default question: Space is No") << 292 << int(Qt::Key_Space) << int(Answer::No);
    // The letter works without Alt on this question, so Yes still takes one key press though Enter
    // no longer gives it.
    QTest::newRow("No-default question: Y is Yes") << 292 << int(Qt::Key_Y) << int(Answer::Yes);
    QTest::newRow("No-default question: Alt+Y is Yes")
        << 292 << (Qt::ALT | Qt::Key_Y).toCombined() << int(Answer::Yes);
    QTest::newRow("Yes-default question: Enter is Yes") << 36 << int(Qt::Key_Return) << int(Answer::Yes);
}

void TestPlatform::realMessageBoxAnswers() {
    QFETCH(int, code);
    QFETCH(int, key);
    QFETCH(int, answer);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    platform::QtDialogs dialogs(&window, QStringLiteral("抽奖程序"));
    // This must be set up before messageBox() is called, because that call does not return until
    // the box is closed. The key goes to the widget with the focus, as a user's key press would.
    modal::onNext([key](QWidget* box) {
        // The mask splits the combined value again: 0x08000059 gives the key 0x59 and the modifier
        // Alt.
        QTest::keyClick(box->focusWidget(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    });
    const Answer got = dialogs.messageBox(QStringLiteral("你的数据已经保存了吗？"), MessageCode(code));
    // Checked before the answer, so that a box the key did not close is reported as that and not
    // as a wrong answer.
    QVERIFY(!modal::timedOut());
    QCOMPARE(int(got), answer);
}

void TestPlatform::dialogsInFullScreen() {
    // Windowed, the boxes are Qt's own; in full screen, drawn at the layout's scale and without a frame.
    QWidget window;
    qreal scale = 1;
    // The scale is handed over as a function and asked for when a box is made: the same QtDialogs
    // gives a box with a frame at 1 and one without at 2. The lambda refers to the local variable,
    // which therefore has to outlive dialogs.
    platform::QtDialogs dialogs(&window, QStringLiteral("抽奖程序"), [&scale] { return scale; });
    const auto windowed = dialogs.makeMessageBox(QStringLiteral("你的数据已经保存了吗？"),
                                                 platform::MessageCode::YesNoQuestion, {});
    scale = 2;
    const auto full = dialogs.makeMessageBox(QStringLiteral("你的数据已经保存了吗？"),
                                             platform::MessageCode::YesNoQuestion, {});
    QVERIFY(!(windowed->windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(full->windowFlags() & Qt::FramelessWindowHint);
    // A font set in points has a pixelSize() of -1, so the size really used is asked of QFontInfo.
    const int twice = 2 * QFontInfo(windowed->font()).pixelSize();  // a point size rounds to pixels: one off
    QVERIFY2(std::abs(QFontInfo(full->font()).pixelSize() - twice) <= 1,
             qPrintable(QString::number(QFontInfo(full->font()).pixelSize())));
    platform::FileDialogSettings settings;
    settings.type = platform::FileDialogType::Save;
    // File dialogs follow the same rule as message boxes in full screen.
    QVERIFY(dialogs.makeFileDialog(settings)->windowFlags() & Qt::FramelessWindowHint);
}

void TestPlatform::fileDialogSettings() {
    platform::FileDialogSettings settings;
    settings.type = platform::FileDialogType::Save;
    settings.title = QStringLiteral("保存号码");
    settings.fileName = QStringLiteral("抽奖名单");
    settings.filter = QStringLiteral("*.txt");
    // An index into the filters, so 0 selects the first, here the only one.
    settings.initialFilter = 0;
    settings.initialDirectory = QDir::tempPath();
    platform::QtDialogs dialogs(nullptr, QStringLiteral("抽奖程序"));
    const auto dialog = dialogs.makeFileDialog(settings);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("保存号码"));
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link.
    QCOMPARE(dialog->directory().canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.txt")});
    QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("*.txt"));
    // The dialog adds no ending of its own, so a name typed without .txt comes back without it.
    QCOMPARE(dialog->defaultSuffix(), QString());
    // selectedFiles() gives full paths, so only the last part is compared.
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("抽奖名单"));
    QVERIFY(dialog->windowModality() != Qt::NonModal);
#ifdef Q_OS_UNIX
    // The places people keep files are in its side bar: here those of a home of the test's own.
    QTemporaryDir home;
    // The folders are made before the dialog, so that they exist when it looks for them.
    for (const char* folder : {"Desktop", "Documents"})
        QVERIFY(QDir(home.path()).mkdir(QLatin1String(folder)));
    const QByteArray ownHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The dialog has to be made while HOME points to the test's directory. The old value is put
    // back before the checks, because a failing check returns at once and would leave the changed
    // HOME to the tests after it.
    const QList<QUrl> places = dialogs.makeFileDialog(settings)->sidebarUrls();
    qputenv("HOME", ownHome);
    for (const char* folder : {"Desktop", "Documents"})
        QVERIFY2(places.contains(QUrl::fromLocalFile(home.filePath(QLatin1String(folder)))), folder);
#endif
}

void TestPlatform::qtSpeaksChinese() {
    // Qt's own buttons are in Simplified Chinese, whatever the system's language, from the first box on.
    platform::QtDialogs dialogs(nullptr, QStringLiteral("抽奖程序"));
    const auto box = dialogs.makeMessageBox(QStringLiteral("？"), platform::MessageCode::YesNoQuestion, {});
    // The text may carry an access key beside the word, so the test looks for the word in it and
    // does not compare the whole.
    QVERIFY2(box->button(QMessageBox::Yes)->text().contains(QStringLiteral("是")),
             qPrintable(box->button(QMessageBox::Yes)->text()));
    QVERIFY(box->button(QMessageBox::No)->text().contains(QStringLiteral("否")));
}

// Written out instead of using QTEST_MAIN so that native dialogs can be turned off before a test
// opens one. The tests press keys in the boxes and read the file dialog's settings, which needs
// Qt's own widgets. The exit code is 0 only if no test failed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TestPlatform test;
    return QTest::qExec(&test, argc, argv);
}

void TestPlatform::zipArchives() {
    using platform::ZipArchive;
    // A line is 15 bytes in UTF-8, so this is 75000 bytes of much repeated text, and the archive
    // must be smaller than 7500.
    const QByteArray big = QByteArray("工号,姓名\r\n").repeated(5000);
    const QByteArray zip =
        ZipArchive::write({{QStringLiteral("mimetype"), "text/plain"}, {QStringLiteral("xl/表.xml"), big}});
    QVERIFY(zip.size() < big.size() / 10);  // compressed
    // Unzip, which is not this program, reads what it wrote.
    if (const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip")); !unzip.isEmpty()) {
        // This part runs only where unzip is installed, so its absence is not a failure. The
        // option -t unpacks in memory and checks the checksums without writing files.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("a.zip")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(zip) == zip.size());
        // Closed first, so that the bytes still buffered are on the disk when the other process
        // reads them.
        file.close();
        QProcess process;
        process.start(unzip, {QStringLiteral("-tq"), file.fileName()});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
    }
    const auto archive = ZipArchive::read(zip);
    QVERIFY(archive);
    // The second argument is the most bytes the entry may unpack to. A limit of exactly the
    // entry's size is still enough.
    QCOMPARE(std::get<QByteArray>(archive->entry(QStringLiteral("xl/表.xml"), big.size())), big);
    QCOMPARE(std::get<QByteArray>(archive->entry(QStringLiteral("mimetype"), 100)), QByteArray("text/plain"));
    // An entry is found by its full path: the file name without its folder is not a match.
    QCOMPARE(std::get<ZipArchive::Fault>(archive->entry(QStringLiteral("表.xml"), 100)),
             ZipArchive::Fault::Missing);

    // A changed byte of the packed data fails the checksum or the unpacking; a file cut short has no
    // directory.
    const qsizetype packed = zip.indexOf("xl/") + 20;
    // The last directory record belongs to the entry written last, xl/表.xml, and the checksum
    // stands 16 bytes into such a record.
    const qsizetype checksum = zip.lastIndexOf("PK\x01\x02") + 16;
    for (const qsizetype at : {packed, checksum}) {
        QByteArray spoilt = zip;
        // Flipping one bit makes sure that the byte really changes, whatever its value was.
        spoilt[at] = char(spoilt[at] ^ 1);
        // read() must still accept the spoilt archive: the damage comes to light only when the
        // entry is unpacked.
        QCOMPARE(std::get<ZipArchive::Fault>(
                     ZipArchive::read(spoilt)->entry(QStringLiteral("xl/表.xml"), big.size())),
                 ZipArchive::Fault::Damaged);
    }
    // The record that closes an archive is at least 22 bytes long, so losing 10 breaks it. The
    // next line offers its 4-byte signature with nothing behind it.
    QVERIFY(!ZipArchive::read(zip.left(zip.size() - 10)));
    QVERIFY(!ZipArchive::read(QByteArray("PK\x05\x06")));
    QVERIFY(!ZipArchive::read(QByteArray()));
}

void TestPlatform::zipArchivesUnpackNoMoreThanTheLimit() {
    using platform::ZipArchive;
    // Sizes in the archive's headers are not trusted: an entry that says it is small is unpacked only as
    // far as the limit, whatever it says.
    QByteArray zip = ZipArchive::write({{QStringLiteral("a"), QByteArray(1 << 20, 'x')}});
    for (const QByteArray& header : {QByteArray("PK\x03\x04"), QByteArray("PK\x01\x02")}) {
        // The unpacked size stands 22 bytes into the local header and 24 into the directory
        // record. The last byte of the signature, 04 or 02, tells which of the two is being
        // changed.
        const qsizetype at = zip.indexOf(header) + (header.endsWith('\x04') ? 22 : 24);
        // Four bytes replace four, so the offsets stored in the archive stay right. The number is
        // 16 with the low byte first.
        zip.replace(at, 4, QByteArray("\x10\0\0\0", 4));  // 16 bytes, it says
    }
    const auto archive = ZipArchive::read(zip);
    QVERIFY(archive);
    // The entry claims 16 bytes, well under the limit of 1000, but holds 1048576. The refusal must
    // come from the bytes unpacked.
    QCOMPARE(std::get<ZipArchive::Fault>(archive->entry(QStringLiteral("a"), 1000)),
             ZipArchive::Fault::TooLarge);
    // With a limit equal to the true size the whole entry comes back, so the false 16 neither cuts
    // it short nor causes a fault.
    QCOMPARE(std::get<QByteArray>(archive->entry(QStringLiteral("a"), 1 << 20)).size(), 1 << 20);
}

#include "tst_platform.moc"
