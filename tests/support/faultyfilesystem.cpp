/*
 * Wraps the files the real disk opens so that a chosen step is refused and the rest passed on. A
 * rewritten file copies its failure settings when opened, while an appended one keeps watching the
 * file system's flag.
 */
#include "faultyfilesystem.h"

namespace {

class FaultyLine final : public platform::LineFile {
public:
    FaultyLine(std::unique_ptr<platform::LineFile> file, int failAtLine, bool failClose)
        : m_file(std::move(file)), m_failAtLine(failAtLine), m_failClose(failClose) {}

    bool writeLine(const QString& line) override {
        // Counted before comparing, so the first write is 1 and a failAtLine of 0 never matches.
        // With 3, two writes reach the wrapped file, the third is dropped and a fourth would go
        // through.
        if (++m_line == m_failAtLine) return false;
        return m_file->writeLine(line);
    }

    bool write(const QByteArray& bytes) override {
        if (++m_line == m_failAtLine) return false;  // a piece counts as a line
        return m_file->write(bytes);
    }

    // With failClose set, the wrapped file's close() is not called at all.
    bool close() override { return !m_failClose && m_file->close(); }

private:
    std::unique_ptr<platform::LineFile> m_file;
    int m_failAtLine;
    bool m_failClose;
    int m_line = 0;
};

class FaultyAppended final : public platform::AppendedFile {
public:
    FaultyAppended(std::unique_ptr<platform::AppendedFile> file, const bool& fails)
        : m_file(std::move(file)), m_fails(fails) {}

    bool append(const QByteArray& bytes) override { return !m_fails && m_file->append(bytes); }

private:
    std::unique_ptr<platform::AppendedFile> m_file;
    // A reference, so that journalFails can change while the file is open; the FaultyFileSystem
    // must therefore outlive it.
    const bool& m_fails;
};

}  // namespace

std::unique_ptr<platform::AppendedFile> FaultyFileSystem::createForAppending(const QString& fileName) {
    if (journalCannotOpen) return nullptr;
    auto file = m_disk.createForAppending(fileName);
    if (!file) return nullptr;
    return std::make_unique<FaultyAppended>(std::move(file), journalFails);
}

std::unique_ptr<platform::AppendedFile> FaultyFileSystem::openForAppending(const QString& fileName,
                                                                           qint64 bytes) {
    if (journalCannotOpen) return nullptr;
    auto file = m_disk.openForAppending(fileName, bytes);
    if (!file) return nullptr;
    return std::make_unique<FaultyAppended>(std::move(file), journalFails);
}

std::unique_ptr<platform::LineFile> FaultyFileSystem::openForRewriting(const QString& fileName) {
    // Counts attempts, including those that fail below.
    ++opened;
    if (failOpen) return nullptr;
    auto file = m_disk.openForRewriting(fileName);
    if (!file) return nullptr;
    return std::make_unique<FaultyLine>(std::move(file), failAtLine, failClose);
}
