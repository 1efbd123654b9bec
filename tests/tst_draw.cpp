// The draw in the window: its start, its lines as the style draws them, whole events by real clicks, the
// operator's random sequences.

#include "draw/checkable.h"
#include "draw/draw.h"
#include "events.h"
#include "platform/filesystem.h"
#include "platform/reseededrandom.h"
#include "rigs.h"
#include "scripteddialogs.h"
#include "session/winnerlistcommands.h"
#include "ui/mainwindow.h"
#include "ui/picturebutton.h"
#include "ui/scrollbarstyle.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <map>
#include <numeric>
#include <random>
#include <set>

using platform::Answer;

namespace {

// Saves into memory: what the last save wrote, line by line; its journal goes nowhere.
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
            bool write(const QByteArray&) override { return false; }  // tables are not saved here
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

    // A journal kept nowhere.
    bool makePrivateFolder(const QString&) override { return true; }
    std::unique_ptr<platform::AppendedFile> createForAppending(const QString&) override {
        return std::make_unique<Nowhere>();
    }
    std::unique_ptr<platform::AppendedFile> openForAppending(const QString&, qint64) override {
        return std::make_unique<Nowhere>();
    }
    bool remove(const QString&) override { return true; }
    bool rename(const QString&, const QString&) override { return true; }
    bool copy(const QString&, const QString&) override { return true; }

    QStringList saved;
    QString lastName;
    int saves = 0;

private:
    class Nowhere final : public platform::AppendedFile {
    public:
        bool append(const QByteArray&) override { return true; }
    };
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

struct Rig : WindowRig<MemoryFileSystem> {
    QPushButton* drawButton = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    QLabel* number = window.findChild<QLabel*>(QStringLiteral("标签1"));
    QLabel* prize = window.findChild<QLabel*>(QStringLiteral("奖"));
    QTimer* timer = window.findChild<QTimer*>(QStringLiteral("时钟1"));

    explicit Rig(std::uint64_t seed = 11) : WindowRig(seed) {}

    const draw::DrawState& state() { return window.draw().state(); }
    QStringList pool() { return window.draw().pool(); }
    QStringList list() { return window.winnerList().shownLines(); }
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) window.tick();
    }
    // One whole draw: start, a few ticks, stop.
    void drawOnce(int ticks = 2) {
        drawButton->click();
        tick(ticks);
        drawButton->click();
    }
};

}  // namespace

Q_DECLARE_METATYPE(QList<records::Entry>)

class TestDraw : public QObject {
    Q_OBJECT
private slots:
    void startValues();
    void replayGivesTheLiveState();
    void theListLooksAsTheStyleDrawsIt();
    void theScrollBarLooksAsTheStyleDrawsIt();
    void wholeEventByClicks();
    void tiers_data();
    void tiers();
    void stopBeforeAnyTick();
    void afterTheEnd();
    void randomOperatorSequences();
};

void TestDraw::replayGivesTheLiveState() {
    // Random events, cleared now and then; replaying what the list recorded gives the state the live draw
    // had, and the list the screen showed, at every step.
    std::mt19937 choose(77);
    for (int run = 0; run < 40; ++run) {
        Rig rig(run);
        for (int step = 0; step < 150 && rig.state().drawPosition <= 60; ++step) {
            const unsigned what = choose() % 10;
            if (what < 8) {
                rig.drawOnce(int(choose() % 3));
            } else {
                rig.dialogs.answers.push_back(Answer::Yes);
                rig.click(u"清空所有记录");
            }
            if (step % 7 != 0) continue;
            const QList<records::Entry> entries = rig.window.winnerList().entries();
            FixedSeedRandom random(1);
            draw::Draw replayed(draw::Event::builtIn(), random);
            QVERIFY(replayed.replay(records::drawnOf(entries)));
            QCOMPARE(replayed.state(), rig.state());
            QCOMPARE(replayed.phase(), rig.window.draw().phase());
            records::WinnerList list;
            list.replay(entries);
            QCOMPARE(list.shownLines(), rig.list());
            QCOMPARE(list.entries(), entries);
        }
    }
}

void TestDraw::startValues() {
    Rig rig;
    const auto& state = rig.state();
    QCOMPARE(state.drawPosition, 1);
    QCOMPARE(rig.pool(), kNumbers);
    QCOMPARE(state.poolIndex, 0);
    QCOMPARE(state.rolledNumber, QString());
    QCOMPARE(rig.drawButton->text(), QStringLiteral("wad"));
    QCOMPARE(rig.number->text(), QStringLiteral("0000"));
    QCOMPARE(rig.prize->text(), QStringLiteral("获奖工号"));
    QVERIFY(!rig.timer->isActive());
}

void TestDraw::theListLooksAsTheStyleDrawsIt() {
    // The list's lines, drawn once and copied after, are the style's own pixels: fresh, copied, with a line
    // selected and the focus on it, and once the list has scrolled.
    Rig rig;
    auto* list = rig.window.findChild<QListView*>(QStringLiteral("列表框1"));
    const auto drawn = [list] { return list->viewport()->grab().toImage(); };
    const auto asTheStyleDrawsIt = [&] {
        QAbstractItemDelegate* kept = list->itemDelegate();
        QStyledItemDelegate plain;
        list->setItemDelegate(&plain);
        const QImage image = drawn();
        list->setItemDelegate(kept);
        return image;
    };
    for (const int stops : {3, 30}) {
        while (rig.list().size() < stops * 2) rig.drawOnce();
        QCOMPARE(drawn(), asTheStyleDrawsIt());
        QCOMPARE(drawn(), asTheStyleDrawsIt());
        list->setFocus();
        list->setCurrentIndex(list->model()->index(int(rig.list().size()) - 3, 0));
        QCOMPARE(drawn(), asTheStyleDrawsIt());
        list->clearSelection();
    }
    // Other colours: drawn anew in them, not copied from before. (The style draws a line under the pointer as
    // any other.)
    const QImage before = drawn();
    QPalette colours = list->palette();
    colours.setColor(QPalette::Text, Qt::darkGreen);
    colours.setColor(QPalette::Base, QColor(0xFF, 0xF8, 0xE0));
    list->setPalette(colours);
    QCOMPARE(drawn(), asTheStyleDrawsIt());
    QVERIFY(drawn() != before);
}

void TestDraw::theScrollBarLooksAsTheStyleDrawsIt() {
    // The bar drawn from its kept picture and its slider's stretch is the style's own, wherever the slider
    // stands, however long, on a bar short or tall, and on the winner list's bar as a stop leaves it.
    Rig rig;
    ui::ScrollBarStyle kept;
    const auto compare = [&kept](QScrollBar& bar) {
        QStyle* own = bar.style();
        bar.setStyle(QApplication::style());
        const QImage plain = bar.grab().toImage();
        bar.setStyle(&kept);
        const QImage drawn = bar.grab().toImage();
        bar.setStyle(own);
        return plain == drawn;
    };
    QScrollBar bar(Qt::Vertical);
    for (const int height : {40, 613}) {
        for (const int lines : {1, 9, 300}) {
            for (const int page : {1, 22}) {
                bar.resize(16, height);
                bar.setRange(0, lines);
                bar.setPageStep(page);
                for (int value = 0; value <= lines; value += std::max(1, lines / 40)) {
                    bar.setValue(value);
                    QVERIFY2(compare(bar), qPrintable(QStringLiteral("%1 px, %2 lines, a page of %3, at %4")
                                                          .arg(height)
                                                          .arg(lines)
                                                          .arg(page)
                                                          .arg(value)));
                }
            }
        }
    }
    auto* list = rig.window.findChild<QListView*>(QStringLiteral("列表框1"));
    while (rig.list().size() < 60) rig.drawOnce();
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    QVERIFY(compare(*list->verticalScrollBar()));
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
    PaintCounter prizePainted(rig.prize);
    std::mt19937 ticks(5);
    QStringList expected;
    std::set<QString> winners;
    for (int position = 1; position <= 60; ++position) {
        const int prizePaintsBefore = prizePainted.paints;
        QTest::mouseClick(rig.drawButton, Qt::LeftButton);
        QCOMPARE(rig.drawButton->text(), QStringLiteral("正在滚动"));
        QVERIFY(rig.timer->isActive());
        QCOMPARE(rig.timer->interval(), 1);
        rig.tick(1 + int(ticks() % 4));
        QCoreApplication::processEvents();  // the frames of the roll painted
        const int paintsBefore = painted.paints;
        QTest::mouseClick(rig.drawButton, Qt::LeftButton);
        const QString shown = rig.number->text();    // what the display froze on
        QCOMPARE(painted.paints, paintsBefore + 1);  // painted at once, not at the next frame
        QCoreApplication::processEvents();
        QCOMPARE(painted.paints, paintsBefore + 1);  // and only once
        // The prize label, unchanged from the stop before, is not drawn again.
        if (position > 1 && prizeAt(position) == prizeAt(position - 1))
            QCOMPARE(prizePainted.paints, prizePaintsBefore);

        expected << QStringLiteral("[%1]%2").arg(position).arg(prizeAt(position));
        if (position < 60) {
            expected << shown;
            QVERIFY(kTable.count(shown));
            QVERIFY2(winners.insert(shown).second, qPrintable(shown));
            QCOMPARE(rig.list().last(), shown);  // the number frozen on the display is the one recorded
            QCOMPARE(rig.drawButton->text(), QStringLiteral("再次滚动"));
            QVERIFY(rig.drawButton->isEnabled());
        }
        QVERIFY(!rig.timer->isActive());
        QCOMPARE(rig.state().drawPosition, position + 1);
        QCOMPARE(rig.pool().size(), 100 - position);
        if (position < 60) QVERIFY(!rig.pool().contains(shown));
    }

    QCOMPARE(rig.list(), expected);
    QCOMPARE(rig.list().size(), 119);
    QCOMPARE(rig.list().last(), QStringLiteral("[60]完"));
    // The list box shows the same lines.
    auto* view = rig.window.findChild<QListView*>(QStringLiteral("列表框1"));
    QStringList inTheBox;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        inTheBox << view->model()->index(row, 0).data().toString();
    QCOMPARE(inTheBox, expected);
    // The newest line is in sight, not below the bottom of the box.
    const QModelIndex last = view->model()->index(118, 0);
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(last)));
    QCOMPARE(rig.pool().size(), 40);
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

void TestDraw::stopBeforeAnyTick() {
    Rig rig;
    rig.drawOnce(3);
    const QString first = rig.list().at(1);

    // The second roll is stopped before its first tick: it makes its own pick, not the first roll's.
    rig.drawButton->click();
    rig.drawButton->click();
    const QString second = rig.list().at(3);
    QVERIFY(second != first);
    QVERIFY(kTable.count(second));
    QCOMPARE(rig.number->text(), second);
    QCOMPARE(rig.pool().size(), 98);
    QVERIFY(!rig.pool().contains(first) && !rig.pool().contains(second));

    // So, too, a stop before any tick of the program.
    Rig fresh;
    fresh.drawButton->click();
    fresh.drawButton->click();
    QCOMPARE(fresh.list().size(), 2);
    QVERIFY(kTable.count(fresh.list().at(1)));
    QCOMPARE(fresh.pool().size(), 99);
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
    QCOMPARE(rig.state().pool, state.pool);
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

void TestDraw::randomOperatorSequences() {
    // Random sequences of what an operator can do, each step checked against a simple model of the event.
    std::mt19937 choose(12345);
    const int sequences = 1500;
    for (int sequence = 0; sequence < sequences; ++sequence) {
        // As the event loop would between two evenings: on Windows a roll's timer posts its ticks, which
        // would otherwise pile up over the sequences for Qt to look through as it posts events (twice the
        // time).
        QCoreApplication::sendPostedEvents();
        Rig rig(sequence);
        rig.dialogs.files.assign(4, QStringLiteral("/memory/名单.txt"));
        std::set<QString> recorded;  // every winner of the event, cleared or not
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
                        const QString winner = rig.number->text();
                        QVERIFY2(recorded.insert(winner).second, "a number was recorded twice");
                        QVERIFY(kTable.count(winner));
                        sinceClear << winner;
                    }
                }
            } else if (what < 80) {
                rig.tick(1 + int(choose() % 3));
            } else if (what < 88) {
                rig.click(u"保存所有记录");
                if (!rig.window.commands().saveFileName().isEmpty()) QCOMPARE(rig.files.saved, sinceClear);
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
            QCOMPARE(int(rig.pool().size()) + stops, 100);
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
