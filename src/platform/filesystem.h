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

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual QString currentDirectory() const = 0;

    // nullptr if the file cannot be opened for rewriting.
    virtual std::unique_ptr<LineFile> openForRewriting(const QString& fileName) = 0;
};

}  // namespace platform
