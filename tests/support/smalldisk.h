#pragma once

#include <QString>
#include <QTemporaryDir>

// A small disk of the test's own, a tmpfs mounted for as long as it lives (root only): never a save or a
// journal to /dev/full, which as root would replace the device.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }

    // Fills the disk with a file of its own until no byte more fits, then gives back freeBytes of it.
    bool fill(qint64 freeBytes = 0);
    // Takes the filling away.
    bool empty();

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};
