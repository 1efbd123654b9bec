// The engine of the draw through its own interface, without a window: its schedule, its stops, its replay
// and the fairness of its picks, with the real generator and a seeded one.

#include "draw/checkable.h"
#include "draw/draw.h"
#include "events.h"
#include "fixedseedrandom.h"
#include "platform/reseededrandom.h"
#include "records/entry.h"
#include "records/winnerlist.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <map>
#include <numeric>
#include <random>
#include <set>

namespace {

// Pearson's statistic of observed counts against equal expectation.
double chiSquare(const std::vector<long>& counts, double expected) {
    double sum = 0;
    for (long count : counts) sum += (count - expected) * (count - expected) / expected;
    return sum;
}

// An event of one prize per participant, numbered "1" to "size".
draw::Event smallEvent(int size) {
    draw::Event event;
    for (int i = 1; i <= size; ++i) event.participants.append(QString::number(i));
    event.prizes = {{QStringLiteral("奖"), size, Qt::red, {}}};
    event.closingEntry = QStringLiteral("完");
    return event;
}

// A roll of the engine that ticks on: every tick's pick, as a number from 1 to the pool's size.
struct Roll {
    draw::Draw draw;
    Roll(int size, platform::Random& random) : draw(smallEvent(size), random) { draw.click(); }
    int next() { return draw.tick()->toInt(); }
};

}  // namespace

Q_DECLARE_METATYPE(QList<records::Entry>)

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void builtInEvent();
    void prizeNotes_data();
    void prizeNotes();
    void outcomesOfClicks();
    void emptyPoolYieldsNoWinner();
    void removal_data();
    void removal();
    void redrawForAnAbsentWinner();
    void redrawIsUniformOverThePresent();
    void stopsOfSeveralWinners();
    void severalAtAStopAndTheirRedrawAreUniform();
    void replayRefusesWhatDoesNotFit_data();
    void replayRefusesWhatDoesNotFit();
    void frequency_data();
    void frequency();
    void consecutivePairs();
    void differentStartsDrawDifferently();
    void checkableWinnersFollowTheSeed();
    void wholeEventsAreFairPerPositionAndPerNumber();
    void ordersOfAFourNumberPool();
    void everyTickReseeds();
    void frozenClockStillChangesThePick_data();
    void frozenClockStillChangesThePick();
};

void TestEngine::builtInEvent() {
    const draw::Event event = draw::Event::builtIn();
    QCOMPARE(numbersOf(event.participants), kNumbers);
    QCOMPARE(event.scheduleLength(), 60);
    QCOMPARE(event.closingPosition(), 60);
    QCOMPARE(event.closingEntry, QStringLiteral("完"));
    QVERIFY(event.prizeAt(60) == nullptr && event.prizeAt(0) == nullptr && event.prizeAt(61) == nullptr);
    const QStringList schedule = prizeSchedule(event);
    QCOMPARE(schedule.size(), 60);
    for (int position = 1; position <= 60; ++position) {
        QCOMPARE(event.scheduleEntry(position), prizeAt(position));
        QCOMPARE(schedule.at(position - 1), prizeAt(position));
    }
    // The identity tells events apart by their schedule and by their participants.
    draw::Event other = event;
    QCOMPARE(other.identity(), event.identity());
    QStringList swapped = numbersOf(event.participants);
    swapped.swapItemsAt(0, 1);
    other.participants = swapped;
    QVERIFY(other.identity() != event.identity());
    other = event;
    other.prizes[4].colour = Qt::blue;
    QVERIFY(other.identity() != event.identity());

    // Journals already on the disk hold these: the bytes an identity is made of never change.
    QCOMPARE(event.identity(),
             QByteArray("b69d72dcc9c01384fee820cab56ed5138e00d2e0efc4c11eb5a25308ba5e366f"));
    other = event;
    other.participants = {QStringLiteral("A01"), QStringLiteral("é2"), QStringLiteral("号3"), QString()};
    other = withNames(other, {{QStringLiteral("A01"), QStringLiteral("张三")},
                              {QStringLiteral("号3"), QStringLiteral("Zoë")}});
    QCOMPARE(other.identity(),
             QByteArray("3cf238e46b495e09e1359ee821488d2b8d218c14fa1c3f7e1cff6ce84a4c3c86"));
    // Names beyond the Basic Multilingual Plane, and a half of a pair that a file's decoder let through.
    other = event;
    other = withNames(other, {{QStringLiteral("6481"), QStringLiteral("李😀")},
                              {QStringLiteral("6482"), QString(QChar(0xD83D)) + QStringLiteral("王")}});
    QCOMPARE(other.identity(),
             QByteArray("34dd5ab31d99264f5e5a8faf80bf2f35a03be700930b79ab9978ecd99fbd007a"));
    // Names enough to fill the block the digest is fed in, more than once.
    other = event;
    QHash<QString, QString> names;
    for (const QString& number : kNumbers) names.insert(number, QString(60, QChar(0x4E00 + number.toInt())));
    other = withNames(other, names);
    QCOMPARE(other.identity(),
             QByteArray("5795becb547d49f6b95d02a06298b46a74b26e3d61b967a7d730ae075dea35b0"));
    // A line longer than the block the digest is fed in, as no file gives but an event can hold.
    other = event;
    other = withNames(other, {{QStringLiteral("6481"), QString(20000, QChar(0x4E2D))}});
    QCOMPARE(other.identity(),
             QByteArray("c54e4735e2627ee1c7885848501f9798497a4916a7d1a7014f311a4ed2c26859"));
    other.participants = draw::Participants();
    other = withNames(other, {});
    QCOMPARE(other.identity(),
             QByteArray("da6e5532b82090fef051d6cc4ffb94577e478fd3e3a0e7de4258e710cea9f6c1"));
}

void TestEngine::prizeNotes_data() {
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("notes");
    QTest::newRow("the school's event") << QList<int>{20, 20, 12, 6, 1}
                                        << QStringLiteral(
                                               "奖项说明：\r\n一等奖  1  人\r\n二等奖  6  人\r\n三等奖 12 "
                                               "人\r\n四等奖 20 人\r\n纪念奖 20 人");
    QTest::newRow("one prize") << QList<int>{3} << QStringLiteral("奖项说明：\r\n纪念奖  3  人");
    QTest::newRow("a hundred") << QList<int>{100, 9}
                               << QStringLiteral("奖项说明：\r\n四等奖  9  人\r\n纪念奖 100 人");
}

void TestEngine::prizeNotes() {
    QFETCH(QList<int>, counts);
    QFETCH(QString, notes);
    draw::Event event = draw::Event::builtIn();
    event.prizes.resize(counts.size());
    for (int i = 0; i < counts.size(); ++i) event.prizes[i].count = counts.at(i);
    QCOMPARE(event.prizeNotes(), notes);
}

void TestEngine::outcomesOfClicks() {
    FixedSeedRandom random(3);
    draw::Draw draw(smallEvent(2), random);
    using Outcome = draw::Draw::Outcome;
    QVERIFY(!draw.tick());  // no roll, no pick
    QCOMPARE(draw.click(), Outcome(draw::Draw::RollStarted{1}));
    QCOMPARE(draw.phase(), draw::Draw::Phase::Rolling);
    const QString first = *draw.tick();
    const Outcome stop = draw.click();
    QCOMPARE(stop, Outcome(draw::Stop{1, QStringLiteral("奖"), first, false}));
    QCOMPARE(draw.pool(), QStringList{first == "1" ? "2" : "1"});
    QCOMPARE(draw.phase(), draw::Draw::Phase::Stopped);
    QCOMPARE(draw.click(), Outcome(draw::Draw::RollStarted{2}));
    draw.tick();
    QCOMPARE(std::get<draw::Stop>(draw.click()).number, first == "1" ? "2" : "1");
    // The closing roll, with nobody left to show: it ends the event and takes nobody.
    QCOMPARE(draw.click(), Outcome(draw::Draw::RollStarted{3}));
    QVERIFY(!draw.tick());
    QCOMPARE(draw.click(), Outcome(draw::Stop{3, QStringLiteral("完"), QString(), true}));
    QCOMPARE(draw.phase(), draw::Draw::Phase::Ended);
    QCOMPARE(draw.state().drawPosition, 4);
    QCOMPARE(draw.click(), Outcome(draw::Draw::Refused{}));
    QVERIFY(!draw.tick());
}

void TestEngine::emptyPoolYieldsNoWinner() {
    // More prizes than participants: once the pool is empty no roll starts for a prize, and no stop repeats
    // an earlier winner.
    FixedSeedRandom random(4);
    draw::Event event = smallEvent(1);
    event.prizes[0].count = 3;
    draw::Draw draw(event, random);
    draw.click();
    draw.tick();
    QCOMPARE(std::get<draw::Stop>(draw.click()).number, QStringLiteral("1"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(draw.click(), draw::Draw::Outcome(draw::Draw::Refused{}));
        QVERIFY(!draw.tick());
    }
    QCOMPARE(draw.state().drawPosition, 2);
    QCOMPARE(draw.phase(), draw::Draw::Phase::Stopped);
}

void TestEngine::removal_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<qint32>>("left");
    QTest::newRow("first") << 1 << QList<qint32>{20, 30, 40};
    QTest::newRow("middle") << 3 << QList<qint32>{10, 20, 40};
    QTest::newRow("last") << 4 << QList<qint32>{10, 20, 30};
    QTest::newRow("0, outside") << 0 << QList<qint32>{10, 20, 30, 40};
    QTest::newRow("past the end") << 5 << QList<qint32>{10, 20, 30, 40};
    QTest::newRow("negative") << -1 << QList<qint32>{10, 20, 30, 40};
}

void TestEngine::removal() {
    QFETCH(int, index);
    QFETCH(QList<qint32>, left);
    QList<qint32> pool{10, 20, 30, 40};
    draw::removeOneBased(pool, index);
    QCOMPARE(pool, left);
}

void TestEngine::redrawForAnAbsentWinner() {
    FixedSeedRandom random(5);
    draw::Event event = smallEvent(5);
    event.prizes = {{QStringLiteral("奖"), 2, Qt::red, {}}};
    draw::Draw draw(event, random);
    QVERIFY(!draw.voidLast());  // nobody to void yet
    draw.click();
    draw.tick();
    QVERIFY(!draw.voidLast());  // nor while rolling
    const auto first = std::get<draw::Stop>(draw.click());
    QCOMPARE(draw.lastWinner(), first);
    QCOMPARE(draw.voidLast(), (draw::Voided{1, first.number}));
    QVERIFY(!draw.voidLast());  // once
    QCOMPARE(draw.state().drawPosition, 1);
    QCOMPARE(draw.pool().size(), 4);
    QVERIFY(!draw.pool().contains(first.number));  // out for good
    QCOMPARE(draw.click(), draw::Draw::Outcome(draw::Draw::RollStarted{1}));
    draw.tick();
    const auto again = std::get<draw::Stop>(draw.click());
    QCOMPARE(again.position, 1);
    QVERIFY(again.number != first.number);

    // Replayed, the stops and the void give the same draw, down to a void of the redrawn winner.
    const QList<draw::Drawn> drawn{first, draw::Voided{1, first.number}, again};
    draw::Draw replayed(event, random);
    QVERIFY(replayed.replay(drawn));
    QCOMPARE(replayed.state(), draw.state());
    QCOMPARE(replayed.lastWinner(), again);
    QCOMPARE(replayed.voidLast(), draw.voidLast());
    QCOMPARE(replayed.state(), draw.state());
    // A void of nobody, of someone else than the last winner, or twice, is no journal of this draw.
    for (const QList<draw::Drawn>& wrong :
         {QList<draw::Drawn>{draw::Voided{1, first.number}},
          QList<draw::Drawn>{first, draw::Voided{1, again.number}},
          QList<draw::Drawn>{first, draw::Voided{1, first.number}, draw::Voided{1, first.number}}}) {
        draw::Draw other(event, random);
        QVERIFY(!other.replay(wrong));
        QCOMPARE(other.pool().size(), 5);
    }
}

void TestEngine::redrawIsUniformOverThePresent() {
    // Five participants: the first winner voided, the redraw. Each of the 20 pairs (absent, redrawn) is
    // equally likely; the absent is never drawn again. Chi-square, 19 degrees of freedom, at 1 in 10,000:
    // a correct draw fails this once in 10,000 runs (the seed is fixed, so it passes or fails for good).
    FixedSeedRandom random(2026);
    const long events = 40000;
    std::vector<long> pairs(25);
    for (long i = 0; i < events; ++i) {
        draw::Draw draw(smallEvent(5), random);
        draw.click();
        draw.tick();
        const int absent = std::get<draw::Stop>(draw.click()).number.toInt();
        draw.voidLast();
        draw.click();
        draw.tick();
        const int redrawn = std::get<draw::Stop>(draw.click()).number.toInt();
        QVERIFY(redrawn != absent);
        ++pairs[(absent - 1) * 5 + redrawn - 1];
    }
    std::vector<long> counts;
    for (int i = 0; i < 25; ++i)
        if (i / 5 != i % 5) counts.push_back(pairs[i]);
    const double statistic = chiSquare(counts, double(events) / 20);
    QVERIFY2(statistic < 50.80, qPrintable(QString::number(statistic)));
}

void TestEngine::stopsOfSeveralWinners() {
    // Seven winners three at a stop: 3, 3, then the last one alone; then one prize of one.
    FixedSeedRandom random(8);
    draw::Event event = smallEvent(12);
    event.prizes = {{QStringLiteral("幸运奖"), 7, Qt::red, {}, 3},
                    {QStringLiteral("一等奖"), 1, Qt::red, {}}};
    draw::Draw draw(event, random);
    QList<draw::Drawn> record;
    const auto stop = [&] {
        draw.click();
        draw.tick();
        const draw::Draw::Outcome outcome = draw.click();
        QList<draw::Stop> winners;
        if (const auto* one = std::get_if<draw::Stop>(&outcome)) winners << *one;
        if (const auto* several = std::get_if<draw::Stops>(&outcome)) winners = several->winners;
        for (const draw::Stop& winner : winners) record << winner;
        return winners;
    };
    const auto numbers = [](const QList<draw::Stop>& stops) {
        QStringList out;
        for (const draw::Stop& stop : stops) out << stop.number;
        return out;
    };
    const QList<draw::Stop> first = stop();
    QCOMPARE(first.size(), 3);
    for (int j = 0; j < 3; ++j) {
        QCOMPARE(first.at(j).position, 1 + j);
        QCOMPARE(first.at(j).together, 3);
        QVERIFY(!draw.pool().contains(first.at(j).number));
    }
    const QStringList firstNumbers = numbers(first);
    QCOMPARE(QSet<QString>(firstNumbers.cbegin(), firstNumbers.cend()).size(), 3);
    QCOMPARE(draw.voidable(), first);

    // Two of them absent, voided in the order the operator finds them: each is drawn again alone, in that
    // order, and the schedule goes on after the stop; the present ones and the redrawn stay voidable.
    record << *draw.voidWinner(first.at(2).number) << *draw.voidWinner(first.at(1).number);
    QVERIFY(!draw.voidWinner(first.at(1).number));  // once
    QCOMPARE(draw.state().drawPosition, 3);
    QVERIFY(draw.redrawDue());
    QCOMPARE(draw.pool().size(), 9);
    const QList<draw::Stop> third = stop();
    QCOMPARE(third.size(), 1);
    QCOMPARE(third.first().position, 3);
    QCOMPARE(third.first().together, 1);
    QCOMPARE(draw.state().drawPosition, 2);
    QCOMPARE(draw.voidable(), (QList<draw::Stop>{first.at(0), third.first()}));
    const QList<draw::Stop> second = stop();
    QCOMPARE(second.first().position, 2);
    QCOMPARE(draw.state().drawPosition, 4);
    QVERIFY(!draw.redrawDue());
    QCOMPARE(draw.voidable().size(), 3);

    // The next stop of the schedule: the three before stand.
    QCOMPARE(stop().constFirst().position, 4);
    QCOMPARE(draw.voidable().size(), 3);
    QVERIFY(!draw.voidWinner(first.at(0).number));
    const QList<draw::Stop> last = stop();
    QCOMPARE(last.size(), 1);
    QCOMPARE(last.first().position, 7);
    QCOMPARE(stop().first().prize, QStringLiteral("一等奖"));
    QVERIFY(stop().first().closing);
    QCOMPARE(draw.phase(), draw::Draw::Phase::Ended);
    QCOMPARE(draw.pool().size(), 12 - 10 - 1);

    // Replayed, the record gives the same draw.
    draw::Draw replayed(event, random);
    QVERIFY(replayed.replay(record));
    QCOMPARE(replayed.state(), draw.state());
    QCOMPARE(replayed.phase(), draw.phase());

    // A stop of several cut short, or told as single stops, or a void of a winner of an earlier stop, is no
    // record of this draw.
    QList<draw::Drawn> cut = record.mid(0, 2);
    QList<draw::Drawn> single = record.mid(0, 3);
    for (draw::Drawn& each : single) std::get<draw::Stop>(each).together = 1;
    QList<draw::Drawn> late = record.mid(0, 3) + record.mid(7, 3);
    late << draw::Voided{1, first.at(0).number};
    for (const QList<draw::Drawn>& wrong : {cut + QList<draw::Drawn>{record.at(3)}, single, late}) {
        draw::Draw other(event, random);
        QVERIFY(!other.replay(wrong));
        QCOMPARE(other.pool().size(), 12);
    }

    // A pool smaller than the stop gives what it has.
    draw::Event few = smallEvent(2);
    few.prizes = {{QStringLiteral("幸运奖"), 3, Qt::red, {}, 3}};
    draw::Draw scarce(few, random);
    scarce.click();
    const auto both = std::get<draw::Stops>(scarce.click());
    QCOMPARE(both.winners.size(), 2);
    QCOMPARE(both.winners.constLast().together, 2);
    QVERIFY(!scarce.canVoid());  // nobody left to draw again: the event would never end
    QCOMPARE(scarce.click(), draw::Draw::Outcome(draw::Draw::Refused{}));
}

void TestEngine::severalAtAStopAndTheirRedrawAreUniform() {
    // Five participants, two winners at a stop, the first of them voided and drawn again: each of the 60
    // ordered triples (first, second, redrawn) of three different participants is equally likely. Chi-square,
    // 59 degrees of freedom, at 1 in 10,000.
    FixedSeedRandom random(2027);
    draw::Event event = smallEvent(5);
    event.prizes = {{QStringLiteral("奖"), 2, Qt::red, {}, 2}};
    const long events = 60000;
    std::vector<long> triples(125);
    for (long i = 0; i < events; ++i) {
        draw::Draw draw(event, random);
        draw.click();
        draw.tick();
        const auto stop = std::get<draw::Stops>(draw.click());
        const int a = stop.winners.at(0).number.toInt(), b = stop.winners.at(1).number.toInt();
        draw.voidWinner(stop.winners.at(0).number);
        draw.click();
        draw.tick();
        const int c = std::get<draw::Stop>(draw.click()).number.toInt();
        QVERIFY(a != b && c != a && c != b);
        ++triples[((a - 1) * 5 + b - 1) * 5 + c - 1];
    }
    std::vector<long> counts;
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            for (int c = 0; c < 5; ++c)
                if (a != b && b != c && a != c) counts.push_back(triples[(a * 5 + b) * 5 + c]);
    QCOMPARE(counts.size(), size_t(60));
    const double statistic = chiSquare(counts, double(events) / 60);
    QVERIFY2(statistic < 108.16, qPrintable(QString::number(statistic)));
}

void TestEngine::replayRefusesWhatDoesNotFit_data() {
    using draw::Stop;
    QTest::addColumn<QList<records::Entry>>("entries");
    const Stop first{1, QStringLiteral("纪念奖"), QStringLiteral("6481")};
    QTest::newRow("position out of turn") << QList<records::Entry>{Stop{2, QStringLiteral("纪念奖"), "6481"}};
    QTest::newRow("another prize") << QList<records::Entry>{Stop{1, QStringLiteral("一等奖"), "6481"}};
    QTest::newRow("not a participant") << QList<records::Entry>{Stop{1, QStringLiteral("纪念奖"), "1000"}};
    QTest::newRow("the same winner twice")
        << QList<records::Entry>{first, records::Cleared{}, Stop{2, QStringLiteral("纪念奖"), "6481"}};
    QTest::newRow("a closing stop too early")
        << QList<records::Entry>{Stop{1, QStringLiteral("完"), "6481", true}};
    QList<records::Entry> pastTheEnd;
    for (int position = 1; position <= 60; ++position)
        pastTheEnd << Stop{position, prizeAt(position), kNumbers.at(position - 1), position == 60};
    pastTheEnd << Stop{61, QStringLiteral("完"), kNumbers.at(60)};
    QTest::newRow("a stop after the end") << pastTheEnd;
}

void TestEngine::replayRefusesWhatDoesNotFit() {
    QFETCH(QList<records::Entry>, entries);
    FixedSeedRandom random(1);
    draw::Draw draw(draw::Event::builtIn(), random);
    QVERIFY(!draw.replay(records::drawnOf(entries)));
    QList<qint32> everybody(kNumbers.size());
    std::iota(everybody.begin(), everybody.end(), 0);
    QCOMPARE(draw.state(), (draw::DrawState{1, everybody, 0, QString()}));
    QCOMPARE(draw.phase(), draw::Draw::Phase::Idle);
}

void TestEngine::frequency_data() {
    QTest::addColumn<bool>("real");  // the program's own generator, or a seeded one
    QTest::addColumn<int>("size");
    QTest::addColumn<long>("picks");
    QTest::addColumn<double>("critical");  // chi-square at alpha = 0.001, size - 1 degrees of freedom
    for (bool real : {false, true}) {
        const char* kind = real ? "real" : "seeded";
        QTest::addRow("%s, 1", kind) << real << 1 << 1000L << 0.0;
        QTest::addRow("%s, 2", kind) << real << 2 << 10000L << 10.828;
        QTest::addRow("%s, 3", kind) << real << 3 << 10000L << 13.816;
        QTest::addRow("%s, 10", kind) << real << 10 << 10000L << 27.877;
        // Enough picks to catch a bias as small as reducing ten random bits modulo 100, where 24 numbers are
        // drawn 7 % more often than the rest.
        QTest::addRow("%s, 100", kind) << real << 100 << 400000L << 148.230;
    }
}

void TestEngine::frequency() {
    QFETCH(bool, real);
    QFETCH(int, size);
    QFETCH(long, picks);
    QFETCH(double, critical);
    // The real generator draws anew at every run, so a fair one exceeds the critical value once in 1,000 runs
    // of each row: it is given a second, fresh sample, and fails only when both exceed it (once in a
    // million), where a biased one fails both. The seeded one passes or fails for good at its first.
    const int samples = real ? 2 : 1;
    double statistic = 0;
    for (int sample = 0; sample < samples; ++sample) {
        FixedSeedRandom seeded(size * 7919);
        platform::ReseededRandom system;
        Roll roll(size, real ? static_cast<platform::Random&>(system) : seeded);
        std::vector<long> counts(size);
        for (long i = 0; i < picks; ++i) {
            const int number = roll.next();
            QVERIFY(number >= 1 && number <= size);
            ++counts[number - 1];
            // Every number is drawn within the first 100 picks a number: an off-by-one that never draws one
            // fails here.
            if (i + 1 == 100L * size)
                QVERIFY(std::all_of(counts.begin(), counts.end(), [](long c) { return c > 0; }));
        }
        statistic = chiSquare(counts, double(picks) / size);
        if (size == 1 || statistic < critical) return;
    }
    QFAIL(qPrintable(
        QStringLiteral("chi-square %1 of %2 samples over %3").arg(statistic).arg(samples).arg(critical)));
}

// Whole events of several prizes drawn through the engine with the program's own generator, as the window
// draws them: the winners of each stop in order.
QList<QStringList> wholeEvents(const draw::Event& event, int count) {
    QList<QStringList> events;
    for (int i = 0; i < count; ++i) {
        platform::ReseededRandom random;  // as each start of the program makes it
        draw::Draw draw(event, random);
        QStringList winners;
        for (int position = 1; position < event.closingPosition(); ++position) {
            draw.click();
            draw.tick();
            winners << std::get<draw::Stop>(draw.click()).number;
        }
        events << winners;
    }
    return events;
}

// Thirty participants, three prizes drawn in turn: 3, 2 and 1 winners.
draw::Event threePrizeEvent() {
    draw::Event event = smallEvent(30);
    event.prizes = {{QStringLiteral("三等奖"), 3, Qt::red, {}},
                    {QStringLiteral("二等奖"), 2, Qt::green, {}},
                    {QStringLiteral("一等奖"), 1, Qt::blue, {}}};
    return event;
}

void TestEngine::checkableWinnersFollowTheSeed() {
    // Computed apart from the program, with Python's hmac and hashlib (docs/checkable-draw.md): seed 00 01
    // .. 1f, digits 31415926, participants 0001 to 0010 named 员工1 to 员工10, 纪念奖 twice and 一等奖.
    draw::Event event = smallEvent(10);
    QStringList numbers = numbersOf(event.participants);
    QHash<QString, QString> names;
    for (QString& number : numbers) {
        names.insert(number.rightJustified(4, QLatin1Char('0')), QStringLiteral("员工") + number);
        number = number.rightJustified(4, QLatin1Char('0'));
    }
    event.participants = numbers;
    event = withNames(event, names);
    event.prizes = {{QStringLiteral("纪念奖"), 2, Qt::red, {}}, {QStringLiteral("一等奖"), 1, Qt::red, {}}};
    QByteArray seed;
    for (int i = 0; i < 32; ++i) seed += char(i);
    const QByteArray fingerprint = draw::checkable::fingerprint(event);
    QCOMPARE(fingerprint, QByteArray("6af4ea648deb512bb76d8378b37932db5264c6ecee4f0d050b34ae44c5983cb4"));
    // The first version, of staff numbers alone, that results saved before still carry.
    QCOMPARE(draw::checkable::fingerprint(event, 1),
             QByteArray("49715562f06ff78f530aeae44cd1be4b31ff0a0f6f2a306d5102f52bc27d57ed"));
    QCOMPARE(draw::checkable::commitment(seed),
             QByteArray("630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd"));
    const auto decider = [&](int position, int attempt, int poolSize) {
        return draw::checkable::winnerIndex(seed, fingerprint, QStringLiteral("31415926"), position, attempt,
                                            poolSize);
    };
    // Whenever the operator clicks, and whatever the ticks showed, the same winners; the redraw of the second
    // position takes its next attempt.
    QList<draw::Drawn> record;
    for (int ticks : {0, 1, 7}) {
        FixedSeedRandom random(ticks);
        draw::Draw draw(event, random);
        draw.setDecider(decider);
        QStringList winners;
        record.clear();
        const auto stop = [&] {
            draw.click();
            for (int i = 0; i < ticks; ++i) draw.tick();
            record << std::get<draw::Stop>(draw.click());
            winners << std::get<draw::Stop>(record.last()).number;
        };
        stop();
        stop();
        record << *draw.voidLast();
        stop();
        stop();
        QCOMPARE(winners, (QStringList{"0006", "0003", "0007", "0002"}));
    }
    // A journal of this draw replays; one that names another winner, though it fits the pool, does not.
    FixedSeedRandom random(1);
    draw::Draw replayed(event, random);
    replayed.setDecider(decider);
    QVERIFY(replayed.replay(record));
    QCOMPARE(replayed.state().drawPosition, 4);
    QList<draw::Drawn> forged = record;
    std::get<draw::Stop>(forged[3]).number = QStringLiteral("0001");
    draw::Draw refused(event, random);
    refused.setDecider(decider);
    QVERIFY(!refused.replay(forged));
    QCOMPARE(refused.pool().size(), 10);
    // The sampling rejects a value at 2^64 - (2^64 mod n) and above, where a plain modulo would favour the
    // first of the pool, and takes the next: for n = 3, 2^64 mod 3 = 1.
    const auto sampled = [](QList<quint64> values, int poolSize) {
        return draw::checkable::sampleIndex([&](int retry) { return values.at(retry); }, poolSize);
    };
    QCOMPARE(sampled({~quint64{0}, 5}, 3), 2);      // 2^64 - 1, the limit: rejected
    QCOMPARE(sampled({~quint64{0} - 1, 4}, 3), 2);  // 2^64 - 2, just below it: taken
    QCOMPARE(sampled({~quint64{0} - 2, 3}, 3), 1);
    QCOMPARE(sampled({quint64{1} << 63, 7}, 1 << 30), 0);  // n divides 2^64: nothing rejected
    // Digits as an input method types them are the same digits; anything else is not.
    QCOMPARE(draw::checkable::audienceDigits(QStringLiteral("３１４ 15926")), QStringLiteral("31415926"));
    QVERIFY(!draw::checkable::audienceDigits(QStringLiteral("3.14")));
    QVERIFY(!draw::checkable::audienceDigits(QString()));
}

void TestEngine::differentStartsDrawDifferently() {
    // A start draws what no other start draws: a generator seeded the same at every start draws the same
    // winners every time. Two fair starts agree on all ten winners of 100 once in 6e19.
    draw::Event event = smallEvent(100);
    event.prizes = {{QStringLiteral("奖"), 10, Qt::red, {}}};
    const QList<QStringList> events = wholeEvents(event, 20);
    QCOMPARE(QSet<QStringList>(events.begin(), events.end()).size(), 20);
}

void TestEngine::wholeEventsAreFairPerPositionAndPerNumber() {
    // By symmetry every participant is as likely as any other to win each position, whatever was drawn
    // before; and over whole events nobody wins more often than the rest. Seven chi-square tests of 29
    // degrees of freedom, each at 1.43e-5, so that a fair draw fails one of them once in 10,000 runs (the
    // generator is the real one: each run draws anew). Caught: a prize drawn from part of the pool (the
    // first prize from the first ten), a number favoured by 40 %.
    const draw::Event event = threePrizeEvent();
    const int n = 6000;
    const int size = 30;
    const int winners = event.closingPosition() - 1;
    const double critical = 72.37;
    const QList<QStringList> events = wholeEvents(event, n);
    std::vector<std::vector<long>> perPosition(winners, std::vector<long>(size));
    std::vector<long> perNumber(size);
    for (const QStringList& drawn : events) {
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), winners);  // nobody twice
        for (int position = 0; position < winners; ++position) {
            ++perPosition[position][drawn.at(position).toInt() - 1];
            ++perNumber[drawn.at(position).toInt() - 1];
        }
    }
    for (int position = 0; position < winners; ++position) {
        const double statistic = chiSquare(perPosition[position], double(n) / size);
        QVERIFY2(statistic < critical, qPrintable(QStringLiteral("position %1 (%2): %3")
                                                      .arg(position + 1)
                                                      .arg(event.scheduleEntry(position + 1))
                                                      .arg(statistic)));
    }
    // Each event a participant wins or not, with probability 6/30: a binomial count per participant, so the
    // statistic is divided by 1 - 6/30 to be chi-square.
    const double p = double(winners) / size;
    const double statistic = chiSquare(perNumber, n * p) / (1 - p);
    QVERIFY2(statistic < critical, qPrintable(QStringLiteral("wins per number: %1").arg(statistic)));
}

void TestEngine::consecutivePairs() {
    FixedSeedRandom random(2024);
    const int size = 100;
    const long n = 1000000;
    Roll roll(size, random);
    std::vector<long> pairs(size * size);
    int previous = roll.next();
    for (long i = 0; i < n; ++i) {
        const int next = roll.next();
        ++pairs[(previous - 1) * size + (next - 1)];
        previous = next;
    }
    const double statistic = chiSquare(pairs, double(n) / (size * size));
    QVERIFY2(statistic < 10441.7, qPrintable(QString::number(statistic)));  // df 9999, alpha 0.001
}

void TestEngine::ordersOfAFourNumberPool() {
    // Four participants drawn to the end, stop after stop, come out in each of the 24 orders alike.
    FixedSeedRandom random(99);
    std::map<QStringList, long> orders;
    const long n = 48000;
    for (long i = 0; i < n; ++i) {
        draw::Draw draw(smallEvent(4), random);
        QStringList order;
        for (int stop = 0; stop < 4; ++stop) {
            draw.click();
            draw.tick();
            order << std::get<draw::Stop>(draw.click()).number;
        }
        QVERIFY(draw.pool().isEmpty());
        ++orders[order];
    }
    QCOMPARE(orders.size(), size_t(24));
    std::vector<long> counts;
    for (const auto& [order, count] : orders) counts.push_back(count);
    const double statistic = chiSquare(counts, double(n) / 24);
    QVERIFY2(statistic < 49.7, qPrintable(QString::number(statistic)));  // df 23, alpha 0.001
}

void TestEngine::everyTickReseeds() {
    // Re-seeded from the same value before every pick, every tick picks the same: a tick that skipped the
    // re-seed would move on.
    platform::ReseededRandom constant([] { return std::uint64_t{12345}; }, [] { return std::uint64_t{7}; });
    Roll roll(100, constant);
    const int first = roll.next();
    for (int i = 0; i < 50; ++i) QCOMPARE(roll.next(), first);

    FixedSeedRandom counted(5);
    Roll counting(100, counted);
    const int before = counted.reseeds;
    for (int i = 0; i < 50; ++i) counting.next();
    QCOMPARE(counted.reseeds - before, 50);

    // The program's own source of entropy is not constant: two generators, and two re-seeds, differ.
    auto picks = [](platform::Random& random) {
        QList<int> drawn;
        for (int i = 0; i < 8; ++i) {
            random.reseed();
            drawn << random.between(1, 1000000);
        }
        return drawn;
    };
    platform::ReseededRandom a([] { return QRandomGenerator::system()->generate64(); }, [] { return 1ull; });
    platform::ReseededRandom b([] { return QRandomGenerator::system()->generate64(); }, [] { return 1ull; });
    const QList<int> fromA = picks(a);
    QVERIFY(fromA != picks(b));
    QVERIFY(std::set<int>(fromA.begin(), fromA.end()).size() > 1);
}

void TestEngine::frozenClockStillChangesThePick_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("2") << 2;
    QTest::newRow("10") << 10;
    QTest::newRow("100") << 100;
}

void TestEngine::frozenClockStillChangesThePick() {
    QFETCH(int, size);
    FixedSeedRandom random(31, /*frozenClock=*/true);
    Roll roll(size, random);
    const int n = 20000;
    int changed = 0;
    int previous = roll.next();
    for (int i = 0; i < n; ++i) {
        const int next = roll.next();
        changed += next != previous;
        previous = next;
    }
    const double expected = 1.0 - 1.0 / size;
    QVERIFY2(std::abs(double(changed) / n - expected) < 0.02,
             qPrintable(QString::number(double(changed) / n)));
}

QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
