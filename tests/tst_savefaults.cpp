// Saves that fail on the real file system: the operator gets the failure message and loses nothing.

#include "ordinaryuser.h"
#include "rigs.h"
#include "session/winnerlistcommands.h"
#include "smalldisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

namespace {

const QString kFailed = QStringLiteral("文件另存为失败！");

struct Rig : SessionRig<> {
    explicit Rig(int lines) : SessionRig(3) {
        for (int i = 1; i <= lines; ++i)
            session.winnerList().append({i, QStringLiteral("纪念奖"), QString::number(1000 + i)});
    }
    void save() { session.save(); }
};

// What a path holds, to tell that a failed save left it alone.
QString snapshot(const QString& path) {
#ifdef Q_OS_LINUX
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("absent");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("pipe");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("device %1,%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
#endif
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("folder: ") +
               QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',');
    if (!info.exists()) return QStringLiteral("absent");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unreadable");
    return QStringLiteral("file: ") + QString::fromLatin1(file.readAll().toHex());
}

// Checks one failed save: the message and why, the dialog offered at once for another place (cancelled
// here), the target as it was, the list kept, no temporary file left.
void checkFailed(Rig& rig, const QString& target, const QString& before, const QString& knownBefore,
                 const QString& why) {
    QCOMPARE(int(rig.dialogs.boxes.size()), 1);
    QCOMPARE(rig.dialogs.boxes.back(),
             (ScriptedDialogs::Box{kFailed + session::WinnerListCommands::kFailedAdvice.arg(why),
                                   platform::MessageCode::OkWarning, QStringLiteral("失败")}));
    QCOMPARE(int(rig.dialogs.fileDialogs.size()), 2);  // a known file made known through the first
    QCOMPARE(snapshot(target), before);
    QCOMPARE(rig.session.commands().saveFileName(), knownBefore);
    QVERIFY(rig.session.winnerList().rowCount() > 0);
    const QFileInfo info(target);
    const QDir folder = info.dir();
    if (folder.exists()) {
        const QStringList temporaries =
            folder.entryList({info.fileName() + QStringLiteral(".*"), QStringLiteral(".prize-draw-*")},
                             QDir::AllEntries | QDir::Hidden);
        QCOMPARE(temporaries, QStringList{});
    }
}

// Puts a previous list at target: by a first save that makes it the known file, or written beforehand.
void givePrevious(Rig& rig, const QString& target, bool known) {
    if (known) {
        rig.dialogs.files.push_back(target);
        rig.save();
        QCOMPARE(rig.session.commands().saveFileName(), target);
        rig.dialogs.boxes.clear();
    } else {
        QFile previous(target);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("[1]old\r\n");
    }
}

}  // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT
private slots:
    void badNames_data();
    void badNames();
    void fullDisk_data();
    void fullDisk();
    void readOnly_data();
    void readOnly();
    void longNames_data();
    void longNames();
    void savesOverAndThroughLinks();
};

void TestSaveFaults::badNames_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder that does not exist") << "missing folder";
    QTest::newRow("name is a folder") << "folder";
    QTest::newRow("parent is a file") << "parent file";
#ifdef Q_OS_LINUX
    QTest::newRow("name is a pipe") << "pipe";
    if (isRoot()) QTest::newRow("name is a device") << "device";
#endif
}

void TestSaveFaults::badNames() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString target;
    if (kind == QLatin1String("missing folder")) {
        target = dir.filePath(QStringLiteral("没有/名单.txt"));
    } else if (kind == QLatin1String("folder")) {
        target = dir.filePath(QStringLiteral("名单.txt"));
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    } else if (kind == QLatin1String("parent file")) {
        QFile parent(dir.filePath(QStringLiteral("plain")));
        QVERIFY(parent.open(QIODevice::WriteOnly));
        parent.write("kept\r\n");
        parent.close();
        target = dir.filePath(QStringLiteral("plain/名单.txt"));
#ifdef Q_OS_LINUX
    } else if (kind == QLatin1String("pipe")) {
        target = dir.filePath(QStringLiteral("pipe"));
        QVERIFY(mkfifo(QFile::encodeName(target).constData(), 0666) == 0);
    } else if (kind == QLatin1String("device")) {
        // A device node of our own, like /dev/null, that replacing would destroy.
        target = dir.filePath(QStringLiteral("null"));
        QVERIFY(mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
#endif
    }
    const QString parent = QFileInfo(target).path();
    const QString before = snapshot(target);
    const QString parentBefore = snapshot(parent);

    Rig rig(3);
    rig.dialogs.files.push_back(target);
    rig.save();

    using Commands = session::WinnerListCommands;
    const bool noFolder = kind == QLatin1String("missing folder") || kind == QLatin1String("parent file");
    checkFailed(rig, target, before, QString(), noFolder ? Commands::kFolderGone : Commands::kNotAFile);
    QCOMPARE(snapshot(parent), parentBefore);
    // The next save asks for a file again.
    rig.save();
    QCOMPARE(int(rig.dialogs.fileDialogs.size()), 3);
}

void TestSaveFaults::fullDisk_data() {
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("freeBytes");
    QTest::addColumn<int>("entries");
    QTest::newRow("list larger than the space left, through the dialog") << false << 4096 << 3000;
    QTest::newRow("list larger than the space left, known file") << true << 4096 << 3000;
    QTest::newRow("no space at all, short list, through the dialog") << false << 0 << 2;
    QTest::newRow("no space at all, short list, known file") << true << 0 << 2;
}

void TestSaveFaults::fullDisk() {
    QFETCH(bool, known);
    QFETCH(int, freeBytes);
    QFETCH(int, entries);
    if (!isRoot()) QSKIP("mounting a small tmpfs needs root");
    SmallDisk disk(64);
    if (!disk.isMounted()) QSKIP("this machine does not let the test mount a tmpfs");

    const QString target = disk.path() + QStringLiteral("/名单.txt");
    Rig rig(2);
    givePrevious(rig, target, known);
    if (QTest::currentTestFailed()) return;
    // Fill the disk but for freeBytes, then save the list.
    QVERIFY(disk.fill(freeBytes));
    for (int i = 0; i < entries; ++i)
        rig.session.winnerList().append({i, QStringLiteral("纪念奖"), QString::number(1000 + i % 9000)});

    const QString before = snapshot(target);
    if (!known) rig.dialogs.files.push_back(target);
    rig.save();
    checkFailed(rig, target, before, known ? target : QString(), session::WinnerListCommands::kDiskFull);

    // In the same run, saved to another place, a USB stick say, in the dialog the failure offers.
    QTemporaryDir stick;
    const QString elsewhere = stick.filePath(QStringLiteral("名单.txt"));
    rig.dialogs.boxes.clear();
    rig.dialogs.files = known ? std::deque<QString>{elsewhere} : std::deque<QString>{target, elsewhere};
    rig.save();
    QCOMPARE(rig.session.commands().saveFileName(), elsewhere);
    QCOMPARE(rig.dialogs.boxes.back().text, elsewhere + QStringLiteral("\r\n保存成功！"));
    QCOMPARE(snapshot(target), before);
}

void TestSaveFaults::readOnly_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("known");
    QTest::newRow("read-only file, through the dialog") << "file" << false;
    QTest::newRow("read-only file, known") << "file" << true;
    QTest::newRow("read-only folder, through the dialog") << "folder" << false;
    QTest::newRow("read-only folder, known") << "folder" << true;
}

void TestSaveFaults::readOnly() {
    QFETCH(QString, kind);
    QFETCH(bool, known);
    if (isRoot()) {
        // Permission bits stop nothing for root: run this case again as an ordinary user.
        QString failure;
        if (!rerunAsOrdinaryUser(60000, &failure)) QSKIP("setpriv is not available to drop root");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        return;
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("名单夹"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/名单.txt");
    Rig rig(2);
    givePrevious(rig, target, known);
    if (QTest::currentTestFailed()) return;
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    if (kind == QLatin1String("file"))
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
    else
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    rig.session.winnerList().append({3, QStringLiteral("纪念奖"), QStringLiteral("6481")});
    const QString before = snapshot(target);
    if (!known) rig.dialogs.files.push_back(target);
    rig.save();
#ifdef Q_OS_WIN
    if (kind == QLatin1String("folder")) {
        // Windows' read-only attribute on a folder keeps nothing out of it: the save goes through.
        QCOMPARE(rig.dialogs.boxes.back().text, target + QStringLiteral("\r\n保存成功！"));
        QCOMPARE(snapshot(target).count(QStringLiteral("0d0a")), 6);
        return;
    }
#endif
    checkFailed(rig, target, before, known ? target : QString(), session::WinnerListCommands::kNoPermission);
}

// The length of a file's name as the file system counts it: Linux in UTF-8 bytes, Windows in UTF-16 units.
qsizetype nameLength(const QString& name) {
#ifdef Q_OS_WIN
    return name.size();
#else
    return name.toUtf8().size();
#endif
}

void TestSaveFaults::longNames_data() {
    QTest::addColumn<int>("length");
    for (int length : {200, 248, 249, 252, 255}) QTest::addRow("%d long", length) << length;
}

void TestSaveFaults::longNames() {
    // A name as long as the file system allows saves every time, not only the first.
    QFETCH(int, length);
    QTemporaryDir dir;
#ifdef Q_OS_WIN
    // In Latin letters, so that the name is as long under Wine, whose files are Linux's, as on Windows.
    const QString stem = QStringLiteral("list");
#else
    const QString stem = QStringLiteral("名单");
#endif
    const QString name =
        stem + QString(length - nameLength(stem) - 4, QLatin1Char('n')) + QStringLiteral(".txt");
    QCOMPARE(nameLength(name), length);
    const QString target = dir.filePath(name);
    Rig rig(2);
    rig.dialogs.files.push_back(target);
    for (int save = 1; save <= 3; ++save) {
        rig.session.winnerList().append({2 + save, QStringLiteral("纪念奖"), QString::number(2000 + save)});
        rig.save();
        QCOMPARE(rig.dialogs.boxes.back().text, target + QStringLiteral("\r\n保存成功！"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("\r\n"), 2 * (2 + save));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestSaveFaults::savesOverAndThroughLinks() {
    // A save, a second one over it, and a failed one: each time the file holds exactly one whole list.
    QTemporaryDir dir;
    platform::DiskFileSystem files;
    const auto save = [&files](const QString& name, const QStringList& lines) {
        auto file = files.openForRewriting(name);
        if (!file) return false;
        for (const QString& line : lines) file->writeLine(line);
        return file->close();
    };
    const QString list = dir.filePath(QStringLiteral("抽奖 名单.txt"));
    QVERIFY(save(list, {QStringLiteral("[1]纪念奖"), QStringLiteral("6481")}));
    QCOMPARE(snapshot(list), QStringLiteral("file: 5b315dbccdc4eebdb10d0a363438310d0a"));
    QVERIFY(save(list, {QStringLiteral("0001")}));
    QCOMPARE(snapshot(list), QStringLiteral("file: 303030310d0a"));
    // A line GB18030 cannot hold (a lone surrogate) fails the save, which leaves the list as it was.
    QVERIFY(!save(list, {QStringLiteral("0002"), QString(QChar(0xD800))}));
    QCOMPARE(snapshot(list), QStringLiteral("file: 303030310d0a"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("抽奖 名单.txt")});

#ifdef Q_OS_UNIX
    // Through a chain of links: the list at its end is rewritten with the permissions it had, the links stay.
    QVERIFY(QFile::setPermissions(list, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link1 = dir.filePath(QStringLiteral("link1"));
    const QString link2 = dir.filePath(QStringLiteral("link2"));
    QVERIFY(QFile::link(list, link1));
    QVERIFY(QFile::link(link1, link2));
    QVERIFY(save(link2, {QStringLiteral("0003")}));
    QCOMPARE(snapshot(list), QStringLiteral("file: 303030330d0a"));
    QCOMPARE(QFileInfo(link1).symLinkTarget(), list);
    QCOMPARE(QFileInfo(link2).symLinkTarget(), link1);
    QCOMPARE(QFileInfo(list).permissions() & QFileDevice::Permissions(0x7077),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // A new file gets what the user's umask gives.
    const mode_t before = ::umask(027);
    const auto restore = qScopeGuard([before] { ::umask(before); });
    const QString fresh = dir.filePath(QStringLiteral("新名单.txt"));
    QVERIFY(save(fresh, {QStringLiteral("0004")}));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
#endif
}

int main(int argc, char** argv) {
    // The ordinary user of the read-only cases has no home and no runtime folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit());
    QApplication app(argc, argv);
    TestSaveFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefaults.moc"
