#include "mainwindow.h"

#include "layout.h"
#include "platform/diskfilesystem.h"
#include "platform/qtdialogs.h"
#include "platform/reseededrandom.h"
#include "rollinglabel.h"
#include "winnerlistcommands.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace ui {
namespace {

// A control of the layout table. Without it the window cannot work, in any build.
template <typename T>
T* control(const QWidget& window, const char16_t* name) {
    T* found = window.findChild<T*>(QString::fromUtf16(name), Qt::FindDirectChildrenOnly);
    if (!found) qFatal("The window has no control %s.", qUtf8Printable(QString::fromUtf16(name)));
    return found;
}

template <typename T>
T& ownOrGiven(T* given, std::unique_ptr<T>& own, auto make) {
    if (given) return *given;
    own = make();
    return *own;
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/art/window-icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace

MainWindow::MainWindow() : MainWindow(Platform{}) {}

MainWindow::MainWindow(Platform platform, draw::Event event) {
    setWindowTitle(kTitle);
    applyLayout(*this);

    m_number = control<RollingLabel>(*this, u"标签1");
    m_prize = control<QLabel>(*this, u"奖");
    m_drawButton = control<QPushButton>(*this, u"按钮1");
    m_timer = control<QTimer>(*this, u"时钟1");
    control<QLabel>(*this, u"标签8")->setText(event.prizeNotes());
    auto* list = control<QListView>(*this, u"列表框1");
    list->setModel(&m_winnerList);
    // The newest winner stays in sight as the list grows past the box; queued, so that the view has laid
    // out the new line first.
    connect(&m_winnerList, &QAbstractItemModel::rowsInserted, list, &QListView::scrollToBottom,
            Qt::QueuedConnection);

    m_dialogs = &ownOrGiven(platform.dialogs, m_ownDialogs,
                            [this] { return std::make_unique<platform::QtDialogs>(this, kTitle); });
    auto& files =
        ownOrGiven(platform.files, m_ownFiles, [] { return std::make_unique<platform::DiskFileSystem>(); });
    auto& random =
        ownOrGiven(platform.random, m_ownRandom, [] { return std::make_unique<platform::ReseededRandom>(); });
    m_commands = std::make_unique<WinnerListCommands>(
        m_winnerList, *m_dialogs, files, control<FileDialogControl>(*this, u"通用对话框1")->settings);
    // The creation handler: the draw is ready before the window can take a click or a tick.
    m_draw = std::make_unique<draw::Draw>(std::move(event), random);

    connect(m_timer, &QTimer::timeout, this, &MainWindow::tick);
    connect(m_drawButton, &QPushButton::clicked, this, &MainWindow::drawClicked);
    connect(control<QPushButton>(*this, u"保存所有记录"), &QPushButton::clicked, this,
            [this] { m_commands->saveWinnerList(); });
    connect(control<QPushButton>(*this, u"清空所有记录"), &QPushButton::clicked, this,
            [this] { m_commands->clearWinnerList(); });
    connect(control<QPushButton>(*this, u"退出"), &QPushButton::clicked, this, [this] {
        if (m_commands->confirmExit()) leave();
    });

    setFixedSize(kWindowSize);
    move(kWindowPosition);
    m_drawButton->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::tick() {
    if (const auto number = m_draw->tick()) m_number->showNumber(*number);
}

void MainWindow::drawClicked() {
    const draw::Draw::Outcome outcome = m_draw->click();
    if (const auto* started = std::get_if<draw::Draw::RollStarted>(&outcome)) {
        showPrize(started->position);
        m_number->setRolling(true);
        m_timer->start(kRollPeriod);
        m_drawButton->setText(kRollingCaption);
    } else if (const auto* stop = std::get_if<draw::Stop>(&outcome)) {
        m_timer->stop();
        showPrize(stop->position);
        m_number->setRolling(false);
        m_drawButton->setText(kStoppedCaption);
        if (!stop->closing) m_number->showNumber(stop->number);  // the number frozen is the one recorded
        m_winnerList.append(*stop);
        if (stop->closing) endEvent();
    }
}

void MainWindow::showPrize(int position) {
    // From the first click on the prize label is centred and wrapped; the closing entry keeps the colour of
    // the prize before it.
    m_prize->setText(m_draw->event().scheduleEntry(position));
    m_prize->setAlignment(Qt::AlignCenter);
    m_prize->setWordWrap(true);
    if (const draw::Prize* prize = m_draw->event().prizeAt(position)) {
        QPalette palette = m_prize->palette();
        palette.setColor(QPalette::Window, prize->colour);
        m_prize->setPalette(palette);
        m_prize->setAutoFillBackground(true);
    }
}

void MainWindow::endEvent() {
    m_number->showNumber(kEndNumber);
    m_dialogs->messageBox(kEndNotice, platform::MessageCode::Ok, kEndNoticeTitle);
    m_drawButton->setEnabled(false);
    m_commands->saveWinnerList();
}

void MainWindow::leave() {
    m_leaving = true;
    emit exitRequested();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Enter that no focused push button took clicks the draw button, as in a dialog with a default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_drawButton->isDefault()) {
        m_drawButton->click();  // does nothing while the button is disabled
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing by the title bar or the window system asks the same question as the exit button, so an
    // unsaved list of winners is not lost by a slip.
    if (!m_leaving && !m_commands->confirmExit()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_leaving) leave();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (std::exchange(m_shown, true)) return;
    QTimer::singleShot(0, this, [this] {
        // Set once the first frame is up: decoding the icon's five images would only hold it up.
        setWindowIcon(programIcon());
        // The window's outer frame is 1024 x 800; where the window system adds a frame, the client area is
        // what remains, and the controls past its edges are clipped as designed.
        const QSize frame = frameGeometry().size() - geometry().size();
        if (frame.width() > 0 || frame.height() > 0) setFixedSize(kWindowSize - frame);
    });
}

}  // namespace ui
