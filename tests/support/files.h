#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Writes the bytes as the whole of the file, made or replaced; the test fails where they are not all written.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}
