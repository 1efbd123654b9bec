// Start-up, memory and rolling of the prize draw, side by side with a bare Qt window in the same run.
//
//   bench-prize-draw startup [rounds]      time to the first exposed frame and peak memory
//   bench-prize-draw roll <X server pid> [rounds] [full]
//                                          ticks, CPU and frames painted over 3 s of rolling; "full" in full
//                                          screen, the bare window too
//   bench-prize-draw stop [events]         what the journal adds to a stop, median and worst
//   bench-prize-draw stop-x [stops]        a stop as the X server sees it, from the click to its frame drawn
//   bench-prize-draw resume [rounds]       start-up with a whole event's journal to resume, and without
//   bench-prize-draw participants [rounds] start-up and a stop with 100 and with 100,000 participants
//   bench-prize-draw scale [rounds]        start-up and peak memory from 1,000 to 1,000,000 participants
//   bench-prize-draw pick                  a re-seed and a pick of the program's generator
//
// Each measurement runs in a fresh child process (this program again, with --child).

#include "draw/eventfile.h"
#include "platform/dialogs.h"
#include "platform/diskfilesystem.h"
#include "platform/fontconfiguration.h"
#include "platform/reseededrandom.h"
#include "platform/sessionbus.h"
#include "platform/ziparchive.h"
#include "records/journal.h"
#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/mainwindow.h"
#include "ui/program.h"
#include "ui/stage.h"

#include <sys/resource.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRollMilliseconds = 3000;

long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Whether the X server's share of a roll (in %) is at most the reference's or one clock tick over it: its
// time is counted in the kernel's ticks, and one tick over the roll is as close as two figures can be told
// apart (compared in whole ticks: 4 ticks against 3 is one over, whatever the rounding of their shares).
bool withinATick(double share, double reference) {
    const double tick = 100.0 / double(sysconf(_SC_CLK_TCK)) / (kRollMilliseconds / 1000.0);
    return std::lround(share / tick) <= std::lround(reference / tick) + 1;
}

double cpuSeconds(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

double ownCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The paint events a widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QObject* target) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// The phases of start-up a window's events tell: shown, and its first expose, after which onFirst runs once
// the frame is drawn. Watched from the application, as the program shows its window inside its run().
class FirstFrame final : public QObject {
public:
    FirstFrame(QWidget* window, std::function<void()> onFirst)
        : m_window(window), m_onFirst(std::move(onFirst)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object == m_window) say("phase shown");
        if (event->type() == QEvent::Expose && object == m_window->windowHandle() && !m_exposed &&
            m_window->windowHandle()->isExposed()) {
            m_exposed = true;
            say("phase expose");                     // the X server has the window up
            QTimer::singleShot(0, this, m_onFirst);  // once the frame has been drawn
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_onFirst;
    bool m_exposed = false;
};

// The start of a program that may find a journal to resume, as the operator meets it: its first frame, the
// question to resume shown (and answered Yes, as the operator would), and the list on the window restored.
class ResumeWatcher final : public QObject {
public:
    explicit ResumeWatcher(ui::MainWindow& window)
        : m_window(window), m_list(*window.findChild<QListView*>(QStringLiteral("列表框1"))) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(object)) m_box = box;
        if (event->type() != QEvent::Expose && event->type() != QEvent::Paint) return false;
        if (event->type() == QEvent::Expose && object == m_window.windowHandle() && !m_exposed &&
            m_window.windowHandle()->isExposed()) {
            m_exposed = true;
            QTimer::singleShot(0, this, [this] {
                say("exposed");
                // A fresh start asks nothing: it ends here.
                QTimer::singleShot(1000, qApp, [this] {
                    if (!m_box) QCoreApplication::exit(0);
                });
            });
        } else if (event->type() == QEvent::Expose && m_box && object == m_box->windowHandle() && !m_asked &&
                   m_box->windowHandle()->isExposed()) {
            m_asked = true;
            QTimer::singleShot(0, this, [this] {
                say("question");
                say("answered");
                m_answered = true;
                m_box->button(QMessageBox::Yes)->click();
            });
        } else if (event->type() == QEvent::Paint && m_answered && !m_restored &&
                   object == m_list.viewport()) {
            m_restored = true;
            QTimer::singleShot(0, this, [this] {
                say("restored");
                // The newest line in sight, where a resumed list is longer than its box.
                const QModelIndex newest = m_list.model()->index(m_list.model()->rowCount() - 1, 0);
                say(m_list.viewport()->rect().intersects(m_list.visualRect(newest)) ? "newest 1"
                                                                                    : "newest 0");
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    ui::MainWindow& m_window;
    QListView& m_list;
    QPointer<QMessageBox> m_box;
    bool m_exposed = false, m_asked = false, m_answered = false, m_restored = false;
};

// Message boxes answered Yes at once: the question to resume, in the benchmark of resuming.
class YesDialogs final : public platform::Dialogs {
public:
    platform::Answer messageBox(const QString&, platform::MessageCode code, const QString&) override {
        return code == platform::MessageCode::YesNoQuestion ? platform::Answer::Yes : platform::Answer::Ok;
    }
    std::optional<QString> fileDialog(const platform::FileDialogSettings&) override { return std::nullopt; }
    std::optional<QString> askText(const QString&, const QString&) override { return std::nullopt; }
    std::optional<int> askChoice(const QString&, const QString&, const QStringList&) override {
        return std::nullopt;
    }
};

// The design's place of one of the window's controls.
QRect designPlace(const char16_t* name) {
    for (const ui::ControlSpec& spec : ui::controls())
        if (QStringView(spec.name) == QStringView(name)) return spec.geometry;
    return {};
}

// The limit for the same visible work: the program's window as a plain Qt program would make it, with plain
// widgets of the same texts, fonts and colours at the same places, and nothing else (no journal, no fonts of
// its own: fontconfig finds what it finds for the faces the design names).
std::unique_ptr<QWidget> plainWindow() {
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(ui::kWindowSize);
    const auto controls = ui::controls();
    const QPixmap mascot(QStringLiteral(":/art/mascot.jpg"));
    // The table lists the controls front to back: made from the back, the first ends on top.
    for (auto spec = controls.rbegin(); spec != controls.rend(); ++spec) {
        const QString text = QString::fromUtf16(spec->text);
        QWidget* widget = nullptr;
        switch (spec->kind) {
            case ui::ControlKind::TabStrip: {
                auto* tabs = new QTabBar(window.get());
                tabs->addTab(text);
                widget = tabs;
                break;
            }
            case ui::ControlKind::Label:
            case ui::ControlKind::NumberLabel:
            case ui::ControlKind::NotesLabel: {
                auto* label = new QLabel(
                    spec->kind == ui::ControlKind::NotesLabel ? draw::Event::builtIn().prizeNotes() : text,
                    window.get());
                label->setAlignment(spec->alignment);
                label->setWordWrap(spec->wordWrap);
                if (spec->decoration != ui::Decoration::Plain)
                    label->setFrameStyle(
                        QFrame::Panel |
                        (spec->decoration == ui::Decoration::RaisedPanel ? QFrame::Raised : QFrame::Sunken));
                widget = label;
                break;
            }
            case ui::ControlKind::PushButton:
                widget = new QPushButton(text, window.get());
                break;
            case ui::ControlKind::PictureButton: {
                auto* button = new QPushButton(text, window.get());
                button->setIcon(mascot.scaled(196, 196, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                button->setIconSize(QSize(196, 176));
                widget = button;
                break;
            }
            case ui::ControlKind::PictureBox: {
                auto* box = new QLabel(window.get());
                box->setPixmap(
                    mascot.scaled(spec->geometry.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
                widget = box;
                break;
            }
            case ui::ControlKind::ListBox:
                widget = new QListWidget(window.get());
                break;
            case ui::ControlKind::GroupBox:
                widget = new QGroupBox(text, window.get());
                break;
        }
        widget->setObjectName(QString::fromUtf16(spec->name));
        widget->setGeometry(spec->geometry);
        if (spec->font.face) {
            QFont font(QString::fromUtf16(spec->font.face));
            font.setPixelSize(spec->font.pixelHeight);
            font.setWeight(QFont::Weight(spec->font.weight));
            widget->setFont(font);
        }
        QPalette palette = widget->palette();
        if (spec->textColour)
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                palette.setColor(role, QColor::fromRgb(*spec->textColour));
        if (spec->background) {
            palette.setColor(QPalette::Window, QColor::fromRgb(*spec->background));
            widget->setAutoFillBackground(true);
        }
        widget->setPalette(palette);
    }
    return window;
}

// Counts the paints of the number that follow each stop: a stop is the release on the draw button that ends a
// roll, and the count is told at the next release.
class StopPaints final : public QObject {
public:
    StopPaints(QWidget& button, QWidget& number, std::function<bool()> rolling)
        : m_button(button), m_number(number), m_rolling(std::move(rolling)) {
        button.installEventFilter(this);
        number.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == &m_button && event->type() == QEvent::MouseButtonRelease) {
            if (m_counting) say("paints " + QByteArray::number(m_paints));
            m_counting = m_rolling();
            m_paints = 0;
        } else if (object == &m_number && event->type() == QEvent::Paint && m_counting) {
            ++m_paints;
        }
        return false;
    }

private:
    QWidget& m_button;
    QWidget& m_number;
    std::function<bool()> m_rolling;
    bool m_counting = false;
    int m_paints = 0;
};

// A window for the X server's view of a stop: the program with an event file, or a bare window whose button
// puts a new number on a label. Once its first frame is on the screen it tells its X window and where its
// button is, then takes clicks until it is killed.
int stopwatch(bool program, const QString& eventFile) {
    std::unique_ptr<ui::Program> real;
    std::unique_ptr<QWidget> bare;
    QWidget* window = nullptr;
    QPushButton* button = nullptr;
    std::unique_ptr<StopPaints> paints;
    if (program) {
        QCoreApplication::setApplicationName(QStringLiteral("prize-draw"));  // names the journals' folder
        real = std::make_unique<ui::Program>(std::get<draw::Event>(draw::loadEventFile(eventFile)));
        window = &real->window();
        button = window->findChild<QPushButton*>(QStringLiteral("按钮1"));
        paints = std::make_unique<StopPaints>(
            *button, *window->findChild<QWidget*>(QStringLiteral("标签1")),
            [&real] { return real->window().draw().phase() == draw::Draw::Phase::Rolling; });
    } else {
        bare = std::make_unique<QWidget>();
        bare->setFixedSize(ui::kWindowSize);
        button = new QPushButton(QStringLiteral("wad"), bare.get());
        button->setGeometry(designPlace(u"按钮1"));
        auto* label = new QLabel(QStringLiteral("0000"), bare.get());
        label->setGeometry(designPlace(u"标签1"));
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(160);
        label->setFont(font);
        QObject::connect(button, &QPushButton::clicked, label, [label] {
            label->setText(
                QString::number(QRandomGenerator::global()->bounded(10000)).rightJustified(4, u'0'));
        });
        window = bare.get();
    }
    FirstFrame frame(window, [window, button] {
        const QPoint centre = button->mapToGlobal(button->rect().center());
        say("window " + QByteArray::number(window->winId()) + ' ' + QByteArray::number(centre.x()) + ' ' +
            QByteArray::number(centre.y()));
    });
    if (real) return real->run();
    window->show();
    return QApplication::exec();
}

// The stage in full screen with an event from a file: rolling, or a stop revealed every 700 ms; or a plain
// label of the stage's number's place and font shown a new number 60 times a second. Reports the CPU it took
// over the measure, and the frames: of the number while it rolls, of the cards while they grow in.
int stageChild(const QString& what, const QString& eventFile) {
    const bool plain = what == QLatin1String("stage-plain");
    std::unique_ptr<ui::Program> real;
    std::unique_ptr<QWidget> bare;
    if (!plain) real = std::make_unique<ui::Program>(std::get<draw::Event>(draw::loadEventFile(eventFile)));
    QWidget* window =
        real ? static_cast<QWidget*>(&real->window()) : (bare = std::make_unique<QWidget>()).get();
    if (real)
        real->setFullScreen(true);  // shown as --full-screen shows it, by run()
    else
        window->showFullScreen();
    QTimer clock;
    clock.setTimerType(Qt::PreciseTimer);
    std::unique_ptr<PaintCounter> frames;
    double cpuAtStart = 0;
    int revealFrames = 0;
    qint64 revealMilliseconds = 0;
    QElapsedTimer sinceStop;
    int framesAtStop = 0;
    QTimer::singleShot(700, qApp, [&] {
        const QScreen* screen = window->screen();
        say(QByteArray("covers ") + (screen && window->geometry() == screen->geometry() ? "1" : "0"));
        if (plain) {
            // The stage's number, as it lays it out on this screen.
            const ui::StageLayout layout = ui::layoutStage(window->size(), {}, {});
            auto* label = new QLabel(QStringLiteral("0000"), window);
            label->setGeometry(layout.numberArea.toAlignedRect());
            label->setAlignment(Qt::AlignCenter);
            label->setFont(layout.numberFont);
            label->show();
            frames = std::make_unique<PaintCounter>(label);
            clock.start(16);
            QObject::connect(&clock, &QTimer::timeout, label, [label] {
                label->setText(
                    QString::number(QRandomGenerator::global()->bounded(10000)).rightJustified(4, u'0'));
            });
        } else {
            Stage* stage = window->findChild<Stage*>();
            auto* draw = window->findChild<QPushButton*>(QStringLiteral("按钮1"));
            if (!stage || !stage->isVisible() || !draw) {
                say("no stage");
                QCoreApplication::exit(1);
                return;
            }
            frames = std::make_unique<PaintCounter>(stage);
            if (what == QLatin1String("stage-roll")) {
                draw->click();
            } else {
                // A roll of 100 ms, its stop, and the reveal's frames counted until the last card stands.
                QObject::connect(stage, &Stage::revealed, qApp, [&] {
                    revealFrames += frames->count - framesAtStop;
                    revealMilliseconds += sinceStop.elapsed();
                });
                clock.start(700);
                QObject::connect(&clock, &QTimer::timeout, draw, [&, draw] {
                    draw->click();
                    QTimer::singleShot(100, draw, [&, draw] {
                        draw->click();
                        framesAtStop = frames->count;
                        sinceStop.start();
                    });
                });
            }
        }
        cpuAtStart = ownCpuSeconds();
        say("rolling");
        QTimer::singleShot(kRollMilliseconds, qApp, [&] {
            const double cpu = ownCpuSeconds() - cpuAtStart;
            const double reveal = revealMilliseconds > 0 ? 1000.0 * revealFrames / revealMilliseconds : 0;
            say("done " + QByteArray::number(frames->count) + ' ' + QByteArray::number(cpu, 'f', 4) + ' ' +
                QByteArray::number(reveal, 'f', 1));
            QCoreApplication::exit(0);
        });
    });
    return real ? real->run() : QApplication::exec();
}

// The child: one window, bare or the program's, measured from inside.
int child(int& argc, char** argv, const QString& what, const QString& journals) {
    // The phases of start-up are told as they end; the parent notes when it hears of each.
    say("phase main");
    // The program starts as main() starts it; the bare windows as any Qt program does.
    const bool asMain = !what.contains(QLatin1String("bare")) && !what.endsWith(QLatin1String("text")) &&
                        !what.contains(QLatin1String("plain"));
    if (asMain) platform::useOwnFontConfiguration();
    std::future<void> sessionBus = asMain ? platform::connectSessionBus() : std::future<void>();
    QApplication app(argc, argv);
    if (sessionBus.valid()) sessionBus.wait();
    say("phase application");
    if (asMain)
        QCoreApplication::setApplicationName(QStringLiteral("prize-draw"));  // names the journals' folder
    const bool program = what.contains(QLatin1String("program"));
    const bool full = what.endsWith(QLatin1String("-full"));
    std::unique_ptr<ui::Program> real;
    std::unique_ptr<QWidget> bare;
    QWidget* window = nullptr;
    if (what.startsWith(QLatin1String("startup-event"))) {
        // The program as main() starts it with an event file: loaded, then the window.
        auto loaded = draw::loadEventFile(journals);
        if (!std::holds_alternative<draw::Event>(loaded)) return 1;
        say("phase event");
        real = std::make_unique<ui::Program>(std::get<draw::Event>(std::move(loaded)));
        window = &real->window();
    } else if (what.startsWith(QLatin1String("stopwatch"))) {
        return stopwatch(what == QLatin1String("stopwatch-program"), journals);
    } else if (what == QLatin1String("resume-event")) {
        // The program with an event file, in a data folder that may hold a journal to resume.
        real = std::make_unique<ui::Program>(std::get<draw::Event>(draw::loadEventFile(journals)));
        ResumeWatcher watcher(real->window());
        return real->run();
    } else if (what.startsWith(QLatin1String("stage-"))) {
        return stageChild(what, journals);
    } else if (program) {
        ui::installFonts();
        say("phase fonts");
        real = std::make_unique<ui::Program>();
        window = &real->window();
    } else if (what == QLatin1String("startup-plain")) {
        bare = plainWindow();
        window = bare.get();
    } else if (what.startsWith(QLatin1String("roll-plain"))) {
        // A plain label at the big number's place and size, shown a new number about 60 times a second.
        bare = std::make_unique<QWidget>();
        bare->resize(ui::kWindowSize);
        auto* label = new QLabel(QStringLiteral("0000"), bare.get());
        label->setObjectName(QStringLiteral("标签1"));
        label->setAlignment(Qt::AlignCenter);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
        window = bare.get();
    } else {
        bare = std::make_unique<QWidget>();
        // Of the window's size; in full screen free to take the screen, as the program's window is.
        if (full)
            bare->resize(1024, 800);
        else
            bare->setFixedSize(1024, 800);
        window = bare.get();
        if (what.endsWith(QLatin1String("text"))) {
            // For context: the least a window with Chinese text pays for fonts.
            auto* label = new QLabel(QStringLiteral("获奖工号 0000"), bare.get());
            QFont font(QStringLiteral("Noto Sans CJK SC"));
            font.setPixelSize(107);
            label->setFont(font);
            label->resize(1024, 200);
        }
    }
    say("phase window");

    std::unique_ptr<FirstFrame> frame;
    if (what.startsWith(QLatin1String("startup"))) {
        frame = std::make_unique<FirstFrame>(window, [] {
            say("exposed");
            say("cpu " + QByteArray::number(ownCpuSeconds() * 1000, 'f', 2));  // all threads, to the frame
            QTimer::singleShot(300, qApp, [] {
                say("peak " + QByteArray::number(peakKilobytes()));
                QCoreApplication::exit(0);
            });
        });
        if (real) {
            // As main() runs it: the journal folder locked, the screen kept awake, the window shown, the
            // journal opened, the loop.
            real->setFullScreen(full);
            return real->run();
        }
    }
    // Full screen from the start, as with --full-screen, or the window.
    if (full && real)
        real->window().toggleFullScreen();
    else if (full)
        window->showFullScreen();
    else
        window->show();
    if (frame) return QApplication::exec();

    // Rolling: the program's own draw button, or a bare 1 ms timer doing nothing.
    QTimer bareTimer;
    QTimer* timer = &bareTimer;
    std::unique_ptr<PaintCounter> frames;
    int ticks = 0;
    double cpuAtStart = 0;
    QTimer::singleShot(500, qApp, [&] {
        if (program) {
            timer = window->findChild<QTimer*>(QStringLiteral("时钟1"));
            frames = std::make_unique<PaintCounter>(window->findChild<QWidget*>(QStringLiteral("标签1")));
            window->findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        } else if (auto* label = window->findChild<QLabel*>(QStringLiteral("标签1"))) {
            // Where the program's number stands, scaled as its layout is in full screen.
            const QSize design = ui::kWindowSize;
            const qreal scale =
                std::min(window->width() / qreal(design.width()), window->height() / qreal(design.height()));
            const QPoint offset((window->width() - int(design.width() * scale)) / 2,
                                (window->height() - int(design.height() * scale)) / 2);
            label->setGeometry(ui::scaledGeometry(designPlace(u"标签1"), scale, offset));
            QFont font(QStringLiteral("微软雅黑"));
            font.setPixelSize(ui::scaledPixels(160, scale));
            label->setFont(font);
            frames = std::make_unique<PaintCounter>(label);
            // As often as a screen shows a frame: a label shown numbers faster paints frames nobody sees.
            bareTimer.setTimerType(Qt::PreciseTimer);
            bareTimer.start(16);
            QObject::connect(&bareTimer, &QTimer::timeout, label, [label] {
                label->setText(
                    QString::number(QRandomGenerator::global()->bounded(10000)).rightJustified(4, u'0'));
            });
        } else {
            bareTimer.setTimerType(Qt::PreciseTimer);
            bareTimer.start(1);
        }
        QObject::connect(timer, &QTimer::timeout, qApp, [&] { ++ticks; });
        cpuAtStart = ownCpuSeconds();
        // Whether the window covers its screen, as full screen must.
        const QScreen* screen = window->screen();
        say(QByteArray("covers ") + (screen && window->geometry() == screen->geometry() ? "1" : "0"));
        say("rolling");
        QTimer::singleShot(kRollMilliseconds, qApp, [&] {
            const double cpu = ownCpuSeconds() - cpuAtStart;
            say("done " + QByteArray::number(ticks) + ' ' + QByteArray::number(cpu, 'f', 4) + ' ' +
                QByteArray::number(frames ? frames->count : 0));
            QCoreApplication::exit(0);
        });
    });
    return QApplication::exec();
}

struct ChildRun {
    QList<QByteArray> lines;
    QList<qint64> at;  // milliseconds since start, per line
    QList<double> serverCpu;
    QString ending;  // how the child ended, for a benchmark that fails on it
};

ChildRun runChild(const QString& what, const QString& serverPid, const QString& journals = {},
                  const QProcessEnvironment& environment = {}) {
    ChildRun run;
    QProcess process;
    if (!environment.isEmpty()) process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);  // a child's complaints are seen
    QElapsedTimer clock;
    clock.start();
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what, journals});
    while (process.state() != QProcess::NotRunning || process.canReadLine()) {
        if (process.canReadLine()) {
            run.lines << process.readLine().trimmed();
            run.at << clock.elapsed();
            run.serverCpu << (serverPid.isEmpty() ? 0 : cpuSeconds(serverPid));
        } else {
            process.waitForReadyRead(50);
        }
    }
    run.ending = process.exitStatus() == QProcess::CrashExit
                     ? QStringLiteral("%1 crashed").arg(what)
                     : QStringLiteral("%1 ended with status %2").arg(what).arg(process.exitCode());
    return run;
}

const char* verdict(bool met) {
    return met ? "met" : "NOT MET";
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

int startup(int rounds) {
    const QString children[] = {QStringLiteral("startup-bare"),      QStringLiteral("startup-program"),
                                QStringLiteral("startup-text"),      QStringLiteral("startup-program-full"),
                                QStringLiteral("startup-bare-full"), QStringLiteral("startup-plain")};
    constexpr int kChildren = std::size(children);
    QList<double> time[kChildren], peak[kChildren], cpu[kChildren];
    const QByteArray phases[] = {"main", "application", "fonts", "window", "shown", "expose"};
    QMap<QByteArray, QList<double>> phaseTimes[2];  // of the bare window and of the program
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < kChildren; ++which) {
            const ChildRun run = runChild(children[which], {});
            for (int i = 0; i < run.lines.size(); ++i) {
                if (run.lines[i].startsWith("phase ") && which < 2)
                    phaseTimes[which][run.lines[i].mid(6)] << run.at[i];
                if (run.lines[i] == "exposed")
                    time[which] << run.at[i];
                else if (run.lines[i].startsWith("peak "))
                    peak[which] << run.lines[i].mid(5).toDouble() / 1024;
                else if (run.lines[i].startsWith("cpu "))
                    cpu[which] << run.lines[i].mid(4).toDouble();
            }
        }
    }
    const double t0 = median(time[0]), t1 = median(time[1]), m0 = median(peak[0]), m1 = median(peak[1]);
    const double t2 = median(time[2]), m2 = median(peak[2]);
    // Each round runs the bare window and the program one after the other: the ratio within a round leaves
    // out most of what the machine's load does from one round to the next.
    QList<double> paired, pairedPlain;
    for (qsizetype i = 0; i < std::min(time[0].size(), time[1].size()); ++i)
        paired << time[1][i] / time[0][i];
    for (qsizetype i = 0; i < std::min(time[5].size(), time[1].size()); ++i)
        pairedPlain << time[1][i] / time[5][i];
    const double t5 = median(time[5]), m5 = median(peak[5]);
    std::printf("start-up to the first exposed frame, median of %d:\n", rounds);
    std::printf(
        "  the same window with plain Qt widgets %.0f ms, prize draw %.0f ms, ratio %.2f; median of the "
        "rounds'\n"
        "  ratios %.2f (goal <= 1.0: %s)\n",
        t5, t1, t1 / t5, median(pairedPlain), verdict(median(pairedPlain) <= 1.0));
    std::printf(
        "  bare window %.0f ms, prize draw %.0f ms, ratio %.2f; median of the rounds' ratios %.2f\n"
        "  (goal <= 1.3)\n",
        t0, t1, t1 / t0, median(paired));
    std::printf("  for context, a bare window with one Chinese label: %.0f ms, ratio %.2f\n", t2, t2 / t0);
    const double t3 = median(time[3]), t4 = median(time[4]);
    std::printf(
        "  the prize draw in full screen: %.0f ms, %.2f of windowed (goal <= 1.1); the bare window in\n"
        "  full screen %.0f ms, %.2f of windowed, the prize draw %.2f of it\n",
        t3, t3 / t1, t4, t4 / t0, t3 / t4);
    std::printf("  phases, median ms since the start:   bare  prize draw\n");
    const char* names[] = {"into main (the libraries loaded)",
                           "QApplication (platform, X server)",
                           "the program's fonts registered",
                           "the window built",
                           "shown",
                           "the X server's first expose"};
    for (int i = 0; i < 6; ++i) {
        const auto cell = [&](int which) {
            const QList<double> times = phaseTimes[which].value(phases[i]);
            return times.isEmpty() ? QByteArray("     -")
                                   : QByteArray::number(median(times), 'f', 0).rightJustified(6);
        };
        std::printf("    %-34s %s  %s\n", names[i], cell(0).constData(), cell(1).constData());
    }
    std::printf("    %-34s %6.0f  %6.0f\n", "the first frame painted and sent", t0, t1);
    const double c0 = median(cpu[0]), c1 = median(cpu[1]);
    std::printf(
        "  CPU time to the first frame, which waiting on the X server and the machine's load leave out:\n"
        "  bare window %.0f ms, prize draw %.0f ms, ratio %.2f\n",
        c0, c1, c1 / c0);
    std::printf("peak memory (VmHWM), median of %d:\n", rounds);
    std::printf(
        "  the same window with plain Qt widgets %.1f MB, prize draw %.1f MB, ratio %.2f (goal <= 1.0: %s)\n",
        m5, m1, m1 / m5, verdict(m1 <= m5));
    std::printf("  bare window %.1f MB, prize draw %.1f MB, ratio %.2f (goal <= 1.35)\n", m0, m1, m1 / m0);
    std::printf("  for context, a bare window with one Chinese label: %.1f MB, ratio %.2f\n", m2, m2 / m0);
    return 0;
}

int roll(const QString& serverPid, int rounds, bool full) {
    const QString suffix = full ? QStringLiteral("-full") : QString();
    // A bare 1 ms timer that paints nothing, the prize draw, and a plain label shown a new number 60 times a
    // second.
    const QString children[] = {QStringLiteral("roll-bare"), QStringLiteral("roll-program"),
                                QStringLiteral("roll-plain")};
    QList<double> ticks[3], cpu[3], server[3], frames[3];
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 3; ++which) {
            const ChildRun run = runChild(children[which] + suffix, serverPid);
            const qsizetype start = run.lines.indexOf("rolling");
            qsizetype done = -1;
            for (qsizetype i = 0; i < run.lines.size(); ++i)
                if (run.lines[i].startsWith("done ")) done = i;
            if (start < 0 || done < 0) {
                std::fprintf(stderr, "a child did not report: %s, after printing \"%s\"\n",
                             qPrintable(run.ending), run.lines.join("\", \"").constData());
                return 1;
            }
            if (full && !run.lines.contains("covers 1")) {
                std::fprintf(stderr,
                             "FAIL: a window in full screen does not cover the screen (%s): is there a "
                             "window manager?\n",
                             qPrintable(children[which]));
                return 1;
            }
            const QList<QByteArray> f = run.lines[done].split(' ');
            const double seconds = kRollMilliseconds / 1000.0;
            ticks[which] << f[1].toDouble() / seconds;
            cpu[which] << 100 * f[2].toDouble() / seconds;
            frames[which] << f[3].toDouble() / seconds;
            server[which] << 100 * (run.serverCpu[done] - run.serverCpu[start]) / seconds;
        }
    }
    const double t0 = median(ticks[0]), t1 = median(ticks[1]);
    const double c0 = median(cpu[0]), c1 = median(cpu[1]);
    const double x0 = median(server[0]), x1 = median(server[1]);
    const QSize screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize();
    std::printf(
        "rolling for %d s, median of %d%s:\n", kRollMilliseconds / 1000, rounds,
        full ? qPrintable(QStringLiteral(", full screen at %1 x %2").arg(screen.width()).arg(screen.height()))
             : "");
    std::printf("  ticks per second: bare 1 ms timer %.0f, prize draw %.0f, ratio %.2f (goal >= 0.95)\n", t0,
                t1, t1 / t0);
    const double c2 = median(cpu[2]), x2 = median(server[2]);
    std::printf(
        "  CPU of the program: plain label at 60 a second %.1f %%, prize draw %.1f %%, ratio %.2f (goal <= "
        "1: "
        "%s)\n",
        c2, c1, c1 / c2, verdict(c1 <= c2));
    std::printf(
        "  CPU of the X server: plain label at 60 a second %.1f %%, prize draw %.1f %%, ratio %.2f (goal <= "
        "1, "
        "or within a clock tick: %s)\n",
        x2, x1, x1 / x2, verdict(withinATick(x1, x2)));
    std::printf("  for context, a bare 1 ms timer painting nothing: program %.1f %%, X server %.1f %%\n", c0,
                x0);
    std::printf(
        "  frames of the number painted per second: prize draw %.0f (goal >= 55: %s), plain label %.0f\n",
        median(frames[1]), verdict(median(frames[1]) >= 55), median(frames[2]));
    return 0;
}

// An event with a stage: names and departments, a prize of many single stops.
QString stageEventOf(const QString& folder, bool stage) {
    QDir().mkpath(folder);
    QFile csv(folder + QStringLiteral("/staff.csv"));
    csv.open(QIODevice::WriteOnly);
    csv.write("工号,姓名,部门\r\n");
    const char* departments[] = {"市场部", "研发中心", "人力资源部", "北京分公司销售二部"};
    for (int i = 0; i < 500; ++i)
        csv.write(QByteArray::number(1000 + i) + ",职工" + QByteArray::number(i) + ',' + departments[i % 4] +
                  "\r\n");
    QFile toml(folder + QStringLiteral("/event.toml"));
    toml.open(QIODevice::WriteOnly);
    toml.write(
        QByteArray("organisation = \"北京华信科技集团股份有限公司总部\"\ntitle = \"2027 新春年会\"\n") +
        "participants = \"staff.csv\"\nshow = [\"部门\"]\nstage = " + (stage ? "true" : "false") +
        "\nvolume = 0\n[[prizes]]\nname = \"纪念奖\"\ncount = 400\n");
    return toml.fileName();
}

// The stage in full screen on this screen: its start-up beside the window's with the same event, its roll and
// its reveal beside a plain label at the number's place.
int stage(const QString& serverPid, int rounds) {
    QTemporaryDir folder;
    const QString staged = stageEventOf(folder.filePath(QStringLiteral("stage")), true);
    const QString form = stageEventOf(folder.filePath(QStringLiteral("form")), false);
    // Each child in a data folder of its own: none finds another's journal to offer.
    int children = 0;
    const auto ownData = [&] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           folder.filePath(QStringLiteral("data-%1").arg(++children)));
        return environment;
    };
    QList<double> startup[2];
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            const ChildRun run =
                runChild(QStringLiteral("startup-event-full"), {}, which ? staged : form, ownData());
            const qsizetype exposed = run.lines.indexOf("exposed");
            if (exposed < 0) {
                std::fprintf(stderr, "a child did not report: %s\n", qPrintable(run.ending));
                return 1;
            }
            startup[which] << run.at[exposed];
        }
    }
    const QString measured[] = {QStringLiteral("stage-plain"), QStringLiteral("stage-roll"),
                                QStringLiteral("stage-reveal")};
    QList<double> cpu[3], server[3], frames[3], reveal;
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 3; ++which) {
            const ChildRun run = runChild(measured[which], serverPid, staged, ownData());
            const qsizetype start = run.lines.indexOf("rolling");
            qsizetype done = -1;
            for (qsizetype i = 0; i < run.lines.size(); ++i)
                if (run.lines[i].startsWith("done ")) done = i;
            if (start < 0 || done < 0 || !run.lines.contains("covers 1")) {
                std::fprintf(stderr, "FAIL: %s did not measure full screen: %s, after printing \"%s\"\n",
                             qPrintable(measured[which]), qPrintable(run.ending),
                             run.lines.join("\", \"").constData());
                return 1;
            }
            const QList<QByteArray> f = run.lines[done].split(' ');
            const double seconds = kRollMilliseconds / 1000.0;
            frames[which] << f[1].toDouble() / seconds;
            cpu[which] << 100 * f[2].toDouble() / seconds;
            server[which] << 100 * (run.serverCpu[done] - run.serverCpu[start]) / seconds;
            if (which == 2) reveal << f[3].toDouble();
        }
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("the stage in full screen at %d x %d, median of %d:\n", screen.width(), screen.height(),
                rounds);
    const double s0 = median(startup[0]), s1 = median(startup[1]);
    std::printf(
        "  start-up to the first frame: the window %.0f ms, the stage %.0f ms, ratio %.2f (goal <= 1.5: "
        "%s)\n",
        s0, s1, s1 / s0, verdict(s1 <= 1.5 * s0));
    for (int which = 1; which < 3; ++which) {
        const double c = median(cpu[which]), x = median(server[which]);
        std::printf(
            "  %s: CPU of the program %.1f %% against the plain label's %.1f %%, ratio %.2f (goal <= 1: %s);"
            " of the X server %.1f %% against %.1f %% (goal <= 1, or within a clock tick: %s)\n",
            which == 1 ? "rolling" : "a stop revealed every 0.7 s", c, median(cpu[0]), c / median(cpu[0]),
            verdict(c <= median(cpu[0])), x, median(server[0]), verdict(withinATick(x, median(server[0]))));
    }
    std::printf(
        "  frames a second: of the rolling number %.0f (goal >= 55: %s), of the reveal's cards %.0f (goal >= "
        "55: "
        "%s), the plain label %.0f\n",
        median(frames[1]), verdict(median(frames[1]) >= 55), median(reveal), verdict(median(reveal) >= 55),
        median(frames[0]));
    return 0;
}

// The stops of whole events, with the journal on the disk and without it, side by side.
int stop(int events) {
    // A folder on the disk the program runs from, not a memory file system.
    QTemporaryDir disk(QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX"));
    QList<double> latency[2];
    platform::ReseededRandom random;
    YesDialogs dialogs;
    for (int event = 0; event < events; ++event) {
        for (int journaled = 0; journaled < 2; ++journaled) {
            ui::MainWindow window({&dialogs, nullptr, &random});
            if (journaled) window.openJournal(disk.filePath(QString::number(event)));
            auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
            for (int position = 1; position < 60; ++position) {
                button->click();
                for (int tick = 0; tick < 3; ++tick) window.tick();
                QElapsedTimer clock;
                clock.start();
                button->click();
                latency[journaled] << clock.nsecsElapsed() / 1e6;
            }
        }
    }
    const auto worst = [](const QList<double>& values) {
        return *std::max_element(values.begin(), values.end());
    };
    std::printf("a stop, over %d events of 59 stops, journal in %s:\n", events, qPrintable(disk.path()));
    std::printf("  without the journal: median %.3f ms, worst %.3f ms\n", median(latency[0]),
                worst(latency[0]));
    std::printf("  with the journal:    median %.3f ms, worst %.3f ms\n", median(latency[1]),
                worst(latency[1]));
    std::printf("  added by the journal: median %.3f ms, worst %.3f ms (goal: well under a frame, 16 ms)\n",
                median(latency[1]) - median(latency[0]), worst(latency[1]) - worst(latency[0]));
    return 0;
}

// An event file of so many participants, with a participants file beside it.
QString eventOf(const QString& folder, int participants, int winners = 59) {
    QDir().mkpath(folder);
    QFile csv(folder + QStringLiteral("/staff.csv"));
    csv.open(QIODevice::WriteOnly);
    csv.write("工号,姓名\r\n");
    for (int i = 0; i < participants; ++i)
        csv.write(QByteArray::number(i).rightJustified(6, '0') + ",职工\r\n");
    QFile toml(folder + QStringLiteral("/event.toml"));
    toml.open(QIODevice::WriteOnly);
    toml.write("organisation = \"X\"\nparticipants = \"staff.csv\"\n[[prizes]]\nname = \"纪念奖\"\ncount = " +
               QByteArray::number(winners) + '\n');
    return toml.fileName();
}

// Start-up with the journal of 5,000 stops to resume, as the operator meets it: to the question, and from Yes
// to the window restored; beside a fresh start of the same event, each in a data folder of its own.
int resume(int rounds) {
    constexpr int kStops = 5000;
    QTemporaryDir disk(QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX"));
    const QString eventFile = eventOf(disk.filePath(QStringLiteral("event")), 6000, kStops);
    const draw::Event event = std::get<draw::Event>(draw::loadEventFile(eventFile));
    const QString data[] = {disk.filePath(QStringLiteral("fresh")), disk.filePath(QStringLiteral("resumed"))};
    {
        // As a run that died after its last stop leaves it: written at once, not a line synced at a time.
        const QString folder = data[1] + QStringLiteral("/prize-draw/journals");
        platform::DiskFileSystem().makePrivateFolder(folder);
        QFile journal(folder + QStringLiteral("/2026-12-18_19-30-00.journal"));
        journal.open(QIODevice::WriteOnly);
        QByteArray bytes = records::journalHeader(QDateTime::currentDateTime(), event.identity());
        platform::ReseededRandom random;
        draw::Draw draw(event, random);
        for (int position = 1; position <= kStops; ++position) {
            draw.click();
            draw.tick();
            const draw::Stop stop = std::get<draw::Stop>(draw.click());
            const QByteArray previous = bytes.mid(bytes.lastIndexOf('\n', bytes.size() - 2) + 1, 8);
            bytes += records::journalLine(stop, previous);
        }
        journal.write(bytes);
    }
    QList<double> fresh, question, restored;
    int newest = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_DATA_HOME"), data[which]);
            const ChildRun run = runChild(QStringLiteral("resume-event"), {}, eventFile, environment);
            qint64 answered = -1;
            for (int i = 0; i < run.lines.size(); ++i) {
                if (run.lines[i] == "exposed" && which == 0) fresh << run.at[i];
                if (run.lines[i] == "question") question << run.at[i];
                if (run.lines[i] == "answered") answered = run.at[i];
                if (run.lines[i] == "restored" && answered >= 0) restored << run.at[i] - answered;
                if (run.lines[i] == "newest 1") ++newest;
            }
        }
    }
    std::printf("resuming an event of %d stops, median of %d:\n", kStops, rounds);
    const double f = median(fresh), q = median(question), r = median(restored);
    std::printf(
        "  a fresh start to its first frame %.0f ms; with the journal, to the question %.0f ms, ratio %.2f\n"
        "  (goal <= 1.2: %s); from Yes to the window restored %.0f ms; the list shows its newest line\n"
        "  after %d of %d resumes\n",
        f, q, q / f, verdict(q / f <= 1.2), r, newest, int(restored.size()));
    return 0;
}

// A re-seed from the operating system's entropy and one pick, as every tick makes them.
int pick() {
    platform::ReseededRandom random;
    const int picks = 200000;
    int sum = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < picks; ++i) {
        random.reseed();
        sum += random.between(1, 100);
    }
    const double each = clock.nsecsElapsed() / 1e3 / picks;
    std::printf("a re-seed and a pick: %.2f us (goal <= 2 us; checksum %d)\n", each, sum % 7);
    return 0;
}

// Stops as the X server sees them, the program's and a bare window's: from the click sent (XTest) to the last
// drawing of the frame that shows the result (Damage), the program's journal on the disk it runs from.
int stopAtServer(int stops) {
    QTemporaryDir disk(QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX"));
    const QString eventFile = eventOf(disk.filePath(QStringLiteral("event")), stops + 100, stops);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    QElapsedTimer clock;
    clock.start();
    const auto now = [&clock] { return clock.nsecsElapsed() / 1000; };  // microseconds
    // When the last drawing after since came, once none has come for quiet milliseconds; -1 if none.
    const auto lastDrawing = [&](qint64 since, int quiet) {
        qint64 last = -1;
        while (now() - std::max(since, last) < quiet * 1000) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
                if ((event->response_type & 0x7F) == damage->first_event + XCB_DAMAGE_NOTIFY) last = now();
                std::free(event);
            }
            QThread::usleep(100);
        }
        return last;
    };

    const char* names[] = {"a bare window", "the prize draw"};
    QList<double> latency[2];
    QList<int> paints;
    for (int which = 0; which < 2; ++which) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), disk.filePath(QString::number(which)));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"),
             which ? QStringLiteral("stopwatch-program") : QStringLiteral("stopwatch-bare"), eventFile});
        QList<QByteArray> told;
        while (told.isEmpty() && child.waitForReadyRead(10000)) {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("window ")) told = line.split(' ');
            }
        }
        if (told.size() != 4) {
            std::fprintf(stderr, "%s did not come up\n", names[which]);
            return 1;
        }
        const xcb_window_t window = told[1].toUInt();
        xcb_damage_create(x, xcb_generate_id(x), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        const auto click = [&] {
            xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, told[2].toShort(),
                                told[3].toShort(), 0);
            xcb_test_fake_input(x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_flush(x);
        };
        lastDrawing(now(), 300);
        for (int stop = 0; stop < stops; ++stop) {
            click();  // the roll starts
            QThread::msleep(120);
            lastDrawing(now(), 5);  // just after a frame of the roll
            const qint64 sent = now();
            click();  // and stops
            const qint64 drawn = lastDrawing(sent, 60);
            latency[which] << (drawn < 0 ? 1e9 : (drawn - sent) / 1000.0);
        }
        click();  // a last roll tells the last stop's paints
        QThread::msleep(100);
        while (child.waitForReadyRead(200) || child.canReadLine()) {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("paints ") && which == 1) paints << line.mid(7).toInt();
            }
            if (!child.canReadLine() && !child.waitForReadyRead(200)) break;
        }
        child.kill();
        child.waitForFinished();
    }
    xcb_disconnect(x);
    const auto worst = [](const QList<double>& values) {
        return *std::max_element(values.begin(), values.end());
    };
    const double bare = median(latency[0]), program = median(latency[1]);
    const bool once = std::all_of(paints.begin(), paints.end(), [](int n) { return n == 1; });
    std::printf(
        "a stop as the X server sees it, from the click to the last drawing of its frame, %d stops:\n",
        stops);
    std::printf("  bare window: median %.2f ms, worst %.2f ms\n", bare, worst(latency[0]));
    std::printf(
        "  prize draw, journal on %s: median %.2f ms, ratio %.2f (goal <= 2: %s); first %.2f ms,\n"
        "  worst %.2f ms (goal: every one <= 16 ms: %s)\n",
        qPrintable(disk.path()), program, program / bare, verdict(program / bare <= 2), latency[1].value(0),
        worst(latency[1]), verdict(worst(latency[1]) <= 16));
    std::printf("  the number painted once at each of %d stops told: %s\n", int(paints.size()),
                verdict(once && paints.size() >= stops - 1));
    for (int i = 0; i < paints.size(); ++i) {
        if (paints[i] != 1) std::printf("    stop %d: the number painted %d times\n", i + 1, paints[i]);
    }
    return 0;
}

// Start-up and a stop, with 100 and with 100,000 participants.
int participants(int rounds) {
    QTemporaryDir disk(QDir::currentPath() + QStringLiteral("/bench-event-XXXXXX"));
    const QString files[] = {eventOf(disk.filePath(QStringLiteral("100")), 100),
                             eventOf(disk.filePath(QStringLiteral("100000")), 100000)};
    // Each phase's end, as the child tells it, and the first exposed frame.
    const QByteArray phases[] = {"phase application", "phase event",  "phase window",
                                 "phase shown",       "phase expose", "exposed"};
    constexpr int kPhases = std::size(phases);
    QList<double> time[2][kPhases], stops[2];
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            const ChildRun run = runChild(QStringLiteral("startup-event"), {}, files[which]);
            for (int i = 0; i < run.lines.size(); ++i)
                for (int phase = 0; phase < kPhases; ++phase)
                    if (run.lines[i] == phases[phase]) time[which][phase] << run.at[i];
        }
    }
    platform::ReseededRandom random;
    YesDialogs dialogs;
    for (int which = 0; which < 2; ++which) {
        const draw::Event event = std::get<draw::Event>(draw::loadEventFile(files[which]));
        for (int round = 0; round < rounds; ++round) {
            ui::MainWindow window({&dialogs, nullptr, &random}, event);
            auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
            for (int position = 1; position < event.closingPosition(); ++position) {
                button->click();
                window.tick();
                QElapsedTimer clock;
                clock.start();
                button->click();
                stops[which] << clock.nsecsElapsed() / 1e6;
            }
        }
    }
    std::printf("an event of 100 participants and of 100,000, median of %d:\n", rounds);
    const double small = median(time[0][kPhases - 1]), large = median(time[1][kPhases - 1]);
    std::printf("  start-up to the first exposed frame: %.0f ms and %.0f ms, ratio %.2f (goal <= 1.5)\n",
                small, large, large / small);
    const char* until[] = {"the application",  "the event read",     "the window made",
                           "the window shown", "the window exposed", "the first frame drawn"};
    for (int phase = 0; phase < kPhases; ++phase)
        std::printf("    %-34s %4.0f ms and %4.0f ms\n", until[phase], median(time[0][phase]),
                    median(time[1][phase]));
    std::printf("  a stop: %.3f ms and %.3f ms\n", median(stops[0]), median(stops[1]));
    return 0;
}

// Start-up and peak memory from 1,000 participants to 1,000,000, beside 100: what each participant costs.
int scale(int rounds) {
    QTemporaryDir disk(QDir::currentPath() + QStringLiteral("/bench-event-XXXXXX"));
    const int sizes[] = {100, 1000, 10000, 100000, 1000000};
    constexpr int kSizes = std::size(sizes);
    QString files[kSizes];
    for (int i = 0; i < kSizes; ++i) files[i] = eventOf(disk.filePath(QString::number(sizes[i])), sizes[i]);
    QList<double> time[kSizes], peak[kSizes];
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < kSizes; ++i) {
            const ChildRun run = runChild(QStringLiteral("startup-event"), {}, files[i]);
            for (int line = 0; line < run.lines.size(); ++line) {
                if (run.lines[line] == "exposed") time[i] << run.at[line];
                if (run.lines[line].startsWith("peak ")) peak[i] << run.lines[line].mid(5).toDouble();
            }
        }
    }
    std::printf("start-up and peak memory by the number of participants, median of %d:\n", rounds);
    std::printf("  %9s %12s %10s %18s %16s\n", "", "to the frame", "peak", "per participant", "");
    for (int i = 0; i < kSizes; ++i) {
        const double extra = sizes[i] - sizes[0];
        const double bytes = i ? (median(peak[i]) - median(peak[0])) * 1024 / extra : 0;
        const double micro = i ? (median(time[i]) - median(time[0])) * 1000 / extra : 0;
        std::printf("  %9d %9.0f ms %7.1f MB", sizes[i], median(time[i]), median(peak[i]) / 1024);
        if (i) std::printf(" %6.0f bytes %7.2f us", bytes, micro);
        std::printf("\n");
    }
    const double bytes = (median(peak[kSizes - 1]) - median(peak[0])) * 1024 / (sizes[kSizes - 1] - sizes[0]);
    const double seconds = median(time[kSizes - 1]) / 1000;
    std::printf(
        "  1,000,000 participants: %.0f bytes each (goal <= 100: %s), start-up %.2f s (goal <= 0.5 s: %s)\n",
        bytes, bytes <= 100 ? "met" : "NOT MET", seconds, seconds <= 0.5 ? "met" : "NOT MET");
    return 0;
}

// The same people as a workbook, as Excel writes one: every text a shared string, the staff numbers as text.
QString sheetEventOf(const QString& folder, int participants) {
    const QString event = eventOf(folder, participants);
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    QByteArray strings = "<sst " + main + "><si><t>工号</t></si><si><t>姓名</t></si><si><t>职工</t></si>";
    QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
    for (int i = 0; i < participants; ++i) {
        const QByteArray row = QByteArray::number(i + 2);
        strings += "<si><t>" + QByteArray::number(i).rightJustified(6, '0') + "</t></si>";
        rows += "<row r=\"" + row + "\"><c r=\"A" + row + "\" t=\"s\"><v>" + QByteArray::number(i + 3) +
                "</v></c><c r=\"B" + row + "\" t=\"s\"><v>2</v></c></row>";
    }
    QFile book(folder + QStringLiteral("/staff.xlsx"));
    book.open(QIODevice::WriteOnly);
    book.write(platform::ZipArchive::write(
        {{QStringLiteral("xl/workbook.xml"),
          "<workbook " + main +
              " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<sheets><sheet name=\"名单\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"/>"
          "</Relationships>"},
         {QStringLiteral("xl/sharedStrings.xml"), strings + "</sst>"},
         {QStringLiteral("xl/worksheets/sheet1.xml"),
          "<worksheet " + main + "><sheetData>" + rows + "</sheetData></worksheet>"}}));
    QFile toml(event);
    QByteArray text = (toml.open(QIODevice::ReadOnly), toml.readAll());
    toml.close();
    text.replace("staff.csv", "staff.xlsx");
    toml.open(QIODevice::WriteOnly | QIODevice::Truncate);
    toml.write(text);
    return event;
}

// Start-up and peak memory with the same people as a workbook and as CSV, side by side.
int sheets(int rounds) {
    QTemporaryDir disk(QDir::currentPath() + QStringLiteral("/bench-event-XXXXXX"));
    const int sizes[] = {100000, 1000000};
    for (const int size : sizes) {
        const QString files[] = {eventOf(disk.filePath(QStringLiteral("csv-%1").arg(size)), size),
                                 sheetEventOf(disk.filePath(QStringLiteral("xlsx-%1").arg(size)), size)};
        QList<double> time[2], peak[2];
        for (int round = 0; round < rounds; ++round) {
            for (int which = 0; which < 2; ++which) {
                const ChildRun run = runChild(QStringLiteral("startup-event"), {}, files[which]);
                for (int line = 0; line < run.lines.size(); ++line) {
                    if (run.lines[line] == "exposed") time[which] << run.at[line];
                    if (run.lines[line].startsWith("peak ")) peak[which] << run.lines[line].mid(5).toDouble();
                }
            }
        }
        const double t = median(time[1]) / median(time[0]), m = median(peak[1]) / median(peak[0]);
        std::printf("%d participants as .xlsx and as CSV, median of %d:\n", size, rounds);
        std::printf(
            "  to the first frame %.0f ms against %.0f ms, ratio %.2f; peak %.0f MB against %.0f MB, ratio "
            "%.2f\n",
            median(time[1]), median(time[0]), t, median(peak[1]) / 1024, median(peak[0]) / 1024, m);
        if (size == 100000)
            std::printf("  (goal: each <= 3: %s)\n", verdict(t <= 3 && m <= 3));
        else
            std::printf("  (goal: .xlsx <= 2 s and <= 300 MB: %s)\n",
                        verdict(median(time[1]) <= 2000 && median(peak[1]) / 1024 <= 300));
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (args.value(0) == QLatin1String("--child")) return child(argc, argv, args.value(1), args.value(2));
    // The program's journal folder, for the children that start it as main() does: a fresh one for the run,
    // not the user's.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    if (args.value(0) == QLatin1String("scale")) {
        QApplication app(argc, argv);
        return scale(args.value(1, QStringLiteral("3")).toInt());
    }
    if (args.value(0) == QLatin1String("sheets")) {
        QApplication app(argc, argv);
        return sheets(args.value(1, QStringLiteral("3")).toInt());
    }
    if (args.value(0) == QLatin1String("participants")) {
        QApplication app(argc, argv);
        ui::installFonts();
        return participants(args.value(1, QStringLiteral("7")).toInt());
    }
    if (args.value(0) == QLatin1String("stop-x")) {
        QCoreApplication app(argc, argv);
        return stopAtServer(args.value(1, QStringLiteral("200")).toInt());
    }
    if (args.value(0) == QLatin1String("stop")) {
        QApplication app(argc, argv);
        ui::installFonts();
        return stop(args.value(1, QStringLiteral("20")).toInt());
    }
    if (args.value(0) == QLatin1String("stage")) {
        QGuiApplication app(argc, argv);  // for the size of the screen
        return stage(args.value(1), args.value(2, QStringLiteral("3")).toInt());
    }
    if (args.value(0) == QLatin1String("roll")) {
        QGuiApplication app(argc, argv);  // for the size of the screen
        return roll(args.value(1), args.value(2, QStringLiteral("3")).toInt(),
                    args.value(3) == QLatin1String("full"));
    }
    QCoreApplication app(argc, argv);
    if (args.value(0) == QLatin1String("resume")) return resume(args.value(1, QStringLiteral("11")).toInt());
    if (args.value(0) == QLatin1String("pick")) return pick();
    if (args.value(0) == QLatin1String("startup"))
        return startup(args.value(1, QStringLiteral("11")).toInt());
    if (args.value(0) == QLatin1String("roll"))
        return roll(args.value(1), args.value(2, QStringLiteral("3")).toInt(),
                    args.value(3) == QLatin1String("full"));
    std::fprintf(
        stderr,
        "usage: bench-prize-draw startup [rounds] | roll <X server pid> [rounds] | stop [events] | "
        "stop-x [stops] | resume [rounds] | participants [rounds] | scale [rounds] | sheets [rounds] | "
        "stage <X server pid> [rounds] | pick\n");
    return 2;
}
