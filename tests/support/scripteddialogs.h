#pragma once

#include "platform/dialogs.h"

#include <deque>
#include <functional>
#include <vector>

// Dialogs that answer from a script and remember everything they were asked to show.
class ScriptedDialogs final : public platform::Dialogs {
public:
    struct Box {
        QString text;
        platform::MessageCode code;
        QString title;
        bool operator==(const Box&) const = default;
    };

    platform::Answer messageBox(const QString& text, platform::MessageCode code,
                                const QString& title) override;
    std::optional<QString> fileDialog(const platform::FileDialogSettings& settings) override;
    std::optional<QString> askText(const QString& prompt, const QString& title) override;
    std::optional<int> askChoice(const QString& prompt, const QString& title,
                                 const QStringList& choices) override;

    std::vector<Box> boxes;
    std::vector<platform::FileDialogSettings> fileDialogs;

    // Answers to Yes/No boxes, in turn; with none left a Yes/No box is answered No.
    std::deque<platform::Answer> answers;
    // Files confirmed in the file dialog, in turn; a null string is a cancel, as is a dialog with none left.
    std::deque<QString> files;
    // Lines typed in when asked, in turn; with none left the question is cancelled. And the prompts asked.
    std::deque<QString> texts;
    std::vector<QString> prompts;
    // Choices made when asked to choose, in turn; with none left the question is cancelled. And what was
    // offered each time.
    std::deque<int> choices;
    std::vector<QStringList> offered;
    // Runs while a box is open, as the operator would be looking at it.
    std::function<void(const Box&)> whileOpen;
};
