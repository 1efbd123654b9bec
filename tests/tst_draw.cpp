// The draw: a whole event by real clicks, the prize tiers, the edge cases, and the fairness of the picks.

#include "draw/draw.h"
#include "draw/drawtables.h"
#include "fixedseedrandom.h"
#include "platform/filesystem.h"
#include "scripteddialogs.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <random>
#include <set>

using platform::Answer;

namespace {

// Saves into memory: what the last save wrote, line by line.
class MemoryFileSystem final : public platform::FileSystem {
public:
    QString currentDirectory() const override { return QStringLiteral("/memory"); }
    std::unique_ptr<platform::LineFile> openForRewriting(const QString& fileName) override {
        class Lines final : public platform::LineFile {
        public:
            explicit Lines(MemoryFileSystem& fs) : m_fs(fs) {}
            bool writeLine(const QString& line) override {
                m_lines << line;
                return true;
            }
            bool close() override {
                m_fs.saved = m_lines;
                ++m_fs.saves;
                return true;
            }

        private:
            MemoryFileSystem& m_fs;
            QStringList m_lines;
        };
        lastName = fileName;
        return std::make_unique<Lines>(*this);
    }

    QStringList saved;
    QString lastName;
    int saves = 0;
};

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

struct Rig {
    ScriptedDialogs dialogs;
    MemoryFileSystem files;
    FixedSeedRandom random;
    ui::MainWindow window{{&dialogs, &files, &random}};
    QPushButton* drawButton = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    QLabel* number = window.findChild<QLabel*>(QStringLiteral("标签1"));
    QLabel* prize = window.findChild<QLabel*>(QStringLiteral("奖"));
    QTimer* timer = window.findChild<QTimer*>(QStringLiteral("时钟1"));

    explicit Rig(std::uint64_t seed = 11) : random(seed) {}

    const draw::DrawState& state() { return window.draw().state(); }
    QStringList list() { return window.winnerList().stringList(); }
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) window.draw().tick();
    }
    // One whole draw: start, a few ticks, stop.
    void drawOnce(int ticks = 2) {
        drawButton->click();
        tick(ticks);
        drawButton->click();
    }
    void click(const char16_t* name) { window.findChild<QPushButton*>(QString::fromUtf16(name))->click(); }
};

const std::set<int> kTable(draw::kNumberTable.begin(), draw::kNumberTable.end());

QString prizeAt(int position) {
    if (position <= 20) return QStringLiteral("纪念奖");
    if (position <= 40) return QStringLiteral("四等奖");
    if (position <= 52) return QStringLiteral("三等奖");
    if (position <= 58) return QStringLiteral("二等奖");
    return position == 59 ? QStringLiteral("一等奖") : QStringLiteral("完");
}

// Pearson's statistic of observed counts against equal expectation.
double chiSquare(const std::vector<long>& counts, double expected) {
    double sum = 0;
    for (long count : counts) sum += (count - expected) * (count - expected) / expected;
    return sum;
}

// The tick's pick as the program makes it: a re-seed, then one integer from 1 to the pool's size.
int pick(FixedSeedRandom& random, int size) {
    random.reseed();
    return random.between(1, size);
}

}  // namespace

class TestDraw : public QObject {
    Q_OBJECT
private slots:
    void startValues();
    void wholeEventByClicks();
    void tiers_data();
    void tiers();
    void removal_data();
    void removal();
    void stopBeforeAnyTick();
    void afterTheEnd();
    void frequency_data();
    void frequency();
    void consecutivePairs();
    void ordersOfAFourNumberPool();
    void frozenClockStillChangesThePick_data();
    void frozenClockStillChangesThePick();
    void randomOperatorSequences();
};

void TestDraw::startValues() {
    Rig rig;
    const auto& state = rig.state();
    QCOMPARE(state.drawPosition, 1);
    QCOMPARE(state.numberPool.size(), 100);
    QCOMPARE(state.numberPool.first(), 6481);
    QCOMPARE(state.numberPool.last(), 9258);
    QCOMPARE(std::set<int>(state.numberPool.begin(), state.numberPool.end()).size(), size_t(100));
    QCOMPARE(state.prizeSchedule.size(), 60);
    for (int position = 1; position <= 60; ++position)
        QCOMPARE(state.prizeSchedule.at(position - 1), prizeAt(position));
    QCOMPARE(state.poolIndex, 0);
    QCOMPARE(state.rolledNumber, 0);
    QCOMPARE(rig.drawButton->text(), QStringLiteral("wad"));
    QCOMPARE(rig.number->text(), QStringLiteral("0000"));
    QCOMPARE(rig.prize->text(), QStringLiteral("获奖工号"));
    QVERIFY(!rig.timer->isActive());
}

void TestDraw::wholeEventByClicks() {
    Rig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.dialogs.files.push_back(QStringLiteral("/memory/名单.txt"));
    bool noticeSeenRight = false;
    rig.dialogs.whileOpen = [&](const ScriptedDialogs::Box& box) {
        if (box.title == QStringLiteral("已抽完"))
            noticeSeenRight = rig.number->text() == QStringLiteral("0000") && !rig.timer->isActive() &&
                              rig.files.saves == 0 && rig.dialogs.fileDialogs.empty();
    };

    PaintCounter painted(rig.number);
    std::mt19937 ticks(5);
    QStringList expected;
    std::set<int> winners;
    for (int position = 1; position <= 60; ++position) {
        QTest::mouseClick(rig.drawButton, Qt::LeftButton);
        QCOMPARE(rig.drawButton->text(), QStringLiteral("正在滚动"));
        QVERIFY(rig.timer->isActive());
        QCOMPARE(rig.timer->interval(), 1);
        rig.tick(1 + int(ticks() % 4));
        const int paintsBefore = painted.paints;
        QTest::mouseClick(rig.drawButton, Qt::LeftButton);
        const QString shown = rig.number->text();  // what the display froze on
        QVERIFY(painted.paints > paintsBefore);    // painted at once, not at the next frame

        expected << QStringLiteral("[%1]%2").arg(position).arg(prizeAt(position));
        if (position < 60) {
            expected << shown;
            QVERIFY(kTable.count(shown.toInt()));
            QVERIFY2(winners.insert(shown.toInt()).second, qPrintable(shown));
            QCOMPARE(rig.list().last(), shown);  // the number frozen on the display is the one recorded
            QCOMPARE(rig.drawButton->text(), QStringLiteral("再次滚动"));
            QVERIFY(rig.drawButton->isEnabled());
        }
        QVERIFY(!rig.timer->isActive());
        QCOMPARE(rig.state().drawPosition, position + 1);
        QCOMPARE(rig.state().numberPool.size(), 100 - position);
        if (position < 60) QVERIFY(!rig.state().numberPool.contains(shown.toInt()));
    }

    QCOMPARE(rig.list(), expected);
    QCOMPARE(rig.list().size(), 119);
    QCOMPARE(rig.list().last(), QStringLiteral("[60]完"));
    // The newest line is in sight, not below the bottom of the box.
    auto* view = rig.window.findChild<QListView*>(QStringLiteral("列表框1"));
    const QModelIndex last = view->model()->index(118, 0);
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(last)));
    QCOMPARE(rig.state().numberPool.size(), 40);
    QCOMPARE(rig.number->text(), QStringLiteral("0000"));
    QVERIFY(!rig.drawButton->isEnabled());
    QCOMPARE(rig.dialogs.boxes.front(),
             (ScriptedDialogs::Box{QStringLiteral("抽奖活动结束!感谢您的参与,谢谢!!!"),
                                   platform::MessageCode::Ok, QStringLiteral("已抽完")}));
    QVERIFY(noticeSeenRight);
    // Then the save: through the dialog, the whole list.
    QCOMPARE(int(rig.dialogs.fileDialogs.size()), 1);
    QCOMPARE(rig.files.saved, expected);
    QCOMPARE(rig.dialogs.boxes.back().text, QStringLiteral("/memory/名单.txt\r\n保存成功！"));
}

void TestDraw::tiers_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("prize");
    QTest::addColumn<QColor>("colour");
    for (auto [position, colour] : std::initializer_list<std::pair<int, unsigned>>{{1, 0x00E080},
                                                                                   {20, 0x00E080},
                                                                                   {21, 0x800080},
                                                                                   {40, 0x800080},
                                                                                   {41, 0x5830E0},
                                                                                   {52, 0x5830E0},
                                                                                   {53, 0xFF00FF},
                                                                                   {58, 0xFF00FF},
                                                                                   {59, 0xFF0000},
                                                                                   {60, 0xFF0000}})
        QTest::addRow("%d", position) << position << prizeAt(position) << QColor::fromRgb(colour);
}

void TestDraw::tiers() {
    QFETCH(int, position);
    QFETCH(QString, prize);
    QFETCH(QColor, colour);
    Rig rig;
    for (int i = 1; i < position; ++i) rig.drawOnce();
    rig.drawButton->click();  // the start of this position's roll
    QCOMPARE(rig.prize->text(), prize);
    QVERIFY(rig.prize->autoFillBackground());
    QCOMPARE(rig.prize->palette().color(rig.prize->backgroundRole()), colour);
    QCOMPARE(rig.prize->palette().color(rig.prize->foregroundRole()), QColor(0x0060C0));
    QCOMPARE(int(rig.prize->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    QVERIFY(rig.prize->wordWrap());
    rig.tick();
    rig.drawButton->click();  // the stop repeats the prize
    QCOMPARE(rig.prize->text(), prize);
    QCOMPARE(rig.prize->palette().color(rig.prize->backgroundRole()), colour);
}

void TestDraw::removal_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("left");
    QTest::newRow("first") << 1 << QList<int>{20, 30, 40};
    QTest::newRow("middle") << 3 << QList<int>{10, 20, 40};
    QTest::newRow("last") << 4 << QList<int>{10, 20, 30};
    QTest::newRow("0, outside") << 0 << QList<int>{10, 20, 30, 40};
    QTest::newRow("past the end") << 5 << QList<int>{10, 20, 30, 40};
    QTest::newRow("negative") << -1 << QList<int>{10, 20, 30, 40};
}

void TestDraw::removal()
{
    QFETCH(int, index);
    QFETCH(QList<int>, left);
    QList<int> pool{10, 20, 30, 40};
    draw::removeAt(pool, index);
    QCOMPARE(pool, left);
}

void TestDraw::stopBeforeAnyTick() {
    Rig rig;
    rig.drawOnce(3);
    const int first = rig.list().at(1).toInt();

    // The second roll is stopped before its first tick: it makes its own pick, not the first roll's.
    rig.drawButton->click();
    rig.drawButton->click();
    const int second = rig.list().at(3).toInt();
    QVERIFY(second != first);
    QVERIFY(kTable.count(second));
    QCOMPARE(rig.number->text(), QString::number(second));
    QCOMPARE(rig.state().numberPool.size(), 98);
    QVERIFY(!rig.state().numberPool.contains(first) && !rig.state().numberPool.contains(second));

    // So, too, a stop before any tick of the program.
    Rig fresh;
    fresh.drawButton->click();
    fresh.drawButton->click();
    QCOMPARE(fresh.list().size(), 2);
    QVERIFY(kTable.count(fresh.list().at(1).toInt()));
    QCOMPARE(fresh.state().numberPool.size(), 99);
}

void TestDraw::afterTheEnd() {
    Rig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    rig.dialogs.files.push_back(QStringLiteral("/memory/名单.txt"));
    for (int i = 0; i < 60; ++i) rig.drawOnce(1);
    const QStringList list = rig.list();
    const auto state = rig.state();
    const size_t boxes = rig.dialogs.boxes.size();

    QTest::mouseClick(rig.drawButton, Qt::LeftButton);
    rig.drawButton->click();
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_Return);
    QCOMPARE(rig.list(), list);
    QCOMPARE(rig.state().drawPosition, 61);
    QCOMPARE(rig.state().numberPool, state.numberPool);
    QVERIFY(!rig.timer->isActive());
    QCOMPARE(rig.dialogs.boxes.size(), boxes);

    // The three small buttons keep working.
    rig.click(u"保存所有记录");
    QCOMPARE(rig.files.saves, 2);
    rig.dialogs.answers.push_back(Answer::Yes);
    rig.click(u"清空所有记录");
    QCOMPARE(rig.list(), QStringList{});
    QVERIFY(!rig.drawButton->isEnabled());
    rig.click(u"退出");
    QCOMPARE(rig.dialogs.boxes.back().text, QStringLiteral("你的数据已经保存了吗？"));
}

void TestDraw::frequency_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("critical");  // chi-square at alpha = 0.001, size - 1 degrees of freedom
    QTest::newRow("1") << 1 << 0.0;
    QTest::newRow("2") << 2 << 10.828;
    QTest::newRow("3") << 3 << 13.816;
    QTest::newRow("10") << 10 << 27.877;
    QTest::newRow("100") << 100 << 148.230;
}

void TestDraw::frequency() {
    QFETCH(int, size);
    QFETCH(double, critical);
    FixedSeedRandom random(size * 7919);
    const long n = std::max(10000, 100 * size);
    std::vector<long> counts(size);
    for (long i = 0; i < n; ++i) {
        const int index = pick(random, size);
        QVERIFY(index >= 1 && index <= size);
        ++counts[index - 1];
        // Every number is drawn within the first 100 picks a number: an off-by-one that never draws one fails
        // here.
        if (i + 1 == 100L * size)
            QVERIFY(std::all_of(counts.begin(), counts.end(), [](long c) { return c > 0; }));
    }
    if (size > 1)
        QVERIFY2(chiSquare(counts, double(n) / size) < critical,
                 qPrintable(QString::number(chiSquare(counts, double(n) / size))));
}

void TestDraw::consecutivePairs() {
    FixedSeedRandom random(2024);
    const int size = 100;
    const long n = 1000000;
    std::vector<long> pairs(size * size);
    int previous = pick(random, size);
    for (long i = 0; i < n; ++i) {
        const int next = pick(random, size);
        ++pairs[(previous - 1) * size + (next - 1)];
        previous = next;
    }
    const double statistic = chiSquare(pairs, double(n) / (size * size));
    QVERIFY2(statistic < 10441.7, qPrintable(QString::number(statistic)));  // df 9999, alpha 0.001
}

void TestDraw::ordersOfAFourNumberPool() {
    // Drawing a pool of four to the end, by the draw's own removal, gives each of the 24 orders alike.
    FixedSeedRandom random(99);
    std::map<QList<int>, long> orders;
    const long n = 48000;
    for (long i = 0; i < n; ++i) {
        QList<int> pool{1, 2, 3, 4};
        QList<int> order;
        while (!pool.isEmpty()) {
            const int index = pick(random, int(pool.size()));
            order << pool.at(index - 1);
            draw::removeAt(pool, index);
        }
        ++orders[order];
    }
    QCOMPARE(orders.size(), size_t(24));
    std::vector<long> counts;
    for (const auto& [order, count] : orders) counts.push_back(count);
    const double statistic = chiSquare(counts, double(n) / 24);
    QVERIFY2(statistic < 49.7, qPrintable(QString::number(statistic)));  // df 23, alpha 0.001
}

void TestDraw::frozenClockStillChangesThePick_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("2") << 2;
    QTest::newRow("10") << 10;
    QTest::newRow("100") << 100;
}

void TestDraw::frozenClockStillChangesThePick() {
    QFETCH(int, size);
    FixedSeedRandom random(31, /*frozenClock=*/true);
    const int n = 20000;
    int changed = 0;
    int previous = pick(random, size);
    for (int i = 0; i < n; ++i) {
        const int next = pick(random, size);
        changed += next != previous;
        previous = next;
    }
    const double expected = 1.0 - 1.0 / size;
    QVERIFY2(std::abs(double(changed) / n - expected) < 0.02,
             qPrintable(QString::number(double(changed) / n)));
}

void TestDraw::randomOperatorSequences() {
    // Random sequences of what an operator can do, each step checked against a simple model of the event.
    std::mt19937 choose(12345);
    const int sequences = 1500;
    for (int sequence = 0; sequence < sequences; ++sequence) {
        Rig rig(sequence);
        rig.dialogs.files.assign(4, QStringLiteral("/memory/名单.txt"));
        std::set<int> recorded;  // every winner of the event, cleared or not
        int stops = 0;
        QStringList sinceClear;  // the list as the model has it
        for (int step = 0; step < 160; ++step) {
            const unsigned what = choose() % 100;
            const bool rolling = rig.drawButton->text() == QStringLiteral("正在滚动");
            if (what < 45) {
                const int position = rig.state().drawPosition;
                rig.drawButton->click();
                if (rolling && position <= 60) {
                    ++stops;
                    sinceClear << QStringLiteral("[%1]%2").arg(position).arg(prizeAt(position));
                    if (position < 60) {
                        const int winner = rig.number->text().toInt();
                        QVERIFY2(recorded.insert(winner).second, "a number was recorded twice");
                        QVERIFY(kTable.count(winner));
                        sinceClear << QString::number(winner);
                    }
                }
            } else if (what < 80) {
                rig.tick(1 + int(choose() % 3));
            } else if (what < 88) {
                rig.click(u"保存所有记录");
                if (!rig.window.records().saveFileName.isEmpty()) QCOMPARE(rig.files.saved, sinceClear);
            } else if (what < 96) {
                const bool yes = choose() % 2;
                rig.dialogs.answers.push_back(yes ? Answer::Yes : Answer::No);
                rig.click(u"清空所有记录");
                if (yes) sinceClear.clear();
            } else {
                rig.dialogs.answers.push_back(Answer::No);
                rig.click(u"退出");
            }
            QCOMPARE(rig.list(), sinceClear);
            QCOMPARE(int(rig.state().numberPool.size()) + stops, 100);
            QVERIFY(rig.state().drawPosition >= 1 && rig.state().drawPosition <= 61);
            QCOMPARE(rig.state().drawPosition, stops + 1);
            QCOMPARE(rig.timer->isActive(), rig.drawButton->text() == QStringLiteral("正在滚动"));
            QCOMPARE(rig.drawButton->isEnabled(), stops < 60);
            if (QTest::currentTestFailed()) return;
        }
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestDraw test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_draw.moc"
