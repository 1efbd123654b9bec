// The event editor: the event file it writes keeps what the organiser wrote, and reads back to the event the
// editor shows.

#include "draw/eventfile.h"
#include "editor/eventdocument.h"
#include "files.h"
#include "scripteddialogs.h"
#include "ui/eventeditor.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>

#include <QTemporaryDir>
#include <QTest>

using editor::EventDocument;

// Checks the event editor at two levels: EventDocument, which edits the text of a TOML event file
// in place, and the EventEditor window built over it, driven by clicks and typed text. The
// document tests set, remove or reorder entries and compare the whole text, so a lost comment or a
// moved line fails them. The window tests work on real files in a temporary folder, with
// ScriptedDialogs standing in for the user's answers. Where a finished event matters, the text
// goes back through the draw's own reader, so that editor and draw must agree.
class TestEditor : public QObject {
    Q_OBJECT
private slots:
    // The "after" column is a small command rather than a text: "key=value" sets a string, "-key"
    // removes a key and "swap" exchanges the two prizes. "expected" is the whole file after that
    // command.
    void editsKeepWhatTheOrganiserWrote_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray file =
            "# 年会\n"
            "organisation = \"明湖中学\"   # 横幅\n"
            "participants = [\n  \"0012\",  # 第一位\n  \"0345\",\n]\n"
            "mystery = 3\n"
            "\n"
            "[[prizes]]\n# 纪念品\nname = \"纪念奖\"\ncount = 10\nper_stop = 5\nnote = \"x\"\n"
            "\n"
            "[[prizes]]\nname = \"一等奖\"\ncount = 1\n";
        QTest::newRow("a value changed in its place, with its comment")
            << file << QByteArray("organisation=明湖实验中学")
            << QByteArray(file).replace("\"明湖中学\"", "\"明湖实验中学\"");
        QTest::newRow("an array of several lines replaced")
            << file << QByteArray("participants=staff.csv")
            << QByteArray(file).replace("[\n  \"0012\",  # 第一位\n  \"0345\",\n]", "\"staff.csv\"");
        // The new line goes before the blank line and the first [[prizes]]. Put at the end of the
        // file, the key would belong to the last prize's table in TOML.
        QTest::newRow("a new key after the last top-level one")
            << file << QByteArray("title=新春抽奖")
            << QByteArray(file).replace("mystery = 3\n", "mystery = 3\ntitle = \"新春抽奖\"\n");
        // The comment behind the value goes with its line, while the one on the line above stays.
        QTest::newRow("a key removed with its line")
            << file << QByteArray("-organisation")
            << QByteArray(file).replace("organisation = \"明湖中学\"   # 横幅\n", "");
        // A table moves with the blank line that ends it. The first prize therefore leaves a blank
        // line at the end of the file, and a new one parts the two tables.
        QTest::newRow("prizes reordered, each with its comments and other keys")
            << file << QByteArray("swap")
            << QByteArray(
                   "# 年会\norganisation = \"明湖中学\"   # 横幅\nparticipants = [\n  \"0012\",  # 第一位\n"
                   "  \"0345\",\n]\nmystery = 3\n\n[[prizes]]\nname = \"一等奖\"\ncount = 1\n\n[[prizes]]\n"
                   "# 纪念品\nname = \"纪念奖\"\ncount = 10\nper_stop = 5\nnote = \"x\"\n\n");
        // The added line ends in \r\n like the one before it. The line break inside the value is
        // not an ending: it is written as the two characters \n, so the value stays on one line.
        QTest::newRow("a quote, a backslash and a line break written as TOML")
            << QByteArray("organisation = \"X\"\r\n") << QByteArray("title=他说\"好\"\\\n")
            << QByteArray("organisation = \"X\"\r\ntitle = \"他说\\\"好\\\"\\\\\\n\"\r\n");
    }

    void editsKeepWhatTheOrganiserWrote() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, expected);
        EventDocument document(before);
        if (after == "swap") {
            QList<EventDocument::Prize> prizes = document.prizes();
            QCOMPARE(prizes.size(), 2);
            // Whole Prize values are exchanged, including the last field, which prizes() fills
            // with the prize's place in the text. That place lets setPrizes take the right
            // comments and unknown keys along.
            std::swap(prizes[0], prizes[1]);
            document.setPrizes(prizes);
        } else if (after.startsWith('-')) {
            document.remove(after.mid(1));
        } else {
            // Only the first '=' parts key from value, so a value may hold others.
            const qsizetype equals = after.indexOf('=');
            document.set(after.left(equals), editor::tomlString(QString::fromUtf8(after.mid(equals + 1))));
        }
        QCOMPARE(QString::fromUtf8(document.text()), QString::fromUtf8(expected));
        // And what it reads as is what was set.
        if (!after.startsWith('-') && after != "swap") {
            const qsizetype equals = after.indexOf('=');
            QCOMPARE(document.string(after.left(equals)), QString::fromUtf8(after.mid(equals + 1)));
        }
    }

    void aNewEventReadsBackAsTheEditorMadeIt() {
        // From nothing, as the editor starts a new event: the file it writes passes the check and is the
        // event.
        EventDocument document;
        // set() takes the value as it will stand in the file, so a string has to pass through
        // tomlString first, while number_width below is given as a bare 4.
        document.set("organisation", editor::tomlString(QStringLiteral("北京华信科技集团股份有限公司总部")));
        document.set("title", editor::tomlString(QStringLiteral("2027 新春年会")));
        document.set("participants", editor::tomlString(QStringLiteral("staff.csv")));
        document.set("show", editor::tomlStrings({QStringLiteral("部门")}));
        document.set("number_width", "4");
        // These prizes have no table in the text yet, so their last field is left out. Read back
        // at the end of the test, the same prizes carry places 0 and 1.
        document.setPrizes({{QStringLiteral("纪念奖"), 10, 5, QStringLiteral("#00E080")},
                            {QStringLiteral("一等奖"), 1, 1, {}}});
        QTemporaryDir folder;
        QFile staff(folder.filePath(QStringLiteral("staff.csv")));
        QVERIFY(staff.open(QIODevice::WriteOnly));
        staff.write("工号,姓名,部门\n");
        for (int i = 1; i <= 20; ++i)
            staff.write(QByteArray::number(i) + ",员工" + QByteArray::number(i) + ",部" +
                        QByteArray::number(i % 3) + '\n');
        staff.close();
        // No file is written at this path. It tells the reader which folder the relative name
        // staff.csv belongs to.
        const auto read =
            draw::readEventText(document.text(), folder.filePath(QStringLiteral("年会.draw.toml")));
        const auto* fault = std::get_if<draw::EventFileError>(&read);
        QVERIFY2(!fault,
                 qPrintable(fault ? fault->message() + QLatin1Char('\n') + QString::fromUtf8(document.text())
                                  : QString()));
        const draw::Event& event = std::get<draw::Event>(read);
        QCOMPARE(event.organisation, QStringLiteral("北京华信科技集团股份有限公司总部"));
        QCOMPARE(event.prizes.size(), 2);
        QCOMPARE(event.prizes.at(0).perStop, 5);
        QCOMPARE(event.prizes.at(0).colour, QColor(0x00, 0xE0, 0x80));
        // The list holds a plain 1, and number_width = 4 pads it to 0001.
        QCOMPARE(event.participants.number(0).toString(), QStringLiteral("0001"));
        QCOMPARE(event.shownColumns, QStringList{QStringLiteral("部门")});
        // Read again by the editor, it is what it wrote.
        QCOMPARE(EventDocument(document.text()).prizes(),
                 (QList<EventDocument::Prize>{{QStringLiteral("纪念奖"), 10, 5, QStringLiteral("#00E080"), 0},
                                              {QStringLiteral("一等奖"), 1, 1, {}, 1}}));
    }

    void anEventMadeInTheWindowFromHrsSpreadsheet() {
        // The list as HR sends it, a title above its header and its staff numbers' zeros lost; chosen in the
        // dialog, fixed by the button the warning offers, with two prizes and the banner typed in.
        QTemporaryDir folder;
        const QString staff = folder.filePath(QStringLiteral("年会名单.xlsx"));
        // The list is copied out of the test's resources because the event file is made beside it,
        // in a folder that must be writable.
        QVERIFY(QFile::copy(QStringLiteral(":/data/hr/title-lost-zeros.xlsx"), staff));
        ScriptedDialogs dialogs;
        dialogs.files = {staff};
        ui::EventEditor window(&dialogs);
        window.show();
        // The unused pointer argument only tells the lambda which widget type to look for. A
        // missing name ends the run through qFatal, since QVERIFY returns without a value and
        // cannot stand in a function that returns one.
        const auto find = [&window]<typename T>(T*, const char16_t* name) {
            T* found = window.findChild<T*>(QString::fromUtf16(name));
            if (!found) qFatal("no %s", qPrintable(QString::fromUtf16(name)));
            return found;
        };
        find((QPushButton*)nullptr, u"选择名单")->click();
        QCOMPARE(window.eventPath(), folder.filePath(QStringLiteral("年会名单.draw.toml")));
        auto* rows = find((QTableWidget*)nullptr, u"名单预览");
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("11"));
        auto* fix = find((QPushButton*)nullptr, u"补足工号");
        // isVisibleTo asks whether the button would show when the window does, so the answer does
        // not hang on the window being on the screen yet.
        QVERIFY(fix->isVisibleTo(&window));
        fix->click();
        QTRY_COMPARE(rows->item(0, 0)->text(), QStringLiteral("0011"));  // as the draw will show it
        QVERIFY(!fix->isVisibleTo(&window));
        // The checks say what --check says: the organisation is missing.
        QTRY_VERIFY(
            find((QLabel*)nullptr, u"检查结果")->text().endsWith(QStringLiteral("缺少“organisation”")));
        find((QLineEdit*)nullptr, u"单位名称")->setText(QStringLiteral("明湖实验中学"));
        auto* prizes = find((QTableWidget*)nullptr, u"奖项表");
        QCOMPARE(prizes->rowCount(), 1);  // a new event's first prize, to rename
        // The columns are name, count and winners at a stop: the 5 typed into column 2 comes back
        // as perStop below.
        prizes->item(0, 0)->setText(QStringLiteral("纪念奖"));
        prizes->item(0, 1)->setText(QStringLiteral("10"));
        prizes->item(0, 2)->setText(QStringLiteral("5"));
        find((QPushButton*)nullptr, u"添加奖项")->click();
        prizes->item(1, 0)->setText(QStringLiteral("一等奖"));
        auto* shown = find((QListWidget*)nullptr, u"显示的列");
        // The list of columns may fill only after the event loop has run, so item 0 is touched
        // once it is there.
        QTRY_COMPARE(shown->count(), 1);
        shown->item(0)->setCheckState(Qt::Checked);
        // Start is clicked only when the checks have caught up with the last edit.
        QTRY_COMPARE(find((QLabel*)nullptr, u"检查结果")->text(), ui::EventEditor::kReady);

        // The spy has to exist before the click, as it records only what is emitted after it is
        // made.
        QSignalSpy start(&window, &ui::EventEditor::startRequested);
        find((QPushButton*)nullptr, u"开始抽奖")->click();
        QCOMPARE(start.size(), 1);
        // The file it wrote is the event: read as the program reads it, the same as the window checked.
        const auto read = draw::loadEventFile(window.eventPath());
        const auto* fault = std::get_if<draw::EventFileError>(&read);
        QVERIFY2(!fault, qPrintable(fault ? fault->message() : QString()));
        const draw::Event& event = std::get<draw::Event>(read);
        QCOMPARE(event, std::get<draw::Event>(window.checked()));
        QCOMPARE(event.participants.number(0).toString(), QStringLiteral("0011"));
        QCOMPARE(event.prizes.size(), 2);
        QCOMPARE(event.prizes.at(0).perStop, 5);
        QCOMPARE(event.shownColumns, QStringList{QStringLiteral("部门")});
        QVERIFY(event.warnings.isEmpty());
        QCOMPARE(start.at(0).at(0).toString(), window.eventPath());
    }

    void anEditedFileKeepsWhatTheEditorDoesNotShow() {
        QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("staff.csv")), "0012,王芳\n0345,李强\n0678,张伟\n");
        const QByteArray original =
            "# 我们的年会\norganisation = \"明湖中学\"  # 横幅\nparticipants = \"staff.csv\"\n"
            "draw_button = \"开始\"\n\n[[prizes]]\n# 留给最后\nname = \"一等奖\"\ncount = 1\n";
        const QString path = folder.filePath(QStringLiteral("年会.draw.toml"));
        writeFile(path, original);
        ScriptedDialogs dialogs;
        ui::EventEditor window(&dialogs);
        QVERIFY(window.openEvent(path));
        // The title should land after draw_button, the last top-level key, and leave the key, the
        // comments and the prize as they were.
        window.findChild<QLineEdit*>(QStringLiteral("标题"))->setText(QStringLiteral("新春抽奖"));
        QVERIFY(window.save());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()),
                 QString::fromUtf8(QByteArray(original).replace(
                     "draw_button = \"开始\"\n", "draw_button = \"开始\"\ntitle = \"新春抽奖\"\n")));
        saved.close();  // Windows removes no file that is open
        // A file that cannot be written is said, and the settings stay in the window: here a folder has taken
        // its name, which no user can write over.
        QVERIFY(QFile::remove(path) && QDir().mkdir(path));
        window.findChild<QLineEdit*>(QStringLiteral("副标题"))->setText(QStringLiteral("教职工"));
        QVERIFY(!window.save());
        // The boxes are counted from the window's start, so exactly one also shows that opening
        // the file and the first save raised none.
        QCOMPARE(dialogs.boxes.size(), std::size_t(1));
        QVERIFY(dialogs.boxes.at(0).text.startsWith(QStringLiteral("没能保存活动文件")));
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("副标题"))->text(), QStringLiteral("教职工"));
    }

    void prizesMovedInTheWindowKeepTheirComments() {
        // Moved, then another field changed: each prize's table goes where its row goes, every time.
        QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("staff.csv")), "0012,王芳\n0345,李强\n0678,张伟\n");
        const QString path = folder.filePath(QStringLiteral("年会.draw.toml"));
        writeFile(path,
                  "organisation = \"X\"\nparticipants = \"staff.csv\"\n\n[[prizes]]\n# 先抽\nname = "
                  "\"纪念奖\"\ncount = 1\n\n"
                  "[[prizes]]\n# 最后\nname = \"一等奖\"\ncount = 1\n");
        ScriptedDialogs dialogs;
        ui::EventEditor window(&dialogs);
        QVERIFY(window.openEvent(path));
        auto* prizes = window.findChild<QTableWidget*>(QStringLiteral("奖项表"));
        // The move buttons act on the current row, so the second prize is selected before it is
        // moved up.
        prizes->setCurrentCell(1, 0);
        window.findChild<QPushButton*>(QStringLiteral("上移奖项"))->click();
        // This edit makes the document take the prizes once more. If the rows still named their
        // places from before the move, 1 and 0, the second pass would swap the tables back.
        window.findChild<QLineEdit*>(QStringLiteral("标题"))->setText(QStringLiteral("新春"));
        prizes->setCurrentCell(1, 0);
        window.findChild<QPushButton*>(QStringLiteral("下移奖项"))->click();  // a last row goes nowhere
        // Nothing has been saved, so the text comes from the window's document, not from the disk.
        // It ends in a blank line because the table now last brought its own along.
        QCOMPARE(QString::fromUtf8(window.document().text()),
                 QStringLiteral(
                     "organisation = \"X\"\nparticipants = \"staff.csv\"\ntitle = \"新春\"\n\n[[prizes]]\n"
                     "# 最后\nname = \"一等奖\"\ncount = 1\n\n[[prizes]]\n# 先抽\nname = \"纪念奖\"\ncount = "
                     "1\n\n"));
    }
};

// The window tests need the application object that QTEST_MAIN creates. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
