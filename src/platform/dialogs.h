#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Button and icon codes of a message box, as the handlers pass them.
enum class MessageCode : int {
    Ok = 0,              // an OK button, no icon
    YesNoQuestion = 36,  // Yes and No buttons, question icon
    // The same, with No the default (what Enter and Space answer): for a question whose Yes loses something.
    YesNoQuestionNoDefault = 36 + 256,
    OkWarning = 48,      // an OK button, warning icon
    OkInformation = 64,  // an OK button, information icon
};

enum class Answer { Ok, Yes, No };

inline bool isQuestion(MessageCode code) {
    return code == MessageCode::YesNoQuestion || code == MessageCode::YesNoQuestionNoDefault;
}

enum class FileDialogType { Open, Save };

// The settings of the one file dialog of the window.
struct FileDialogSettings {
    FileDialogType type = FileDialogType::Open;
    QString title;
    QString fileName;          // suggested name
    QString filter;            // a bare pattern such as "*.txt"
    QStringList otherFilters;  // offered after it, such as "CSV UTF-8 (*.csv)"
    int initialFilter = 0;
    QString initialDirectory;
    QString defaultExtension;  // empty: nothing is added to a typed name
    // A name typed without an extension gets the chosen filter's (instead of defaultExtension).
    bool extensionFromFilter = false;
};

// Everything modal that the handlers show. The program uses the Qt implementation; tests script the answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // An empty title gets the program's default title.
    virtual Answer messageBox(const QString& text, MessageCode code, const QString& title = {}) = 0;

    // Shows the dialog modally; the full path of the confirmed file, or nothing if none was confirmed.
    virtual std::optional<QString> fileDialog(const FileDialogSettings& settings) = 0;

    // Asks for a line of text; nothing if the operator cancelled.
    virtual std::optional<QString> askText(const QString& prompt, const QString& title) = 0;

    // Asks for one of choices, the first offered; its index, or nothing if the operator cancelled.
    virtual std::optional<int> askChoice(const QString& prompt, const QString& title,
                                         const QStringList& choices) = 0;
};

}  // namespace platform
