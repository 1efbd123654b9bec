#include "ordinaryuser.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

bool isRoot() {
#ifdef Q_OS_LINUX
    return geteuid() == 0;
#else
    return false;
#endif
}

bool rerunAsOrdinaryUser(int milliseconds, QString* failure) {
    QProcess child;
    // The ordinary user may not read the files of root's build (a private temporary folder, say): the
    // offscreen platform as it comes, with no configuration file of ours.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag()) function += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(), function});
    if (!child.waitForStarted()) return false;
    if (!child.waitForFinished(milliseconds) || child.exitCode() != 0)
        *failure = QStringLiteral("the run as an ordinary user failed");
    return true;
}
