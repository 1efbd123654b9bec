#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform {

// A file being rewritten, a line (or a piece) at a time. Nothing reaches the target until close() succeeds;
// a file destroyed without a successful close() leaves the target as it was.
class LineFile {
public:
    virtual ~LineFile() = default;

    // Writes the line as GBK bytes followed by CR LF; false if any byte could not be written.
    virtual bool writeLine(const QString& line) = 0;

    // Writes the bytes as they are; false if any could not be written.
    virtual bool write(const QByteArray& bytes) = 0;

    // Puts the whole file in place of the target; false if it could not, and then the target is untouched.
    virtual bool close() = 0;
};

// A file that grows a piece at a time, each on the disk before the next: a journal's.
class AppendedFile {
public:
    virtual ~AppendedFile() = default;

    // Appends the bytes and waits until they are on the disk; false if they could not all be, and then the
    // file is as long as it was, or is to be opened again.
    virtual bool append(const QByteArray& bytes) = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual QString currentDirectory() const = 0;

    // nullptr if the file cannot be opened for rewriting.
    virtual std::unique_ptr<LineFile> openForRewriting(const QString& fileName) = 0;

    // A folder that only the user may read and write, made with the folders it is in where they are missing;
    // false if it is not there.
    virtual bool makePrivateFolder(const QString& folder) = 0;
    // A new file, made only where no file has that name, its name on the disk; nullptr if it cannot be.
    virtual std::unique_ptr<AppendedFile> createForAppending(const QString& fileName) = 0;
    // An existing file cut to its first bytes, whatever followed them gone; nullptr if it cannot be opened.
    virtual std::unique_ptr<AppendedFile> openForAppending(const QString& fileName, qint64 bytes) = 0;
    // Takes a file away; false if it could not.
    virtual bool remove(const QString& fileName) = 0;
    // Gives a file a name that no file has; false if it could not.
    virtual bool rename(const QString& fileName, const QString& newName) = 0;
    // Copies a file to a name that no file has; false if it could not.
    virtual bool copy(const QString& fileName, const QString& copyName) = 0;
};

}  // namespace platform
