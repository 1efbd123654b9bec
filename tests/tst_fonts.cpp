// The program's own fonts: every character the window shows is in them, the rest is drawn by the system's.

#include "draw/event.h"
#include "events.h"
#include "fixedseedrandom.h"
#include "platform/diskfilesystem.h"
#include "platform/fontconfiguration.h"
#include "scripteddialogs.h"
#include "ui/fonts.h"
#include "ui/mainwindow.h"

#include <fontconfig/fontconfig.h>
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <cstdio>

namespace {

// What a control shows, and the font it shows it in.
QStringList shownTexts(QWidget& control) {
    if (auto* label = qobject_cast<QLabel*>(&control)) return {label->text()};
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) return {button->text().remove(u'&')};
    if (auto* box = qobject_cast<QGroupBox*>(&control)) return {box->title()};
    if (auto* tabs = qobject_cast<QTabBar*>(&control)) {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        return texts;
    }
    if (auto* list = qobject_cast<QListView*>(&control)) {
        QStringList texts;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            texts << list->model()->index(row, 0).data().toString();
        return texts;
    }
    return {};
}

// The characters of text that the font's first family, alone, lacks.
QString lacking(const QFont& font, const QString& text) {
    QFont alone = font;
    alone.setFamilies({font.families().value(0)});
    alone.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(alone);
    QString missing;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isSpace(c) && !metrics.inFontUcs4(c)) missing += QString::fromUcs4(&c, 1);
    }
    return missing;
}

}  // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionInTheProgramsFaces();
    void facesAreTheProgramsOwn_data();
    void facesAreTheProgramsOwn();
    void oneEngineDrawsEveryScriptOfALine_data();
    void oneEngineDrawsEveryScriptOfALine();
    void otherTextFallsBackToTheSystem_data();
    void otherTextFallsBackToTheSystem();
    void ownConfigurationDrawsTheSame();
    void usersOwnConfigurationStands();
};

void TestFonts::everyCaptionInTheProgramsFaces() {
    // The whole built-in event, looking at every control after every click: captions change as it goes.
    ScriptedDialogs dialogs;
    platform::DiskFileSystem files;
    FixedSeedRandom random{11};
    ui::MainWindow window{{&dialogs, &files, &random}};
    window.show();
    auto* drawButton = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    QMap<QString, QString> missing;  // control: the characters its face lacks
    int looked = 0;
    const auto look = [&] {
        for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            for (const QString& text : shownTexts(*control)) {
                for (const QChar c : lacking(control->font(), text)) {
                    QString& seen = missing[control->objectName()];
                    if (!seen.contains(c)) seen += c;
                }
                ++looked;
            }
        }
    };
    look();
    while (drawButton->isEnabled()) {
        drawButton->click();
        window.tick();
        look();
        drawButton->click();
        look();
    }
    QVERIFY(looked > 1000);
    QVERIFY2(missing.isEmpty(),
             qPrintable(
                 QStringLiteral("add these to art/fonts/characters.txt and run art/fonts/make-subsets.py: ") +
                 QStringList(missing.keys()).join(u' ') + u' ' + QStringList(missing.values()).join(u' ')));
}

void TestFonts::facesAreTheProgramsOwn_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("file");
    QTest::newRow("sans") << ui::kSansFamily << false << "PrizeDrawSans-Regular";
    QTest::newRow("sans bold") << ui::kSansFamily << true << "PrizeDrawSans-Bold";
    QTest::newRow("serif") << ui::kSerifFamily << false << "PrizeDrawSerif-Regular";
    QTest::newRow("serif bold") << ui::kSerifFamily << true << "PrizeDrawSerif-Bold";
}

void TestFonts::facesAreTheProgramsOwn() {
    // Each face is there under the program's name, in its real weight (not emboldened by Qt), and carries
    // the original's copyright and licence.
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(QString, file);
    ui::installFonts();
    QVERIFY(
        QFontDatabase::styles(family).contains(bold ? QStringLiteral("Bold") : QStringLiteral("Regular")));
    QFont font(family);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoFontMerging);
    QCOMPARE(QFontInfo(font).family(), family);
    QCOMPARE(QFontInfo(font).styleName(), bold ? QStringLiteral("Bold") : QStringLiteral("Regular"));

    QFile data(QStringLiteral(":/fonts/%1.otf").arg(file));
    QVERIFY(data.open(QIODevice::ReadOnly));
    const QByteArray bytes = data.readAll();
    const auto utf16 = [](const char* text) {
        QByteArray big;
        for (const char* c = text; *c; ++c) big.append('\0').append(*c);
        return big;
    };
    QVERIFY(bytes.contains(utf16("Adobe (http://www.adobe.com/)")));
    QVERIFY(bytes.contains(utf16("licensed under the SIL Open Font License, Version 1.1")));
    QVERIFY(!bytes.contains(utf16("Noto Sans CJK SC")) && !bytes.contains(utf16("Noto Serif CJK SC")));
}

void TestFonts::oneEngineDrawsEveryScriptOfALine_data() {
    facesAreTheProgramsOwn_data();
}

void TestFonts::oneEngineDrawsEveryScriptOfALine() {
    // A caption of Latin, digits and Chinese is drawn by one font engine of the program's face, not by one
    // for each script: Qt shares an engine among scripts only for a face it counts as covering Latin, and
    // each engine more is matched, set up and filled with glyphs at start-up.
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFont font = ui::fontFor(family == ui::kSansFamily ? QStringLiteral("微软雅黑") : QStringLiteral("宋体"));
    font.setPixelSize(31);  // a size nothing else in this test has used
    font.setBold(bold);
    QTextLayout layout(QStringLiteral("S.保存记录 版本：1.0"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun& run : runs) {
        QCOMPARE(run.rawFont().familyName(), family);
        QVERIFY2(run.rawFont() == runs.first().rawFont(), "a second font engine for the same face");
    }
}

void TestFonts::otherTextFallsBackToTheSystem_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("system");
    QTest::newRow("a name in the list") << "微软雅黑"
                                        << "龚婧"
                                        << "Noto Sans CJK SC";
    QTest::newRow("a Korean name") << "微软雅黑"
                                   << "이준호"
                                   << "Noto Sans CJK SC";
    QTest::newRow("a prize's name") << "迷你简中倩"
                                    << "特别奖"
                                    << "Noto Serif CJK SC";
}

void TestFonts::otherTextFallsBackToTheSystem() {
    // An event file's texts may hold characters the window itself never shows: the system's Noto CJK of the
    // same kind draws them, in the control's own size and weight, and the program's face the rest.
    QFETCH(QString, face);
    QFETCH(QString, text);
    QFETCH(QString, system);
    QVERIFY2(QFontDatabase::hasFamily(system), "fonts-noto-cjk is not installed");
    QFont font = ui::fontFor(face);
    font.setPixelSize(24);
    font.setBold(true);
    QVERIFY(!lacking(font, text).isEmpty());  // not all in the program's face

    QTextLayout layout(text + QStringLiteral("奖"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList drawnBy;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        QVERIFY(!run.glyphIndexes().contains(0));  // no empty box
        QCOMPARE(run.rawFont().pixelSize(), 24);
        QCOMPARE(run.rawFont().weight(), int(QFont::Bold));
        drawnBy << run.rawFont().familyName();
    }
    drawnBy.removeDuplicates();
    drawnBy.sort();
    QStringList expected{system, font.family()};
    expected.sort();
    QCOMPARE(drawnBy, expected);
}

void TestFonts::ownConfigurationDrawsTheSame() {
    // The program's own font configuration reads no files, and the window is drawn exactly as with the
    // system's: the program's faces, the fallback for names, hinting and antialiasing alike.
    QTemporaryDir dir;
    QImage drawn[2];
    for (const bool own : {false, true}) {
        const QString file = dir.filePath(own ? QStringLiteral("own.png") : QStringLiteral("system.png"));
        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--draw-window"), file, own ? QStringLiteral("own") : QStringLiteral("system")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray said = child.readAllStandardOutput().trimmed();
        if (own)
            QCOMPARE(said, QByteArray("configuration files read: 0"));
        else
            QVERIFY2(said != "configuration files read: 0", said.constData());
        drawn[own] = QImage(file);
        QCOMPARE(drawn[own].size(), QSize(1024, 800));
    }
    int differ = 0;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 1024; ++x) differ += drawn[0].pixel(x, y) != drawn[1].pixel(x, y);
    }
    QCOMPARE(differ, 0);
}

void TestFonts::usersOwnConfigurationStands() {
    // A user who points fontconfig at a configuration of their own keeps it.
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral("/etc/fonts/fonts.conf"));
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--draw-window"), dir.filePath(QStringLiteral("own.png")), QStringLiteral("own")});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 3);  // the program's configuration not taken
}

namespace {

// The child: the window drawn after a few stops, saved to a file, with the system's font configuration or the
// program's own. It says how many configuration files fontconfig has read.
int drawWindow(int argc, char** argv, const QString& file, bool own) {
    if (own && !platform::useOwnFontConfiguration()) return 3;  // it stood aside
    QApplication app(argc, argv);
    draw::Event event = draw::Event::builtIn();
    // Names the window's own faces lack, drawn by the system's.
    QHash<QString, QString> names;
    for (const QString& number : numbersOf(event.participants))
        names.insert(number, QStringLiteral("龚婧 Zoë 이준호"));
    event = withNames(event, names);
    ScriptedDialogs dialogs;
    platform::DiskFileSystem files;
    FixedSeedRandom random{3};
    ui::MainWindow window{{&dialogs, &files, &random}, event};
    window.show();
    auto* drawButton = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    for (int i = 0; i < 6; ++i) {
        drawButton->click();
        window.tick();
        drawButton->click();
    }
    if (!window.grab().save(file)) return 4;
    int read = 0;
    FcStrList* configFiles = FcConfigGetConfigFiles(nullptr);
    while (FcStrListNext(configFiles)) ++read;
    FcStrListDone(configFiles);
    std::printf("configuration files read: %d\n", read);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && qstrcmp(argv[1], "--draw-window") == 0)
        return drawWindow(argc, argv, QString::fromLocal8Bit(argv[2]),
                          argc >= 4 && qstrcmp(argv[3], "own") == 0);
    QApplication app(argc, argv);
    TestFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts.moc"
