// The event editor: the event file it writes keeps what the organiser wrote, and reads back to the event the
// editor shows.

#include "draw/eventfile.h"
#include "editor/eventdocument.h"

#include <QTemporaryDir>
#include <QTest>

using editor::EventDocument;

class TestEditor : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("a new key after the last top-level one")
            << file << QByteArray("title=新春抽奖")
            << QByteArray(file).replace("mystery = 3\n", "mystery = 3\ntitle = \"新春抽奖\"\n");
        QTest::newRow("a key removed with its line")
            << file << QByteArray("-organisation")
            << QByteArray(file).replace("organisation = \"明湖中学\"   # 横幅\n", "");
        QTest::newRow("prizes reordered, each with its comments and other keys")
            << file << QByteArray("swap")
            << QByteArray(
                   "# 年会\norganisation = \"明湖中学\"   # 横幅\nparticipants = [\n  \"0012\",  # 第一位\n"
                   "  \"0345\",\n]\nmystery = 3\n\n[[prizes]]\nname = \"一等奖\"\ncount = 1\n\n[[prizes]]\n"
                   "# 纪念品\nname = \"纪念奖\"\ncount = 10\nper_stop = 5\nnote = \"x\"\n\n");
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
            std::swap(prizes[0], prizes[1]);
            document.setPrizes(prizes);
        } else if (after.startsWith('-')) {
            document.remove(after.mid(1));
        } else {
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
        document.set("organisation", editor::tomlString(QStringLiteral("北京华信科技集团股份有限公司总部")));
        document.set("title", editor::tomlString(QStringLiteral("2027 新春年会")));
        document.set("participants", editor::tomlString(QStringLiteral("staff.csv")));
        document.set("show", editor::tomlStrings({QStringLiteral("部门")}));
        document.set("number_width", "4");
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
        QCOMPARE(event.participants.number(0).toString(), QStringLiteral("0001"));
        QCOMPARE(event.shownColumns, QStringList{QStringLiteral("部门")});
        // Read again by the editor, it is what it wrote.
        QCOMPARE(EventDocument(document.text()).prizes(),
                 (QList<EventDocument::Prize>{{QStringLiteral("纪念奖"), 10, 5, QStringLiteral("#00E080"), 0},
                                              {QStringLiteral("一等奖"), 1, 1, {}, 1}}));
    }
};

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
