// Keeping the screen awake, against a stand-in screen-saver service on a private session bus, and with no
// service at all.

#include "platform/screenawake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>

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
    QTest::qWait(300);
    QVERIFY(!awake.isHeld());
}

int main(int argc, char** argv) {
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
