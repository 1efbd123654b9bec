#include "draw/eventfile.h"
#include "rigs.h"
#include "ui/stage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using ui::StageCard;
using ui::StageScene;

namespace {

const QList<QSize> kScreens{{1024, 768}, {1366, 768}, {1920, 1080}, {3840, 2160}};

// The longest that an event file lets through: the organisation, the title and the subtitle of 16, a prize's
// name of 6, and a department as HR writes it.
ui::StageLook longestLook() {
    ui::StageLook look;
    look.organisation = QStringLiteral("北京华信科技集团股份有限公司总部");
    look.title = QStringLiteral("2027 新春年会暨优秀员工表彰大会");
    look.subtitle = QStringLiteral("感恩同行　共创未来　携手共进再创辉煌");
    look.logo = QImage(400, 200, QImage::Format_ARGB32);
    look.logo.fill(Qt::white);
    look.longestNumber = 8;
    for (const char* prize : {"纪念奖", "优秀员工奖", "三等奖", "二等奖", "一等奖", "特等奖终极大"})
        look.prizes << QStringLiteral("%1　%2 名").arg(QString::fromUtf8(prize)).arg(100);
    return look;
}

StageCard card(int i, bool absent = false) {
    return {QStringLiteral("%1").arg(20240000 + i),
            i % 3 == 0 ? QStringLiteral("欧阳娜娜") : QStringLiteral("王伟"),
            QStringLiteral("北京分公司华北大区销售二部"), absent};
}

QList<StageCard> cards(int count) {
    QList<StageCard> list;
    for (int i = 0; i < count; ++i) list << card(i, i == 2);
    return list;
}

StageScene prizeScene(StageScene::Phase phase) {
    StageScene scene;
    scene.phase = phase;
    scene.prize = QStringLiteral("特等奖终极大");
    scene.prizeColour = QColor(0xFF, 0x00, 0x00);
    scene.prizeText = Qt::white;
    scene.left = 100;
    scene.number = QStringLiteral("20249999");
    return scene;
}

QString check(const ui::StageLayout& layout, QSize size) {
    const QRectF screen{QPointF(), QSizeF(size)};
    for (const ui::StageText& text : layout.texts) {
        const QRectF needed = QFontMetricsF(text.font).boundingRect(text.area, text.flags, text.text);
        if (!text.area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(needed))
            return QStringLiteral("%1 “%2” needs %3 x %4 where it has %5 x %6")
                .arg(text.role, text.text)
                .arg(needed.width())
                .arg(needed.height())
                .arg(text.area.width())
                .arg(text.area.height());
        if (!screen.contains(text.area)) return QStringLiteral("%1 leaves the screen").arg(text.role);
        for (const ui::StageText& other : layout.texts) {
            if (&other != &text && text.area.intersects(other.area.adjusted(0.5, 0.5, -0.5, -0.5)))
                return QStringLiteral("%1 and %2 overlap").arg(text.role, other.role);
        }
    }
    return {};
}

int pixelsOf(const ui::StageLayout& layout, const QString& role) {
    int least = std::numeric_limits<int>::max();
    for (const ui::StageText& text : layout.texts) {
        if (text.role == role) least = std::min(least, text.font.pixelSize());
    }
    return least;
}

// An event from a file with departments shown, its staff list beside it.
draw::Event eventFromFile(const QTemporaryDir& folder) {
    QByteArray staff = "工号,姓名,部门\n";
    for (int i = 1; i <= 30; ++i)
        staff += QByteArray::number(1000 + i) + ",员工" + QByteArray::number(i) + ",部门" +
                 QByteArray::number(i % 4) + '\n';
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
    };
    write("staff.csv", staff);
    write("年会.draw.toml",
          "organisation = \"明湖实验中学\"\ntitle = \"新春抽奖\"\nparticipants = \"staff.csv\"\n"
          "show = [\"部门\"]\n[[prizes]]\nname = \"三等奖\"\ncount = 4\nper_stop = 2\n"
          "[[prizes]]\nname = \"一等奖\"\ncount = 1\n");
    auto loaded = draw::loadEventFile(folder.filePath(QStringLiteral("年会.draw.toml")));
    if (!std::holds_alternative<draw::Event>(loaded)) qFatal("the test's event file is not read");
    return std::get<draw::Event>(std::move(loaded));
}

// The pixels of two pictures of a stage that differ as a text that is there and one that is not: a glyph
// drawn from Qt's cache or afresh can differ by a shade at its edges, which parallel tests make a matter of
// timing.
int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int apart = std::max({std::abs(qRed(left[x]) - qRed(right[x])),
                                        std::abs(qGreen(left[x]) - qGreen(right[x])),
                                        std::abs(qBlue(left[x]) - qBlue(right[x]))});
            count += apart > 96;
        }
    }
    // A few such pixels are a glyph's edge; a text left behind is hundreds.
    return count > 40 ? count : 0;
}

void pressDraw(ui::MainWindow& window) {
    QTest::keyClick(window.windowHandle(), Qt::Key_PageDown);
}

}  // namespace

class TestStage : public QObject {
    Q_OBJECT

private slots:
    void everyTextWholeOnEveryScreen_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<StageScene>("scene");
        for (const QSize& size : kScreens) {
            const QByteArray at = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            QTest::newRow(at + " waiting") << size << StageScene{};
            StageScene checkable;
            checkable.fingerprint = QString(64, u'f');
            checkable.commitment = QString(64, u'c');
            checkable.digits = QStringLiteral("31415926535897932384");
            QTest::newRow(at + " commitment") << size << checkable;
            StageScene rolling = prizeScene(StageScene::Phase::Rolling);
            rolling.earlier = cards(40);
            rolling.commitment = checkable.commitment;
            rolling.digits = checkable.digits;
            QTest::newRow(at + " rolling") << size << rolling;
            for (const int count : {1, 2, 5, 10, 20}) {
                StageScene revealed = prizeScene(StageScene::Phase::Revealed);
                revealed.cards = cards(count);
                revealed.earlier = cards(3);
                QTest::newRow(at + " revealed " + QByteArray::number(count)) << size << revealed;
            }
            StageScene absent = prizeScene(StageScene::Phase::Revealed);
            absent.cards = {card(3, true)};
            QTest::newRow(at + " absent") << size << absent;
            StageScene closing;
            closing.phase = StageScene::Phase::Closing;
            closing.receipt = QString(32, u'r');
            closing.digits = checkable.digits;
            for (const char* prize : {"纪念奖", "三等奖", "一等奖"})
                closing.results << ui::StagePrizeResult{QString::fromUtf8(prize), cards(37)};
            QTest::newRow(at + " closing") << size << closing;
            closing.page = 2;
            QTest::newRow(at + " closing, a later page") << size << closing;
        }
    }

    void everyTextWholeOnEveryScreen() {
        QFETCH(QSize, size);
        QFETCH(StageScene, scene);
        const ui::StageLayout layout = ui::layoutStage(size, longestLook(), scene);
        QCOMPARE(check(layout, size), QString());
        // Read from the back of the hall: a single winner's name a twelfth of the screen's height at least,
        // a stop of up to ten a twenty-fourth.
        const qsizetype stopped = scene.phase == StageScene::Phase::Revealed ? scene.cards.size() : 0;
        if (stopped == 1) QCOMPARE_GE(pixelsOf(layout, QStringLiteral("name")), size.height() / 12);
        if (stopped > 1 && stopped <= 10)
            QCOMPARE_GE(pixelsOf(layout, QStringLiteral("name")), size.height() / 24);
        if (stopped > 0) QCOMPARE(layout.cards.size(), stopped);
        // The banner's captions are all there, whole, however long.
        QCOMPARE_GE(pixelsOf(layout, QStringLiteral("title")), size.height() / 30);
        QCOMPARE_GE(pixelsOf(layout, QStringLiteral("organisation")), size.height() / 45);
        // The audience's digits are shown whole wherever they are shown.
        if (!scene.digits.isEmpty() && scene.phase != StageScene::Phase::Revealed) {
            const bool whole =
                std::any_of(layout.texts.cbegin(), layout.texts.cend(),
                            [&](const ui::StageText& text) { return text.text.contains(scene.digits); });
            QVERIFY(whole);
        }
    }

    void theClosingListHoldsEveryWinnerOnItsPages() {
        StageScene closing;
        closing.phase = StageScene::Phase::Closing;
        for (const char* prize : {"纪念奖", "三等奖", "一等奖"})
            closing.results << ui::StagePrizeResult{QString::fromUtf8(prize), cards(45)};
        const QSize size(1920, 1080);
        const int pages = ui::layoutStage(size, longestLook(), closing).pages;
        QCOMPARE_GT(pages, 1);
        QStringList shown;
        for (closing.page = 0; closing.page < pages; ++closing.page) {
            for (const ui::StageText& text : ui::layoutStage(size, longestLook(), closing).texts) {
                if (text.role == u"result") shown << text.text;
            }
        }
        QCOMPARE(shown.size(), 3 * 45);
    }

    void theWindowDrivesTheStageToTheEnd() {
        QTemporaryDir folder;
        const draw::Event event = eventFromFile(folder);
        QVERIFY(!WindowRig<>().window.stage());  // the built-in event has none
        WindowRig<> rig(7, event);
        rig.window.show();
        Stage* stage = rig.window.stage();
        QVERIFY(stage);
        rig.window.placeStage();
        const bool ownScreen = QGuiApplication::screens().size() > 1;
        QCOMPARE(rig.window.stageOnOwnScreen(), ownScreen);
        if (ownScreen) {
            // On the screen the window is not on, full.
            QVERIFY(stage->isWindow());
            QTRY_VERIFY(stage->isVisible());
            QVERIFY(stage->screen() != rig.window.screen());
            QTRY_COMPARE(stage->geometry(), stage->screen()->geometry());
        } else {
            // Over the window in full screen, and gone with it.
            QVERIFY(!stage->isVisible());
            rig.window.toggleFullScreen();
            QTRY_VERIFY(stage->isVisible());
            QCOMPARE(stage->geometry(), rig.window.rect());
        }
        QCOMPARE(stage->scene().phase, StageScene::Phase::Waiting);

        pressDraw(rig.window);
        QCOMPARE(stage->scene().phase, StageScene::Phase::Rolling);
        QCOMPARE(stage->scene().prize, QStringLiteral("三等奖"));
        QCOMPARE(stage->scene().left, 4);
        pressDraw(rig.window);
        // The stop's two winners on the stage as recorded, with their departments.
        const QList<draw::Stop> first = rig.window.draw().voidable();
        QCOMPARE(stage->scene().phase, StageScene::Phase::Revealed);
        QCOMPARE(stage->scene().cards.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const StageCard& shown = stage->scene().cards.at(i);
            QCOMPARE(shown.number, first.at(i).number);
            QCOMPARE(shown.name, event.nameOf(shown.number));
            QCOMPARE(shown.details, QStringLiteral("部门%1").arg(shown.number.toInt() % 4));
        }
        QCOMPARE(stage->scene().left, 2);
        QVERIFY(stage->isRevealing());
        QTRY_VERIFY(!stage->isRevealing());

        // An absent winner stays, marked, and the prize has one more to draw.
        rig.dialogs.choices = {0};
        rig.dialogs.answers = {platform::Answer::Yes};
        rig.click(u"未到场重抽");
        QVERIFY(stage->scene().cards.at(0).absent);
        QVERIFY(!stage->scene().cards.at(1).absent);
        QCOMPARE(stage->scene().left, 3);

        pressDraw(rig.window);
        pressDraw(rig.window);  // the redraw
        QCOMPARE(stage->scene().earlier.size(), 1);
        pressDraw(rig.window);
        pressDraw(rig.window);  // the last two of 三等奖
        pressDraw(rig.window);
        pressDraw(rig.window);  // 一等奖
        QCOMPARE(stage->scene().prize, QStringLiteral("一等奖"));
        QCOMPARE(stage->scene().phase, StageScene::Phase::Revealed);
        const QString grand = stage->scene().cards.at(0).number;
        QCOMPARE(grand, rig.window.draw().lastWinner()->number);
        QCOMPARE(rig.window.draw().phase(), draw::Draw::Phase::Stopped);  // the winner stays until moved on

        // The next key ends the event: the closing list, and nothing rolls, however often it is pressed.
        pressDraw(rig.window);
        QCOMPARE(rig.window.draw().phase(), draw::Draw::Phase::Ended);
        QCOMPARE(stage->scene().phase, StageScene::Phase::Closing);
        QCOMPARE(stage->scene().results.size(), 2);
        QCOMPARE(stage->scene().results.at(0).winners.size(), 4);  // the absent one not among them
        QCOMPARE(stage->scene().results.at(1).winners.at(0).number, grand);
        const qsizetype rows = rig.window.winnerList().entries().size();
        for (int i = 0; i < 5; ++i) {
            pressDraw(rig.window);
            QCOMPARE(stage->scene().phase, StageScene::Phase::Closing);
        }
        QCOMPARE(rig.window.winnerList().entries().size(), rows);
        if (!ownScreen) {
            rig.window.toggleFullScreen();
            QTRY_VERIFY(!stage->isVisible());
        }
    }

    void theStagePaintsItsScene() {
        // What is laid out is what is painted: the revealed number's gold where the number stands, and the
        // background elsewhere; black when the window is.
        Stage stage(longestLook());
        stage.resize(1366, 768);
        StageScene scene = prizeScene(StageScene::Phase::Revealed);
        scene.cards = {card(1)};
        stage.setScene(scene);
        const QImage picture = stage.grabStage();
        const auto goldIn = [&picture](const QRect& area) {
            int gold = 0;
            for (int y = area.top(); y <= area.bottom(); y += 2)
                for (int x = area.left(); x <= area.right(); x += 2) {
                    const QColor c = picture.pixelColor(x, y);
                    gold += c.red() > 200 && c.green() > 170 && c.blue() < 140;
                }
            return gold;
        };
        const ui::StageLayout& layout = stage.stageLayout();
        const auto number = std::find_if(layout.texts.cbegin(), layout.texts.cend(),
                                         [](const ui::StageText& text) { return text.role == u"number"; });
        QVERIFY(number != layout.texts.cend());
        const QRect numberArea = number->area.toAlignedRect();  // the layout is replaced with the next scene
        QCOMPARE_GT(goldIn(numberArea), 500);
        // Painted again only where a scene changes, the stage shows what it would show painted afresh.
        StageScene grid = prizeScene(StageScene::Phase::Revealed);
        grid.cards = cards(10);
        grid.earlier = cards(4);
        stage.setScene(grid);
        stage.setScene(prizeScene(StageScene::Phase::Rolling));
        stage.setScene(scene);
        // Painted after it, in the same state of Qt's caches of glyphs, which can draw a text a shade apart.
        Stage fresh(longestLook());
        fresh.resize(stage.size());
        fresh.setScene(scene);
        QCOMPARE(differing(stage.grabStage(), fresh.grabStage()), 0);
        scene.left = 99;  // one line of the stage, and nothing else
        stage.setScene(scene);
        Stage afresh(longestLook());
        afresh.resize(stage.size());
        afresh.setScene(scene);
        QCOMPARE(differing(stage.grabStage(), afresh.grabStage()), 0);
        // The end: the prize bar's colour changes where its text does not reach.
        StageScene closing = scene;
        closing.phase = StageScene::Phase::Closing;
        closing.cards.clear();
        closing.results = {{QStringLiteral("纪念奖"), cards(3)}};
        stage.setScene(closing);
        Stage ended(longestLook());
        ended.resize(stage.size());
        ended.setScene(closing);
        QCOMPARE(differing(stage.grabStage(), ended.grabStage()), 0);
        stage.setBlack(true);
        const QImage black = stage.grabStage();
        QCOMPARE(black.pixelColor(numberArea.center()), QColor(Qt::black));
    }
};

QTEST_MAIN(TestStage)
#include "tst_stage.moc"
