/*
 * Each call records what it was asked before it takes the next reply from the front of its queue,
 * so a test fills the queues first and reads the records afterwards.
 */
#include "scripteddialogs.h"

using platform::Answer;
using platform::MessageCode;

Answer ScriptedDialogs::messageBox(const QString& text, MessageCode code, const QString& title) {
    boxes.push_back({text, code, title});
    // Runs before the answer is taken, so the callback can still queue the answer to this very
    // box.
    if (whileOpen) whileOpen(boxes.back());
    if (!platform::isQuestion(code)) return Answer::Ok;
    if (answers.empty()) return Answer::No;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::fileDialog(const platform::FileDialogSettings& settings) {
    fileDialogs.push_back(settings);
    const QString file = files.empty() ? QString() : files.front();
    if (!files.empty()) files.pop_front();
    // Only a null name cancels; an empty, non-null one is returned as a file.
    if (file.isNull()) return std::nullopt;
    return file;
}

std::optional<QString> ScriptedDialogs::askText(const QString& prompt, const QString&) {
    prompts.push_back(prompt);
    if (texts.empty()) return std::nullopt;
    const QString text = texts.front();
    texts.pop_front();
    return text;
}

std::optional<int> ScriptedDialogs::askChoice(const QString&, const QString&, const QStringList& choices) {
    offered.push_back(choices);
    // The parameter hides the member of the same name, hence this->.
    if (this->choices.empty()) return std::nullopt;
    const int choice = this->choices.front();
    this->choices.pop_front();
    return choice;
}
