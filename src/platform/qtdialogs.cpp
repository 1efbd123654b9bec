#include "qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTranslator>
#include <QUrl>

namespace platform {
namespace {

// Qt's own buttons and dialogs speak Simplified Chinese, whatever the system's language. Loaded with the
// first dialog, not before the first frame.
void speakChinese() {
    static const bool loaded = [] {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return false;
        return QCoreApplication::installTranslator(translator);
    }();
    Q_UNUSED(loaded);
}

// Qt's own file dialog reads a name with a double quote in it as a list of quoted names, so that
// say "hi".txt would be saved as hi. A save takes one name, as typed.
class OneNameFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    std::optional<QString> typed;

    void accept() override {
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (acceptMode() == AcceptSave && edit && edit->text().contains(QLatin1Char('"'))) {
            typed = QDir(directory()).absoluteFilePath(edit->text());
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

QtDialogs::QtDialogs(QWidget* parent, QString defaultTitle, std::function<qreal()> fullScreenScale)
    : m_parent(parent),
      m_defaultTitle(std::move(defaultTitle)),
      m_fullScreenScale(std::move(fullScreenScale)) {}

void QtDialogs::fitFullScreen(QWidget& dialog) const {
    const qreal scale = m_fullScreenScale ? m_fullScreenScale() : 1;
    if (scale <= 1) return;
    QFont font = dialog.font();
    if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * scale));
    else
        font.setPointSizeF(font.pointSizeF() * scale);
    dialog.setFont(font);
    dialog.setWindowFlag(Qt::FramelessWindowHint);
}

std::unique_ptr<QMessageBox> QtDialogs::makeMessageBox(const QString& text, MessageCode code,
                                                       const QString& title) const {
    speakChinese();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (code) {
        case MessageCode::Ok:
            break;
        case MessageCode::YesNoQuestion:
        case MessageCode::YesNoQuestionNoDefault:
            icon = QMessageBox::Question;
            buttons = QMessageBox::Yes | QMessageBox::No;
            break;
        case MessageCode::OkWarning:
            icon = QMessageBox::Warning;
            break;
        case MessageCode::OkInformation:
            icon = QMessageBox::Information;
            break;
    }
    // "\r\n" in a message stands for one line break.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    auto box = std::make_unique<QMessageBox>(icon, title.isEmpty() ? m_defaultTitle : title, shown, buttons,
                                             m_parent);
    box->setTextFormat(Qt::PlainText);
    // Yes then takes Y, Alt+Y or a click: the draw's Enter, pressed once too often, answers No.
    if (code == MessageCode::YesNoQuestionNoDefault) box->setDefaultButton(QMessageBox::No);
    box->setWindowModality(Qt::ApplicationModal);
    fitFullScreen(*box);
    return box;
}

int QtDialogs::run(QDialog& dialog) const {
    const int result = dialog.exec();
    // Without a window manager nobody gives the keyboard back when a dialog closes: the window takes it, or
    // the operator's next key would reach nothing.
    if (m_parent && m_parent->isVisible() && !QApplication::activeWindow()) m_parent->activateWindow();
    return result;
}

Answer QtDialogs::messageBox(const QString& text, MessageCode code, const QString& title) {
    const auto box = makeMessageBox(text, code, title);
    switch (run(*box)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            // Escape or the close button of a Yes/No box means No; anything else is the OK of a one-button
            // box.
            return isQuestion(code) ? Answer::No : Answer::Ok;
    }
}

// The places a person keeps files, for the side bar of a file dialog: the desktop, the documents, the home
// folder, the computer, and the drives (on Windows each drive, on Linux what the desktop mounts of USB sticks
// and disks plugged in).
QList<QUrl> placesForFiles() {
    QList<QUrl> places;
    for (const auto location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !places.contains(QUrl::fromLocalFile(folder)))
            places << QUrl::fromLocalFile(folder);
    }
    places << QUrl(QStringLiteral("file:"));  // the computer
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
#ifdef Q_OS_WIN
        const bool drive = volume.isValid();
#else
        const bool drive =
            root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"));
#endif
        if (drive && volume.isReady()) places << QUrl::fromLocalFile(root);
    }
    return places;
}

std::unique_ptr<QFileDialog> QtDialogs::makeFileDialog(const FileDialogSettings& settings) const {
    speakChinese();
    auto dialog = std::make_unique<OneNameFileDialog>(m_parent, settings.title, settings.initialDirectory);
    const bool save = settings.type == FileDialogType::Save;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Its button without Qt's access key Alt+S: the window's save has it, and an operator who presses it
    // while this dialog happens to be open would save at once, wherever the dialog is. Enter still saves.
    if (save) dialog->setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
    const QStringList filters = QStringList{settings.filter} + settings.otherFilters;
    dialog->setNameFilters(filters);
    if (settings.initialFilter >= 0 && settings.initialFilter < filters.size())
        dialog->selectNameFilter(filters.at(settings.initialFilter));
    dialog->setDefaultSuffix(settings.defaultExtension);
    if (settings.extensionFromFilter) {
        const auto takeExtension = [dialog = dialog.get()](const QString& filter) {
            static const QRegularExpression kExtension(QStringLiteral("\\*\\.(\\w+)"));
            dialog->setDefaultSuffix(kExtension.match(filter).captured(1));
        };
        takeExtension(dialog->selectedNameFilter());
        QObject::connect(dialog.get(), &QFileDialog::filterSelected, dialog.get(), takeExtension);
    }
    if (save && filters.size() > 1) {
        // The type the file is saved as, for a screen reader to say with the name's field it starts in.
        const auto sayType = [dialog = dialog.get()](const QString& filter) {
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setAccessibleDescription(QStringLiteral("保存类型：") + filter);
        };
        sayType(dialog->selectedNameFilter());
        QObject::connect(dialog.get(), &QFileDialog::filterSelected, dialog.get(), sayType);
    }
    dialog->selectFile(settings.fileName);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Qt's own dialog on every system: the same on Linux and Windows, in Chinese, and it hands over a name
    // exactly as typed.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setSidebarUrls(placesForFiles());
    fitFullScreen(*dialog);
    return dialog;
}

std::optional<QString> QtDialogs::fileDialog(const FileDialogSettings& settings) {
    const auto dialog = makeFileDialog(settings);
    if (run(*dialog) != QDialog::Accepted) return std::nullopt;
    if (const auto& typed = static_cast<OneNameFileDialog&>(*dialog).typed)
        return QDir::toNativeSeparators(*typed);
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen.constFirst());
}

std::optional<QString> QtDialogs::askText(const QString& prompt, const QString& title) {
    speakChinese();
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(title.isEmpty() ? m_defaultTitle : title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowModality(Qt::ApplicationModal);
    fitFullScreen(dialog);
    if (run(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<int> QtDialogs::askChoice(const QString& prompt, const QString& title,
                                        const QStringList& choices) {
    speakChinese();
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(title.isEmpty() ? m_defaultTitle : title);
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(choices);
    dialog.setComboBoxEditable(false);
    // A list, not a combo box: a screen reader says each entry as the arrows move to it.
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setWindowModality(Qt::ApplicationModal);
    fitFullScreen(dialog);
    if (run(dialog) != QDialog::Accepted) return std::nullopt;
    const int index = int(choices.indexOf(dialog.textValue()));
    if (index < 0) return std::nullopt;
    return index;
}

}  // namespace platform
