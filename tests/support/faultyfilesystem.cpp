/*
 * Wraps files on the real disk so that a test can make opening, one write or closing fail.
 */
#include "faultyfilesystem.h"

namespace {

class FaultyLine final : public platform::LineFile {
public:
    FaultyLine(std::unique_ptr<platform::LineFile> file, int failAtLine, bool failClose)
        : m_file(std::move(file)), m_failAtLine(failAtLine), m_failClose(failClose) {}

    bool writeLine(const QString& line) override {
        // Counted before comparing, so 0 never matches. Only the chosen write fails, without
        // reaching the file; later ones go through.
        if (++m_line == m_failAtLine) return false;
        return m_file->writeLine(line);
    }

    bool write(const QByteArray& bytes) override {
        if (++m_line == m_failAtLine) return false;  // a piece counts as a line
        return m_file->write(bytes);
    }

    bool close() override { return !m_failClose && m_file->close(); }

private:
    std::unique_ptr<platform::LineFile> m_file;
    int m_failAtLine;
    bool m_failClose;
    int m_line = 0;
};

}  // namespace

std::unique_ptr<platform::LineFile> FaultyFileSystem::openForRewriting(const QString& fileName) {
    // Counts attempts, failed ones included.
    ++opened;
    if (failOpen) return nullptr;
    auto file = m_disk.openForRewriting(fileName);
    if (!file) return nullptr;
    // The settings are copied here: changing them later affects only files opened afterwards.
    return std::make_unique<FaultyLine>(std::move(file), failAtLine, failClose);
}
