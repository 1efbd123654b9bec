#include "mainwindow.h"

#include "draw/checkable.h"

#include "accessibility.h"
#include "blackscreen.h"
#include "fonts.h"
#include "guide.h"
#include "keys.h"
#include "layout.h"
#include "platform/diskfilesystem.h"
#include "platform/qtdialogs.h"
#include "platform/reseededrandom.h"
#include "programstyle.h"
#include "rollinglabel.h"
#include "stage.h"
#include "stagesounds.h"
#include "winnersgrid.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <utility>
#include <vector>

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

// The scale at which the design's 1024 x 800 fills an area in full screen, as large as it fits.
qreal fullScreenScale(QSize area) {
    return std::min(area.width() / qreal(kWindowSize.width()), area.height() / qreal(kWindowSize.height()));
}

// Events from a file with names: the number a little narrower and higher, the name under it (its place
// among the additions).
constexpr QRect kNumberAbovePlace(523, 290, 400, 164);

// What the operator is told of a journal set aside.
QString reasonText(const session::SetAside& setAside) {
    switch (setAside.reason) {
        case session::SetAsideReason::NotThisEvent:
            return QStringLiteral("记录与这场活动不符");
        case session::SetAsideReason::Empty:
            return QStringLiteral("没有一条完整的记录");
        case session::SetAsideReason::NotAJournal:
            return QStringLiteral("不是抽奖记录");
        case session::SetAsideReason::OtherVersion:
            return QStringLiteral("由另一个版本的程序写成");
        case session::SetAsideReason::Damaged:
            return QStringLiteral("第 %1 行已损坏").arg(setAside.damagedLine);
        case session::SetAsideReason::TooLarge:
            return QStringLiteral("文件太大");
        case session::SetAsideReason::Unreadable:
            return QStringLiteral("无法读取");
    }
    return {};
}

// A winner as the stage shows them: the number, the name, the columns the event shows.
ui::StageCard stageCard(const draw::Event& event, const draw::Stop& stop) {
    return {stop.number, event.nameOf(stop.number), event.shownCellsOf(stop.number), false};
}

QString minutes(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256})
        icon.addPixmap(QPixmap::fromImage(readPng(QStringLiteral(":/art/window-icon-%1.png").arg(size))));
    return icon;
}

}  // namespace

MainWindow::MainWindow() : MainWindow(Services{}) {}

MainWindow::MainWindow(Services services, draw::Event event) {
    installAccessibility();
    // The design's look on every system: Windows' own style and colours would draw the buttons, frames, list
    // and background otherwise.
    ProgramStyle::install();
    setWindowTitle(kTitle);
    applyLayout(*this);

    m_number = control<RollingLabel>(*this, u"标签1");
    m_prize = control<QLabel>(*this, u"奖");
    m_drawButton = control<QPushButton>(*this, u"按钮1");
    m_drawButton->setAccessibleName(kIdleSpoken);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("时钟1"));
    m_timer->setTimerType(Qt::PreciseTimer);
    m_notice = new QWidget(this);
    m_notice->setObjectName(QStringLiteral("播报"));
    m_notice->setProperty(kNotificationProperty, true);
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Of no size: shown, it is read out, and gives the window nothing to draw again after a stop's frame.
    m_notice->setGeometry(0, 0, 0, 0);
    m_notice->hide();
    presentEvent(event);

    m_dialogs = &ownOrGiven(services.dialogs, m_ownDialogs, [this] {
        return std::make_unique<platform::QtDialogs>(this, kTitle, [this] {
            if (m_fullScreenAhead && screen()) return sizeAheadOfFullScreen();
            return isFullScreen() ? m_scale : 1.0;
        });
    });
    auto& files =
        ownOrGiven(services.files, m_ownFiles, [] { return std::make_unique<platform::DiskFileSystem>(); });
    auto& random =
        ownOrGiven(services.random, m_ownRandom, [] { return std::make_unique<platform::ReseededRandom>(); });
    // The creation handler: the draw is ready before the window can take a click or a tick.
    m_session = std::make_unique<session::Session>(std::move(event), *m_dialogs, files, random, m_saveDialog);
    auto* list = m_list = control<QListView>(*this, u"列表框1");
    list->setModel(&m_session->winnerList());
    // The newest winner stays in sight as the list grows past the box, and when a resumed event brings its
    // list back; queued, so that the view has laid out the new lines first.
    const records::WinnerList* model = &m_session->winnerList();
    connect(model, &QAbstractItemModel::rowsInserted, list, &QListView::scrollToBottom, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::modelReset, list, &QListView::scrollToBottom, Qt::QueuedConnection);

    connect(m_timer, &QTimer::timeout, this, &MainWindow::tick);
    connect(m_drawButton, &QPushButton::clicked, this, &MainWindow::drawClicked);
    connect(m_session.get(), &session::Session::stopped, this, &MainWindow::showStop);
    connect(m_session.get(), &session::Session::voided, this, &MainWindow::showAbsent);
    connect(control<QPushButton>(*this, u"保存所有记录"), &QPushButton::clicked, this, &MainWindow::save);
    connect(control<QPushButton>(*this, u"清空所有记录"), &QPushButton::clicked, this,
            [this] { m_session->clear(); });
    connect(control<QPushButton>(*this, u"退出"), &QPushButton::clicked, this, [this] {
        if (m_session->confirmExit()) leave();
    });

    // Over the foot of the winner list, for as long as the journal cannot be written: the one-time box is
    // easily dismissed, and the draw goes on.
    m_journalMark = new QLabel(kJournalMark, this);
    m_journalMark->setObjectName(QStringLiteral("记录无法写入"));
    m_journalMark->setAlignment(Qt::AlignCenter);
    m_journalMark->setAutoFillBackground(true);
    QPalette markColours = m_journalMark->palette();
    markColours.setColor(QPalette::Window, QColor(0xC0, 0x00, 0x00));
    markColours.setColor(QPalette::WindowText, Qt::white);
    m_journalMark->setPalette(markColours);
    m_journalMark->hide();
    // The journal's trouble as the session finds it: the mark at once, the warning once the command that
    // met it has shown what it did.
    connect(m_session.get(), &session::Session::journalWorksChanged, this, [this](bool works) {
        m_journalMark->setVisible(!works);
        if (!works) m_journalMark->raise();
    });
    connect(
        m_session.get(), &session::Session::journalFailed, this,
        [this](const QString& where) {
            m_dialogs->messageBox(kJournalFailed.arg(where), platform::MessageCode::OkWarning, kJournalTitle);
        },
        Qt::QueuedConnection);
    placeAdditions();
    m_blackScreen = new BlackScreen(this);
    connect(m_blackScreen, &BlackScreen::changed, this, [this](bool black) {
        announce(black ? kBlackSpoken : kBackSpoken);
        if (m_stage) m_stage->setBlack(black);
    });
    // Entering the list, a screen reader's user hears the latest line, and the arrows move from there.
    m_list->installEventFilter(this);
    new WindowKeys(*this, *m_blackScreen, [this](KeyCommand command) {
        switch (command) {
            case KeyCommand::Draw:
                // Once the event is over, the stage's closing list turns its pages.
                if (m_stage && m_session->draw().phase() == draw::Draw::Phase::Ended) {
                    ui::StageScene scene = m_stage->scene();
                    scene.page = (scene.page + 1) % std::max(1, m_stage->stageLayout().pages);
                    m_stage->setScene(scene);
                    break;
                }
                m_drawButton->click();  // does nothing while the button is disabled
                break;
            case KeyCommand::BlackScreen:
                m_blackScreen->toggle();
                break;
            case KeyCommand::ToggleFullScreen:
                toggleFullScreen();
                break;
            case KeyCommand::LeaveFullScreen:
                if (isFullScreen()) toggleFullScreen();
                break;
            case KeyCommand::RedrawAbsent:
                // A key does what its button does, and nothing while the button is disabled.
                if (m_redrawButton) m_redrawButton->click();
                break;
            case KeyCommand::SaveAs:
                if (m_saveAsButton) m_saveAsButton->click();
                break;
            case KeyCommand::Guide:
                if (!m_session->event().sourceName.isEmpty()) showGuide(this);
                break;
            case KeyCommand::Mute:
                if (!m_sounds) break;
                m_sounds->setMuted(!m_sounds->isMuted());
                announce(m_sounds->isMuted() ? kMutedSpoken : kSoundSpoken);
                break;
            case KeyCommand::Nothing:
                break;
        }
    });

    sizeWindowed();
    m_drawButton->setFocus();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // The window draws its first frame as this event is handled; the icon comes after it.
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            setWindowIcon(programIcon());
            m_firstFrameShown = true;
            warmNameFont();
            emit firstFrameShown();
        });
        return false;
    }
    if (watched == m_list && event->type() == QEvent::FocusIn && m_list->model()->rowCount() > 0) {
        if (!m_list->currentIndex().isValid())
            m_list->setCurrentIndex(m_list->model()->index(m_list->model()->rowCount() - 1, 0));
        // The current line told after the list itself, which a screen reader says on entry: the operator
        // hears where the arrows move from.
        QTimer::singleShot(0, m_list, [list = m_list] {
            if (!list->hasFocus() || !list->currentIndex().isValid()) return;
            QAccessibleEvent focus(list, QAccessible::Focus);
            focus.setChild(list->currentIndex().row());
            QAccessible::updateAccessibility(&focus);
        });
    }
    return QWidget::eventFilter(watched, event);
}

MainWindow::~MainWindow() = default;

void MainWindow::presentEvent(const draw::Event& event) {
    control<QLabel>(*this, u"标签8")->setText(event.prizeNotes());
    // The banner names the event's own organiser, title and subtitle where it gives them.
    const std::pair<const char16_t*, const QString*> captions[] = {
        {u"标签4", &event.organisation}, {u"标签9", &event.title}, {u"标签5", &event.subtitle}};
    for (const auto& [name, text] : captions) {
        if (!text->isEmpty()) control<QLabel>(*this, name)->setText(*text);
    }
    if (!event.drawCaption.isEmpty()) m_drawButton->setText(event.drawCaption);
    m_logo = event.logo;
    // The operator sees which event is loaded.
    if (!event.sourceName.isEmpty()) setWindowTitle(kTitle + QStringLiteral(" - ") + event.sourceName);
    if (!event.sourceName.isEmpty()) {
        m_redrawButton =
            addButton(kRedrawCaption, QStringLiteral("未到场重抽"), QStringLiteral("未到场，重抽"),
                      QStringLiteral("上一位获奖者不在场时，作废并为同一奖项重抽"));
        m_redrawButton->setEnabled(false);
        connect(m_redrawButton, &QPushButton::clicked, this, &MainWindow::redrawAbsent);
        // Saving again elsewhere, or in another format, the dialog every time.
        m_saveAsButton =
            addButton(kSaveAsCaption, QStringLiteral("另存为"), QStringLiteral("另存为"),
                      QStringLiteral("选位置和格式（文本、CSV、Excel）保存获奖名单，快捷键 F12"));
        connect(m_saveAsButton, &QPushButton::clicked, this, [this] { m_session->saveAs(); });
    }
    if (event.participants.hasNames()) {
        m_name = new QLabel(this);
        m_name->setObjectName(QStringLiteral("获奖者姓名"));
        m_name->setAccessibleDescription(QStringLiteral("抽中的人的姓名"));
        m_name->setAlignment(Qt::AlignCenter);
        QPalette palette = m_name->palette();
        palette.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
        m_name->setPalette(palette);
        m_number->setGeometry(kNumberAbovePlace);  // before the number's font is fitted to it
    }
    if (std::any_of(event.prizes.cbegin(), event.prizes.cend(),
                    [](const draw::Prize& prize) { return prize.perStop > 1; })) {
        m_grid = new WinnersGrid(records::kAbsentMark, this);
        m_grid->setObjectName(QStringLiteral("获奖者们"));
        m_grid->setPalette(m_number->palette());
        m_grid->hide();
    }

    if (event.stage) {
        ui::StageLook look{event.organisation,
                           event.title,
                           event.subtitle,
                           event.logo,
                           event.background,
                           event.backgroundColours,
                           int(event.participants.longestNumber()),
                           {}};
        for (const draw::Prize& prize : event.prizes)
            look.prizes << QStringLiteral("%1　%2 名").arg(prize.name).arg(prize.count);
        m_stage = new Stage(std::move(look), this);
        m_stage->hide();
        m_sounds = std::make_unique<StageSounds>(event.soundRoll, event.soundReveal, event.volume);
    }

    // The longest staff number fits the big label: the font shrinks where it must, and stays a font.
    const std::bitset<0x10000>& used = event.participants.numberCharacters();
    const QFontMetricsF metrics(m_number->font());
    qreal widest = 0;
    for (char32_t unit = 0; unit < used.size(); ++unit)
        if (used[unit]) widest = std::max(widest, metrics.horizontalAdvance(QChar(char16_t(unit))));
    const qreal room = m_number->contentsRect().width() * 0.95;
    if (const qreal needed = widest * qreal(event.participants.longestNumber()); needed > room)
        m_numberFit = room / needed;
    fitNumber();
}

void MainWindow::fitNumber() {
    if (m_numberFit >= 1) return;
    QFont font = m_number->font();
    font.setPixelSize(std::max(8, int(scaledPixels(160, m_scale) * m_numberFit)));
    m_number->setFont(font);
}

void MainWindow::setScale(qreal scale, QPoint offset) {
    if (scale == m_scale && offset == m_offset) return;  // the layout stands so already
    m_scale = scale;
    m_offset = offset;
    applyScale(*this, scale, offset);
    placeAdditions();
    fitNumber();
    if (m_blackScreen->isVisible()) m_blackScreen->setGeometry(rect());
}

qreal MainWindow::windowedScale(QSize area) {
    return std::min(1.0, fullScreenScale(area));
}

void MainWindow::sizeWindowed() {
    // Exactly the design wherever the screen's free area holds it; scaled down to fit where it does not.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(QPoint(), kWindowSize);
    const qreal scale = windowedScale(available.size());
    setFixedSize(scale == 1 ? kWindowSize : kWindowSize * scale);
    setScale(scale);
    move(scale == 1 ? kWindowPosition : available.topLeft());
}

void MainWindow::toggleFullScreen() {
    m_session->recordScreen(!isFullScreen());
    if (isFullScreen()) {
        if (m_stage && !m_stageOnOwnScreen) m_stage->hide();
        showNormal();
        sizeWindowed();
        // The frame is measured again. The window manager puts its frame back when it will, and tells that
        // by no event of its own: measured until it has surely come.
        for (int milliseconds : {0, 50, 250, 1000})
            QTimer::singleShot(milliseconds, this, &MainWindow::fitFrame);
        return;
    }
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
    // Where no window manager answers (a kiosk), the window takes the screen itself, once a manager that
    // would have answered has had the time to. Through the window system's window: the widget would leave
    // its full-screen state.
    QTimer::singleShot(250, this, [this] {
        const QScreen* shown = screen();
        if (isFullScreen() && shown && geometry() != shown->geometry())
            windowHandle()->setGeometry(shown->geometry());
    });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isFullScreen()) return;
    // The whole layout scaled uniformly, centred; the margins are the window's own background.
    const qreal scale = fullScreenScale(size());
    const QSize used = kWindowSize * scale;
    setScale(scale, QPoint((width() - used.width()) / 2, (height() - used.height()) / 2));
    if (m_stage && !m_stageOnOwnScreen) {
        // With one screen, full screen is the stage, the window's controls under it and its keys as ever.
        m_stage->setGeometry(rect());
        m_stage->show();
        m_stage->raise();
        if (m_blackScreen->isVisible()) m_blackScreen->raise();
    }
}

void MainWindow::tick() {
    if (const auto number = m_session->tick()) {
        m_number->showNumber(*number);
        if (m_stage && m_stage->isVisible()) m_stage->rollNumber(*number);
    }
}

void MainWindow::presentCheckable() {
    const auto& checkable = m_session->checkable();
    if (!checkable) return;
    if (!m_checkableMark) {
        m_checkableMark = new QLabel(this);
        m_checkableMark->setObjectName(QStringLiteral("可验证抽奖"));
        m_checkableMark->setAccessibleDescription(QStringLiteral("这场抽奖的承诺值和观众数字"));
        QPalette palette = m_checkableMark->palette();
        palette.setColor(QPalette::WindowText, QColor(0x00, 0x60, 0xC0));
        m_checkableMark->setPalette(palette);
        placeAdditions();
    }
    const std::optional<QString> receipt = m_session->receipt();
    m_checkableMark->setText(receipt
                                 ? kReceiptMark.arg(*receipt, checkable->audienceDigits)
                                 : kCheckableMark.arg(QString::fromLatin1(checkable->commitment().left(16)),
                                                      checkable->audienceDigits));
    m_checkableMark->show();
    if (m_stage) {
        ui::StageScene scene = m_stage->scene();
        scene.fingerprint = QString::fromLatin1(checkable->fingerprint);
        scene.commitment = QString::fromLatin1(checkable->commitment());
        scene.digits = checkable->audienceDigits;
        scene.receipt = receipt.value_or(QString());
        m_stage->setScene(scene);
    }
    if (checkable->audienceDigits.isEmpty()) {
        // Every earlier draw of the event, told in the hall before the new commitment is posted.
        QStringList earlier;
        for (const records::Abandoned& abandoned : m_session->abandoned())
            earlier << QString::fromLatin1(abandoned.commitment.left(16)) + QStringLiteral("…");
        m_dialogs->messageBox(
            (earlier.isEmpty() ? QString()
                               : kNewCommitment.arg(earlier.size()).arg(earlier.join(QStringLiteral("、")))) +
                kCommitmentNotice.arg(QString::fromLatin1(checkable->fingerprint),
                                      QString::fromLatin1(checkable->commitment())),
            platform::MessageCode::OkInformation, kDigitsTitle);
        if (m_dialogs->messageBox(kSaveCommitmentQuestion, platform::MessageCode::YesNoQuestion,
                                  kSaveCommitmentTitle) == platform::Answer::Yes) {
            platform::FileDialogSettings settings;
            settings.type = platform::FileDialogType::Save;
            settings.title = kSaveCommitmentTitle;
            settings.fileName = QStringLiteral("承诺值.txt");
            settings.filter = QStringLiteral("*.txt");
            settings.defaultExtension = QStringLiteral("txt");
            if (const std::optional<QString> file = m_dialogs->fileDialog(settings)) {
                const bool saved = m_session->saveCommitment(*file);
                m_dialogs->messageBox(
                    (saved ? kCommitmentSaved : kCommitmentNotSaved).arg(*file),
                    saved ? platform::MessageCode::OkInformation : platform::MessageCode::OkWarning,
                    kSaveCommitmentTitle);
            }
        }
        askAudienceDigits();
    }
}

bool MainWindow::askAudienceDigits() {
    // Asked until they are digits, or the operator cancels; then the first click asks again.
    while (true) {
        const std::optional<QString> typed = m_dialogs->askText(kDigitsPrompt, kDigitsTitle);
        if (!typed) return false;
        if (m_session->setAudienceDigits(*typed)) break;
        // Said before it is asked again, for the eye and for a screen reader.
        m_dialogs->messageBox(
            kDigitsRefused.arg(*typed).arg(draw::checkable::kMinDigits).arg(draw::checkable::kMaxDigits),
            platform::MessageCode::OkWarning, kDigitsTitle);
    }
    presentCheckable();
    return true;
}

void MainWindow::drawClicked() {
    if (const auto& checkable = m_session->checkable();
        checkable && checkable->audienceDigits.isEmpty() && !askAudienceDigits())
        return;
    // On the stage the event ends at the click after the last prize's winners: nothing rolls for the closing
    // entry, and the hall sees the winners until the operator moves on to the closing list.
    if (m_stage && m_session->draw().phase() == draw::Draw::Phase::Stopped && m_session->draw().closingNext())
        m_session->click();
    // A stop is shown as the session tells of it (showStop).
    const draw::Draw::Outcome outcome = m_session->click();
    if (const auto* started = std::get_if<draw::Draw::RollStarted>(&outcome)) {
        showOne(true);
        showName({});  // the name comes with the stop: it is the reveal
        m_shownAlone.reset();
        if (m_redrawButton) setEnabledKeepingFocus(m_redrawButton, false);
        showPrize(started->position);
        m_number->setRolling(true);
        m_timer->start(kRollPeriod);
        m_drawButton->setText(kRollingCaption);
        m_drawButton->setAccessibleName(kRollingSpoken);
        m_notice->hide();
        updateStage(started->position, {}, false);
        if (m_sounds) m_sounds->roll();
    }
}

void MainWindow::showStop(const QList<draw::Stop>& winners) {
    // On the disk and in the list before on the screen: the audience never sees a winner that the journal
    // lacks.
    const draw::Stop& first = winners.constFirst();
    m_timer->stop();
    showPrize(first.position);
    m_number->setRolling(false);
    m_drawButton->setText(kStoppedCaption);
    m_drawButton->setAccessibleName(kStoppedCaption);
    if (m_redrawButton) setEnabledKeepingFocus(m_redrawButton, m_session->draw().canVoid());
    if (!first.closing) {
        QStringList spoken;
        for (const draw::Stop& winner : winners)
            spoken << records::shownLines(winner, m_session->event().nameOf(winner.number)).constLast();
        announce(first.prize + QStringLiteral("：") + spoken.join(QStringLiteral("，")));
    }
    m_shownAlone.reset();
    if (winners.size() > 1) {
        showWinners(winners);
    } else {
        if (!first.closing) {
            showName(m_session->event().nameOf(first.number));
            m_shownAlone = first;
        }
        // The frozen number is painted at once, and the name, the list's new lines and the rest with it, in
        // one frame: the number the audience sees is the one recorded.
        // The list's new lines have it drawn whole: not scrolled in its picture first.
        m_list->viewport()->setUpdatesEnabled(false);
        m_list->scrollToBottom();
        m_list->viewport()->setUpdatesEnabled(true);
        m_number->showNumber(first.closing ? kEndNumber : first.number);
    }
    if (m_sounds) m_sounds->reveal();
    if (first.closing) {
        showStageEnd();
        endEvent();
    } else {
        updateStage(first.position, winners, true);
    }
}

void MainWindow::showWinners(const QList<draw::Stop>& winners) {
    QList<WinnersGrid::Winner> cells;
    for (const draw::Stop& winner : winners)
        cells << WinnersGrid::Winner{winner.number, m_session->event().nameOf(winner.number)};
    m_grid->setWinners(cells);
    showOne(false);
}

void MainWindow::showOne(bool one) {
    // A stop of several shows them all in the grid, where the number and the name stand.
    if (!m_grid) return;
    m_grid->setVisible(!one);
    m_number->setVisible(one);
    if (m_name) m_name->setVisible(one);
}

void MainWindow::announce(const QString& text) {
    // Shown anew, the notice is read out; it paints nothing.
    m_notice->hide();
    m_notice->setAccessibleName(text);
    m_notice->show();
}

void MainWindow::showPrize(int position) {
    // From the first click on the prize label is centred and wrapped; the closing entry keeps the colour of
    // the prize before it. What is as it was is left alone: QLabel draws itself again at every setWordWrap,
    // and a stop has more to draw than a label it already shows.
    m_prize->setText(m_session->event().scheduleEntry(position));
    m_prize->setAlignment(Qt::AlignCenter);
    if (!m_prize->wordWrap()) m_prize->setWordWrap(true);
    if (const draw::Prize* prize = m_session->event().prizeAt(position)) {
        QPalette palette = m_prize->palette();
        palette.setColor(QPalette::Window, prize->colour);
        if (prize->textColour.isValid()) palette.setColor(QPalette::WindowText, prize->textColour);
        m_prize->setPalette(palette);
        m_prize->setAutoFillBackground(true);
    }
}

void MainWindow::endEvent() {
    m_dialogs->messageBox(kEndNotice, platform::MessageCode::Ok, kEndNoticeTitle);
    if (const auto& checkable = m_session->checkable()) {
        presentCheckable();  // the receipt, at the foot of the window
        m_dialogs->messageBox(
            kSeedRevealed.arg(QString::fromLatin1(checkable->seed.toHex()),
                              QString::fromLatin1(checkable->commitment()), checkable->audienceDigits,
                              QString::fromLatin1(checkable->fingerprint),
                              m_session->receipt().value_or(QString())),
            platform::MessageCode::OkInformation, kDigitsTitle);
    }
    setEnabledKeepingFocus(m_drawButton, false);
    save();
}

void MainWindow::save() {
    m_session->save();
}

void MainWindow::leave() {
    m_leaving = true;
    m_session->leave();
    emit exitRequested();
}

void MainWindow::openJournal(const QString& folder) {
    askAboutJournals(folder);
    journalOpened();
}

void MainWindow::start(const QString& folder, bool fullScreen) {
    // The operator is asked at once, and the window's first frame is already the one the answer gives: not
    // an empty window that a Yes then fills.
    m_fullScreenAhead = fullScreen;
    askAboutJournals(folder);
    m_fullScreenAhead = false;
    // A resumed event comes back as it was left: in full screen, where it was.
    if (fullScreen || m_session->resumedFullScreen())
        toggleFullScreen();
    else
        show();
    placeStage();
    if (m_stage) {
        // A projector plugged in or out during the evening: the stage follows.
        connect(qApp, &QGuiApplication::screenAdded, this, &MainWindow::placeStage, Qt::UniqueConnection);
        connect(qApp, &QGuiApplication::screenRemoved, this, &MainWindow::placeStage,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
    journalOpened();
}

qreal MainWindow::sizeAheadOfFullScreen() {
    // A box asked before the window goes full screen is centred on the screen the window is to fill, and as
    // large as over it. Only then: sized so, the window would draw its first frame at the screen's size even
    // where no window manager answers, a larger frame that takes longer than the design's.
    const QRect screenArea = screen()->geometry();
    if (geometry() != screenArea) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setGeometry(screenArea);
    }
    return fullScreenScale(screenArea.size());
}

void MainWindow::journalOpened() {
    // Whether resumed or afresh, a checkable draw shows what it committed to before anything is drawn.
    // And the journal's file is made once the window is up, rather than at the first stop.
    presentCheckable();
    if (m_firstFrameShown)
        QTimer::singleShot(0, this, &MainWindow::prepareJournal);
    else
        connect(this, &MainWindow::firstFrameShown, this, &MainWindow::prepareJournal,
                Qt::SingleShotConnection);
}

void MainWindow::askAboutJournals(const QString& folder) {
    const session::JournalsFound found = m_session->openJournal(folder);
    if (found.folderShared)
        m_dialogs->messageBox(kFolderShared.arg(QDir::toNativeSeparators(folder)),
                              platform::MessageCode::OkWarning, kJournalTitle);
    if (!found.setAside.isEmpty()) {
        QStringList lines{kJournalsSetAside};
        for (const session::SetAside& setAside : found.setAside)
            lines << setAside.name + QStringLiteral("：") + reasonText(setAside);
        m_dialogs->messageBox(lines.join(QStringLiteral("\r\n")), platform::MessageCode::OkWarning,
                              kJournalTitle);
    }
    // Unfinished journals that are not offered, each with its start.
    const auto tell = [this](const QString& text, const QList<session::UnfinishedJournal>& journals) {
        if (journals.isEmpty()) return;
        QStringList names;
        for (const session::UnfinishedJournal& journal : journals)
            names << journal.name + QStringLiteral("（开始于 %1）").arg(minutes(journal.started));
        m_dialogs->messageBox(text.arg(names.join(QStringLiteral("\r\n"))), platform::MessageCode::OkWarning,
                              kJournalTitle);
    };
    tell(kOtherEventUnfinished, found.otherEvents);
    tell(kOlderUnfinished, found.olderOfThisEvent);
    if (!found.offer) return;
    // What it would bring back, so that the operator knows the journal for their own.
    QStringList newest;
    for (const draw::Stop& stop : found.offer->newest)
        newest << records::shownLines(stop, m_session->event().nameOf(stop.number)).join(u' ');
    const QString question =
        (found.offer->damagedLine > 0 ? kDamagedJournal.arg(found.offer->damagedLine) : QString()) +
        kResumeQuestion.arg(found.offer->winners)
            .arg(minutes(found.offer->started))
            .arg(newest.isEmpty() ? QStringLiteral("没有") : newest.join(QStringLiteral("、")));
    if (m_dialogs->messageBox(question, platform::MessageCode::YesNoQuestion) != platform::Answer::Yes) {
        m_session->startAfresh();
        return;
    }
    if (const std::optional<draw::Drawn> last = m_session->resume()) restore(*last);
}

void MainWindow::restore(const draw::Drawn& drawn) {
    // The button as a stop leaves it, for the eye and for a screen reader.
    m_drawButton->setText(kStoppedCaption);
    m_drawButton->setAccessibleName(kStoppedCaption);
    if (const auto* voided = std::get_if<draw::Voided>(&drawn)) {
        // As the redraw left it: the absent winner's number, marked, and the position to draw again.
        showPrize(voided->position);
        m_number->showNumber(voided->number);
        showName(records::kAbsentMark);
        updateStage(voided->position, {draw::Stop{voided->position, {}, voided->number}}, false);
        if (m_stage) {
            ui::StageScene scene = m_stage->scene();
            for (ui::StageCard& card : scene.cards) card.absent = true;
            m_stage->setScene(scene);
        }
        return;
    }
    // The screen as the last stop left it; a roll under way when the program died did not count. The
    // closing entry has no colour of its own: it keeps the one of the prize before it.
    const draw::Stop& last = std::get<draw::Stop>(drawn);
    if (last.closing && last.position > 1) showPrize(last.position - 1);
    showPrize(last.position);
    if (last.together > 1) showWinners(m_session->draw().voidable());
    m_number->showNumber(last.closing ? kEndNumber : last.number);
    if (!last.closing) showName(m_session->event().nameOf(last.number));
    if (last.together == 1 && !last.closing) m_shownAlone = last;
    setEnabledKeepingFocus(m_drawButton, !last.closing);
    if (m_redrawButton) setEnabledKeepingFocus(m_redrawButton, m_session->draw().canVoid());
    if (last.closing)
        showStageEnd();
    else
        updateStage(last.position, last.together > 1 ? m_session->draw().voidable() : QList<draw::Stop>{last},
                    false);
}

void MainWindow::placeStage() {
    if (!m_stage) return;
    // The screen the event names; else, of several, one the window is not on; else the window's own.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QString& named = m_session->event().stageScreen;
    QScreen* target = nullptr;
    for (QScreen* candidate : screens) {
        if (!named.isEmpty() && candidate->name() == named) target = candidate;
    }
    for (QScreen* candidate : screens) {
        if (!target && candidate != screen()) target = candidate;
    }
    if (target == screen()) target = nullptr;
    m_stageOnOwnScreen = target != nullptr;
    if (!target) {
        // Under the window, shown with its full screen.
        if (m_stage->isWindow()) {
            m_stage->hide();
            m_stage->setWindowFlags(Qt::Widget);
        }
        m_stage->setVisible(isFullScreen());
        if (isFullScreen()) {
            m_stage->setGeometry(rect());
            m_stage->raise();
        }
        return;
    }
    // A window of its own, full screen on the projector; the operator's window keeps the focus and the keys.
    m_stage->hide();
    m_stage->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_stage->setWindowTitle(kTitle + QStringLiteral(" - 舞台"));
    m_stage->setScreen(target);
    m_stage->setGeometry(target->geometry());
    // Full screen without the activation that showFullScreen() asks for: the operator's window keeps it.
    m_stage->setWindowState(Qt::WindowFullScreen);
    m_stage->show();
    // Where no window manager answers, the stage takes the screen itself.
    QTimer::singleShot(250, m_stage, [stage = m_stage, target] {
        if (stage->isWindow() && stage->geometry() != target->geometry())
            stage->windowHandle()->setGeometry(target->geometry());
    });
}

QList<draw::Stop> MainWindow::winnersOfPrize(const QString& prize) const {
    QList<draw::Stop> winners = records::winnersOf(m_session->winnerList().entries());
    winners.removeIf([&prize](const draw::Stop& stop) { return stop.prize != prize; });
    return winners;
}

void MainWindow::updateStage(int position, const QList<draw::Stop>& winners, bool reveal) {
    if (!m_stage) return;
    const draw::Event& event = m_session->event();
    const auto card = [&event](const draw::Stop& stop) { return stageCard(event, stop); };
    ui::StageScene scene = m_stage->scene();
    scene.phase = winners.isEmpty() ? ui::StageScene::Phase::Rolling : ui::StageScene::Phase::Revealed;
    scene.cards.clear();
    scene.earlier.clear();
    for (const draw::Stop& winner : winners) scene.cards << card(winner);
    if (const draw::Prize* prize = event.prizeAt(position)) {
        scene.prize = prize->name;
        scene.prizeColour = prize->colour;
        scene.prizeText =
            prize->textColour.isValid() ? prize->textColour : draw::readableTextOn(prize->colour);
        const QList<draw::Stop> drawn = winnersOfPrize(prize->name);
        scene.left = prize->count - int(drawn.size());
        for (const draw::Stop& stop : drawn) {
            const bool now = std::any_of(winners.cbegin(), winners.cend(), [&stop](const draw::Stop& winner) {
                return winner.number == stop.number;
            });
            if (!now) scene.earlier << card(stop);
        }
    }
    m_stage->setScene(scene, reveal);
}

void MainWindow::showStageEnd() {
    if (!m_stage) return;
    const draw::Event& event = m_session->event();
    const QList<draw::Stop> winners = records::winnersOf(m_session->winnerList().entries());
    ui::StageScene scene = m_stage->scene();
    scene.phase = ui::StageScene::Phase::Closing;
    scene.cards.clear();
    scene.earlier.clear();
    scene.page = 0;
    scene.results.clear();
    for (const draw::Prize& prize : event.prizes) {
        ui::StagePrizeResult result{prize.name, {}};
        for (const draw::Stop& stop : winners) {
            if (stop.prize == prize.name) result.winners << stageCard(event, stop);
        }
        scene.results << result;
    }
    if (const auto receipt = m_session->receipt()) scene.receipt = *receipt;
    m_stage->setScene(scene);
}

QPushButton* MainWindow::addButton(const QString& caption, const QString& name, const QString& spoken,
                                   const QString& description) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAccessibleName(spoken);
    button->setAccessibleDescription(description);
    button->setAutoDefault(true);  // Enter clicks it when it has the focus, as every button
    return button;
}

void MainWindow::setEnabledKeepingFocus(QWidget* control, bool enabled) {
    // Qt would hand the focus of a control that loses its use to the next one in line, where the next Enter
    // would save, clear or leave: it goes back to the draw button instead, or at the end to the list.
    const bool focused = control->hasFocus();
    control->setEnabled(enabled);
    if (enabled || !focused) return;
    if (m_drawButton->isEnabled())
        m_drawButton->setFocus();
    else
        m_list->setFocus();
}

void MainWindow::redrawAbsent() {
    if (!m_redrawButton || !m_session->draw().canVoid()) return;  // the built-in event has no redraw
    // Of a stop of several, the operator says which winner is absent.
    const QList<draw::Stop> voidable = m_session->draw().voidable();
    qsizetype chosen = voidable.size() - 1;
    const auto line = [this](const draw::Stop& stop) {
        return records::shownLines(stop, m_session->event().nameOf(stop.number)).constLast();
    };
    if (voidable.size() > 1) {
        QStringList choices;
        for (const draw::Stop& stop : voidable) choices << line(stop);
        const std::optional<int> choice = m_dialogs->askChoice(kWhichAbsent, QString(), choices);
        if (!choice || *choice < 0 || *choice >= voidable.size()) return;
        chosen = *choice;
    }
    const draw::Stop absent = voidable.at(chosen);
    const QString winner = records::shownLines(absent, m_session->event().nameOf(absent.number)).join(u' ');
    if (m_dialogs->messageBox(kRedrawQuestion.arg(winner, absent.prize),
                              platform::MessageCode::YesNoQuestionNoDefault) != platform::Answer::Yes)
        return;
    m_session->voidWinner(absent.number);  // shown as the session tells of it (showAbsent)
}

void MainWindow::showAbsent(const draw::Stop& absent) {
    if (m_grid && m_grid->isVisible())
        m_grid->markAbsent(absent.number);
    else if (m_shownAlone && m_shownAlone->position == absent.position &&
             m_shownAlone->number == absent.number)  // not another of a stop of several, since redrawn for
        showName(records::kAbsentMark);
    if (m_redrawButton) setEnabledKeepingFocus(m_redrawButton, m_session->draw().canVoid());
    announce(kAbsentSpoken.arg(
        records::shownLines(absent, m_session->event().nameOf(absent.number)).constLast(), absent.prize));
    if (m_stage) {
        // The absent winner stays on the stage, marked; the prize has one more to draw.
        ui::StageScene scene = m_stage->scene();
        for (ui::StageCard& card : scene.cards) card.absent = card.absent || card.number == absent.number;
        if (const draw::Prize* prize = m_session->event().prizeAt(absent.position))
            scene.left = prize->count - int(winnersOfPrize(prize->name).size());
        m_stage->setScene(scene);
    }
}

QFont MainWindow::nameFont() const {
    // The name's full size, as the additions give it, before showName() fits a long one.
    const auto name = std::find_if(additions().begin(), additions().end(), [this](const AdditionSpec& spec) {
        return QStringView(spec.name) == m_name->objectName();
    });
    QFont font = m_name->font();
    font.setPixelSize(scaledPixels(name->font.pixelHeight, m_scale));
    return font;
}

void MainWindow::warmNameFont() {
    // The name's font is first wanted at the first stop, and making it (matching it, opening its face, its
    // glyph cache) takes milliseconds there: it is made while the operator looks at the window instead.
    if (!m_name) return;
    QImage scratch(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.setFont(nameFont());
    painter.drawText(0, 8, QStringLiteral("王"));
}

void MainWindow::showName(const QString& text) {
    if (!m_name) return;
    // A long name shrinks to fit its line, and stays one line.
    QFont font = nameFont();
    const int pixels = font.pixelSize();
    const int room = int(m_name->contentsRect().width() * 0.95);
    if (const int width = QFontMetrics(font).horizontalAdvance(text); width > room && width > 0)
        font.setPixelSize(std::max(8, pixels * room / width));
    m_name->setFont(font);
    m_name->setText(text);
}

void MainWindow::placeAdditions() {
    ui::placeAdditions(*this, m_scale, m_offset);
    if (!m_logo.isNull()) {
        // The organiser's picture where the mascot stands, whole, centred on the box's silver.
        auto* box = control<QLabel>(*this, u"图片框1");
        const qreal ratio = box->devicePixelRatioF();
        QPixmap logo = QPixmap::fromImage(
            m_logo.scaled(box->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        logo.setDevicePixelRatio(ratio);
        box->setPixmap(logo);
    }
    if (m_grid) {
        QFont names = fontFor(QStringLiteral("微软雅黑"));
        names.setBold(true);
        m_grid->setNameFont(names);
    }
    if (m_name) {
        m_number->setGeometry(scaledGeometry(kNumberAbovePlace, m_scale, m_offset));
        showName(m_name->text());
    }
}

void MainWindow::prepareJournal() {
    m_session->prepareJournal();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing by the title bar or the window system asks the same question as the exit button, so an
    // unsaved list of winners is not lost by a slip.
    if (!m_leaving && !m_session->confirmExit()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_leaving) leave();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (std::exchange(m_shown, true)) return;
    QTimer::singleShot(0, this, &MainWindow::fitFrame);
    // The icon is set once the first frame is on the screen: decoding its five images would only hold it up.
    windowHandle()->installEventFilter(this);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A window manager tells the frame it adds after the window is up, and moves the window into it.
    fitFrame();
}

void MainWindow::fitFrame() {
    // The window's outer frame is the design's size (scaled, on a small screen); where the window system
    // adds a frame, the client area is what remains, and the controls past its edges are clipped as
    // designed.
    if (isFullScreen() || !isVisible()) return;
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize client = kWindowSize * m_scale - frame;
    if (size() != client) setFixedSize(client);
}

}  // namespace ui
