#pragma once

// What a test of a session or of the window hands it, written once: scripted dialogs, a file system of the
// test's choice and a seeded random generator, with the built-in event.

#include "fixedseedrandom.h"
#include "platform/diskfilesystem.h"
#include "scripteddialogs.h"
#include "session/session.h"
#include "ui/layout.h"
#include "ui/mainwindow.h"

#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>
#include <cstdint>

template <typename Files>
struct Doubles {
    ScriptedDialogs dialogs;
    Files files;
    FixedSeedRandom random;

    explicit Doubles(std::uint64_t seed) : random(seed) {}

    // The warnings that the journal could not be written, shown so far, once the window has shown what the
    // last command did.
    int journalWarnings() const {
        QCoreApplication::processEvents();
        return int(
            std::count_if(dialogs.boxes.begin(), dialogs.boxes.end(), [](const ScriptedDialogs::Box& box) {
                return box.text.startsWith(QStringLiteral("抽奖记录无法写入磁盘"));
            }));
    }
};

// A session of the event, without a window.
template <typename Files = platform::DiskFileSystem>
struct SessionRig : Doubles<Files> {
    platform::FileDialogSettings saveDialog = ui::fileDialogAtCreation();  // as the window's is
    session::Session session;

    explicit SessionRig(std::uint64_t seed = 1, draw::Event event = draw::Event::builtIn())
        : Doubles<Files>(seed),
          session(std::move(event), this->dialogs, this->files, this->random, saveDialog) {}

    // One whole draw: start, a few ticks, stop.
    void drawOnce(int ticks = 1) {
        session.click();
        for (int i = 0; i < ticks; ++i) session.tick();
        session.click();
    }
};

// The window of the event.
template <typename Files = platform::DiskFileSystem>
struct WindowRig : Doubles<Files> {
    ui::MainWindow window;

    explicit WindowRig(std::uint64_t seed = 1, draw::Event event = draw::Event::builtIn())
        : Doubles<Files>(seed), window({&this->dialogs, &this->files, &this->random}, std::move(event)) {}

    QPushButton* button(const char16_t* name) {
        return window.findChild<QPushButton*>(QString::fromUtf16(name));
    }
    void click(const char16_t* name) { button(name)->click(); }
};
