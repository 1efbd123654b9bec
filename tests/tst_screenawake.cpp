// Keeping the screen awake, against a stand-in screen-saver service on a private session bus, and with no
// service at all; and the session bus connected ahead, as the program starts.

#include "platform/screenawake.h"
#include "platform/sessionbus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstring>

namespace {

// The desktop's screen-saver service, as far as the program uses it; it tells on standard output what it
// was asked.
class StandIn final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        std::printf("Inhibit %s %s\n", qUtf8Printable(application), qUtf8Printable(reason));
        std::fflush(stdout);
        return 4711;
    }
    void UnInhibit(uint cookie) {
        std::printf("UnInhibit %u\n", cookie);
        std::fflush(stdout);
    }
};

QByteArray g_bus;  // the private bus's address

QByteArray nextLine(QProcess& process) {
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(5000)) return "<nothing>";
    }
    return process.readLine().trimmed();
}

}  // namespace

class TestScreenAwake : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void heldAndGivenBack();
    void noServiceNoHarm();
    void busConnectedAhead();
    void noBusStarted();
    void slowBusConnectedAhead();

private:
    QProcess m_daemon;
};

void TestScreenAwake::initTestCase() {
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) QSKIP("dbus-daemon is not installed");
    QVERIFY(m_daemon.waitForReadyRead(5000));
    g_bus = m_daemon.readLine().trimmed();
    QVERIFY(!g_bus.isEmpty());
    // Before anything asks for the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", g_bus);
}

void TestScreenAwake::cleanupTestCase() {
    m_daemon.kill();
    m_daemon.waitForFinished();
}

void TestScreenAwake::heldAndGivenBack() {
    QProcess service;
    service.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stand-in")});
    QCOMPARE(nextLine(service), QByteArray("ready"));
    {
        platform::ScreenAwake awake;
        QTRY_VERIFY(awake.isHeld());
        QCOMPARE(nextLine(service), QByteArray("Inhibit prize-draw 抽奖进行中"));
    }
    QCOMPARE(nextLine(service), QByteArray("UnInhibit 4711"));
    service.kill();
    service.waitForFinished();
}

void TestScreenAwake::noServiceNoHarm() {
    platform::ScreenAwake awake;
    QTest::qWait(300);  // nothing to wait for: a while in which nothing may be held
    QVERIFY(!awake.isHeld());
}

void TestScreenAwake::busConnectedAhead() {
    // The program connects to the bus on a thread while QApplication starts; the connection serves the
    // application: the screen is held as before.
    QProcess service;
    service.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stand-in")});
    QCOMPARE(nextLine(service), QByteArray("ready"));
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--ahead")});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("connected\nheld"));
    QCOMPARE(nextLine(service), QByteArray("Inhibit prize-draw 抽奖进行中"));
    service.kill();
    service.waitForFinished();
}

void TestScreenAwake::noBusStarted() {
    // Where the desktop has no session bus, D-Bus would start one for the program that outlives it: the
    // program asks for none, so neither it nor Qt's accessibility bridge starts one.
    QTemporaryDir runtime;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--no-bus")});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("disabled: not connected"));
}

void TestScreenAwake::slowBusConnectedAhead() {
    // A bus that takes its time: QApplication is made while the bus's thread still waits, and Qt must still
    // take the main thread for the application's; when it took the bus's, the application's event loop was
    // not the main thread's and the program could hang once its window was drawn. Here the bus never
    // answers, and start-up goes on without it.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bus")));
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    QCOMPARE(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(listen(listening, 4), 0);  // connections are taken, and never answered
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8("unix:path=" + path));
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--ahead")});
    // Until the program has connected, and waits for the bus's answer.
    pollfd connecting{listening, POLLIN, 0};
    QTRY_VERIFY_WITH_TIMEOUT(poll(&connecting, 1, 0) == 1, 10000);
    close(listening);  // the bus goes: the program's connection fails
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("not connected"));
}

namespace {

// The child: started as main() starts the program, it says whether Qt took another thread for the main one,
// whether it is connected to the bus, and whether the screen was held.
int connectedAhead(int argc, char** argv) {
    std::future<void> bus = platform::connectSessionBus();
    QThread::msleep(50);  // QApplication's start, which takes a while, with the bus's thread at work
    QCoreApplication app(argc, argv);
    // Qt's main thread, whose events the application's loop runs, is this one.
    if (QCoreApplication::eventDispatcher() != QThread::currentThread()->eventDispatcher())
        std::puts("the application's loop is another thread's");
    bus.wait();
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::puts("not connected");
        return 0;
    }
    std::puts("connected");
    platform::ScreenAwake awake;
    QElapsedTimer waited;
    waited.start();
    while (!awake.isHeld() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::puts(awake.isHeld() ? "held" : "not held");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && QByteArray(argv[1]) == "--ahead") return connectedAhead(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--no-bus") {
        platform::connectSessionBus().wait();
        QCoreApplication app(argc, argv);
        const bool connected = QDBusConnection::sessionBus().isConnected();
        std::printf("%s %s\n", qgetenv("DBUS_SESSION_BUS_ADDRESS").constData(),
                    connected ? "connected" : "not connected");
        return 0;
    }
    if (argc == 2 && QByteArray(argv[1]) == "--stand-in") {
        QCoreApplication app(argc, argv);
        StandIn standIn;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &standIn,
                                QDBusConnection::ExportAllSlots) ||
            !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")))
            return 1;
        std::puts("ready");
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    QCoreApplication app(argc, argv);
    TestScreenAwake test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenawake.moc"
