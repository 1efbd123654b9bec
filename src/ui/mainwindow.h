#pragma once

// The one window of the prize draw.
//
// The window is built from the table in layout.cpp and presents a session::Session, which runs the event
// without a widget: the draw, the list of winners (the list box's model), the journal and the commands of
// the three small buttons. The window turns what the session says happened into captions, colours, the end
// notice and the operator's messages, and tells the operator what the session found in the journal folder
// at the start. The keys of a remote, the black screen and full screen (applyScale of the same table) are
// the window's. Everything modal, the disk and the random numbers come through the interfaces of platform/,
// so tests hand the window scripted doubles.

#include "layout.h"
#include "session/session.h"

#include <QImage>
#include <QWidget>
#include <memory>

class BlackScreen;
class QLabel;
class QListView;
class QPushButton;
class QTimer;
class RollingLabel;
class Stage;
namespace ui {
class StageSounds;
}
class WinnersGrid;

namespace platform {
class Dialogs;
class FileSystem;
class Random;
}  // namespace platform

namespace ui {

class MainWindow final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("抽奖程序");
    static inline const QString kIdleCaption = QStringLiteral("wad");
    static inline const QString kRollingCaption = QStringLiteral("正在滚动");
    static inline const QString kStoppedCaption = QStringLiteral("再次滚动");
    // What a screen reader calls the draw button, where its caption does not say what it does.
    static inline const QString kIdleSpoken = QStringLiteral("开始抽奖");
    static inline const QString kRollingSpoken = QStringLiteral("停止抽奖");
    // What a screen reader is told of an absent winner voided: the winner, the prize drawn again.
    static inline const QString kAbsentSpoken = QStringLiteral("%1 未到场，%2重抽");
    // And of the black screen, which shows nothing.
    static inline const QString kBlackSpoken = QStringLiteral("黑屏");
    static inline const QString kBackSpoken = QStringLiteral("恢复");
    static inline const QString kEndNumber = QStringLiteral("0000");
    // A checkable draw: what it shows before the first draw, asks for, keeps on the screen, and reveals.
    static inline const QString kCommitmentNotice = QStringLiteral(
        "这是一场可验证的抽奖。抽奖开始前，请把下面两串字公布出去（念出来、拍照发到群里）：\r\n\r\n"
        "活动指纹：%1\r\n承诺值：%2\r\n\r\n抽完后程序公布种子，任何人都能据此核对每一位获奖者。");
    static inline const QString kNewCommitment = QStringLiteral(
        "这个活动此前在这台电脑上抽过 %1 次（承诺值 %2），都已记作放弃的抽奖，每份结果表里都会写明。"
        "这次用新的种子，承诺值也是新的：请公布这个新的承诺值。\r\n\r\n");
    // Its own title, which says what it asks: a screen reader says a box that opens as another closes by its
    // title and its button alone.
    static inline const QString kSaveCommitmentTitle = QStringLiteral("保存承诺值");
    static inline const QString kSaveCommitmentQuestion =
        QStringLiteral("要把活动指纹和承诺值另存成一个文本文件，好打印出来或发到群里吗？");
    static inline const QString kCommitmentSaved = QStringLiteral("已保存：\r\n%1");
    static inline const QString kCommitmentNotSaved =
        QStringLiteral("没能保存到这个文件：\r\n%1\r\n请换一个文件夹（例如桌面）再试，或把屏幕拍下来。");
    static inline const QString kDigitsPrompt =
        QStringLiteral("请现场观众报出或掷骰子得出一串数字（至少 6 位），在这里输入：");
    static inline const QString kDigitsTitle = QStringLiteral("观众数字");
    static inline const QString kDigitsRefused =
        QStringLiteral("“%1”不能用：观众数字要 %2 到 %3 位，只用 0 到 9（空格不算）。请重新输入。");
    static inline const QString kCheckableMark = QStringLiteral("可验证抽奖　承诺值 %1…　观众数字 %2");
    static inline const QString kReceiptMark = QStringLiteral("可验证抽奖　收据 %1　观众数字 %2");
    static inline const QString kSeedRevealed = QStringLiteral(
        "抽奖结束，公布种子：\r\n%1\r\n\r\n承诺值：%2\r\n观众数字：%3\r\n活动指纹：%4\r\n\r\n"
        "收据：%5\r\n请把这个窗口拍下来：凭收据，谁都能看出结果表之后有没有被改过。\r\n\r\n"
        "核对：prize-draw --verify 活动文件 结果文件（或 tools 里的 verify-draw.py、verify-draw.html）");
    // Events from a file: the button, and the question it asks, for a winner who is not in the hall.
    static inline const QString kRedrawCaption = QStringLiteral("&R.未到场，重抽");
    static inline const QString kSaveAsCaption = QStringLiteral("另存为(F12)");
    static inline const QString kRedrawQuestion =
        QStringLiteral("%1 未到场？\r\n选“是”：这位获奖者记为未到场，不再参加这场抽奖，“%2”重新抽一位。");
    // Of a stop that drew several: which of them is not in the hall.
    static inline const QString kWhichAbsent = QStringLiteral("刚抽中的几位里，哪一位未到场？");
    static inline const QString kEndNotice = QStringLiteral("抽奖活动结束!感谢您的参与,谢谢!!!");
    static inline const QString kEndNoticeTitle = QStringLiteral("已抽完");
    static constexpr int kRollPeriod = 1;  // milliseconds: the shortest the timer takes
    static inline const QString kResumeQuestion = QStringLiteral(
        "上次的抽奖没有正常结束。\r\n记录里有 %1 位获奖者，这场活动开始于 %2。\r\n最后抽中的是：%3\r\n"
        "要接着上次的抽奖继续吗？");
    // Before the resume question, where the journal is damaged after an intact part.
    static inline const QString kDamagedJournal = QStringLiteral(
        "这场活动的抽奖记录从第 %1 行起损坏了（可能被人改过）。损坏之前的部分完好，可以接着它抽，"
        "损坏的记录另存一份留着。\r\n\r\n");
    static inline const QString kFolderShared = QStringLiteral(
        "别的用户也能写入抽奖记录的文件夹：\r\n%1\r\n里面的记录可能被人改过，这次不续接，也不改动它们。"
        "请把这个文件夹设为只有自己能写入。");
    static inline const QString kOlderUnfinished =
        QStringLiteral("这场活动还有更早的、没有正常结束的抽奖记录，已改名留在原处，不会接着抽：\r\n%1");
    static inline const QString kJournalFailed = QStringLiteral(
        "抽奖记录无法写入磁盘：\r\n%1\r\n抽奖可以照常进行，每次停下时程序都会再试。\r\n请及时保存获奖名单。");
    static inline const QString kJournalsSetAside =
        QStringLiteral("以下抽奖记录不能使用，已改名留在原处，没有删除：");
    static inline const QString kJournalTitle = QStringLiteral("抽奖记录");
    // Shown for as long as the journal cannot be written.
    static inline const QString kJournalMark = QStringLiteral("抽奖记录无法写入磁盘：请及时保存获奖名单");
    static inline const QString kOtherEventUnfinished = QStringLiteral(
        "另一场活动的抽奖没有正常结束，它的记录留在原处：\r\n%"
        "1\r\n要接着那场抽奖，请用那场活动的活动文件启动程序。");

    // The window's dialogs, disk and random numbers: doubles in tests; whatever is left null, the window
    // makes its real one.
    struct Services {
        platform::Dialogs* dialogs = nullptr;
        platform::FileSystem* files = nullptr;
        platform::Random* random = nullptr;
    };

    MainWindow();
    explicit MainWindow(Services services, draw::Event event = draw::Event::builtIn());
    ~MainWindow() override;

    session::Session& session() { return *m_session; }
    const draw::Draw& draw() const { return m_session->draw(); }
    session::WinnerListCommands& commands() { return m_session->commands(); }
    records::WinnerList& winnerList() { return m_session->winnerList(); }

    // One tick of the rolling display, as the timer gives it.
    void tick();

    // The layout scaled uniformly by scale and shifted by offset within the window; 1 and none as designed.
    void setScale(qreal scale, QPoint offset = {});
    qreal scale() const { return m_scale; }
    // The window's scale on a screen's free area: 1 (the design's 1024 x 800 as it is) where it fits, smaller
    // where it does not.
    static qreal windowedScale(QSize area);
    // Full screen on the screen the window is on, the layout scaled to fill it and centred; and back.
    void toggleFullScreen();

    // Journals the event in folder from here on. First tells the operator of every journal there that was set
    // aside, and offers to resume the event that the last run left unfinished.
    void openJournal(const QString& folder);
    // As the program starts: openJournal(folder), its questions asked before the window is shown, then the
    // window, in full screen or not, as the answers leave it.
    void start(const QString& folder, bool fullScreen);
    const records::Journal* journal() const { return m_session->journal(); }

    // Events from a file: the hall's stage, and whether it stands in a window of its own on another screen
    // (else it covers this window in full screen); nullptr where the event has none.
    Stage* stage() const { return m_stage; }
    bool stageOnOwnScreen() const { return m_stageOnOwnScreen; }
    // The stage's sounds; nullptr where the event has no stage.
    StageSounds* sounds() const { return m_sounds.get(); }
    // What a screen reader is told of M.
    static inline const QString kMutedSpoken = QStringLiteral("声音关闭");
    static inline const QString kSoundSpoken = QStringLiteral("声音打开");
    // Puts the stage on the screen the event names, or on one the window is not on, where there are several.
    void placeStage();

signals:
    // The operator confirmed leaving: the program is to end with status 0.
    void exitRequested();
    // The window's first frame is on the screen.
    void firstFrameShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void presentEvent(const draw::Event& event);
    void fitNumber();
    void sizeWindowed();
    void fitFrame();
    void drawClicked();
    void showPrize(int position);
    // Tells a screen reader what just happened, wherever the focus is.
    void announce(const QString& text);
    void endEvent();
    void save();
    void leave();
    void restore(const draw::Drawn& last);
    void redrawAbsent();
    void showStop(const QList<draw::Stop>& winners);
    void showAbsent(const draw::Stop& absent);
    void setEnabledKeepingFocus(QWidget* control, bool enabled);
    // A button of events from a file, beside the design's, named for a screen reader.
    QPushButton* addButton(const QString& caption, const QString& name, const QString& spoken,
                           const QString& description);
    void showWinners(const QList<draw::Stop>& winners);
    void showOne(bool one);
    void presentCheckable();
    bool askAudienceDigits();
    void placeAdditions();
    void showName(const QString& text);
    // The name's font at its full size, as the window is scaled; and that font made before it is wanted.
    QFont nameFont() const;
    void warmNameFont();
    void prepareJournal();
    void askAboutJournals(const QString& folder);
    void journalOpened();
    qreal sizeAheadOfFullScreen();
    // The stage as the draw stands: the prize at position, the stop's winners, the checkable draw's strings.
    void updateStage(int position, const QList<draw::Stop>& winners, bool reveal);
    void showStageEnd();
    QList<draw::Stop> winnersOfPrize(const QString& prize) const;

    std::unique_ptr<platform::Dialogs> m_ownDialogs;
    std::unique_ptr<platform::FileSystem> m_ownFiles;
    std::unique_ptr<platform::Random> m_ownRandom;
    platform::Dialogs* m_dialogs = nullptr;
    // The dialog the results are saved through.
    platform::FileDialogSettings m_saveDialog = fileDialogAtCreation();
    std::unique_ptr<session::Session> m_session;
    RollingLabel* m_number;
    QListView* m_list;
    QLabel* m_prize;
    QLabel* m_name = nullptr;               // events from a file with names: the winner's, large
    WinnersGrid* m_grid = nullptr;          // events with a prize of several winners a stop: theirs
    QWidget* m_notice = nullptr;            // what a screen reader is told, see announce()
    QPushButton* m_redrawButton = nullptr;  // events from a file
    QPushButton* m_saveAsButton = nullptr;  // events from a file
    QLabel* m_checkableMark = nullptr;      // a checkable draw: its commitment and digits
    QImage m_logo;                          // the event's own picture for the banner, if any
    Stage* m_stage = nullptr;               // events from a file, unless they say otherwise
    bool m_stageOnOwnScreen = false;
    std::unique_ptr<StageSounds> m_sounds;
    QPushButton* m_drawButton;
    QTimer* m_timer;
    BlackScreen* m_blackScreen;
    QLabel* m_journalMark;
    qreal m_scale = 1;  // as applyLayout leaves the controls
    QPoint m_offset;
    std::optional<draw::Stop> m_shownAlone;  // the winner the display shows alone, name and all
    qreal m_numberFit = 1;  // how much the big number's font shrinks so that the longest staff number fits
    bool m_leaving = false;
    bool m_firstFrameShown = false;
    bool m_shown = false;
    bool m_fullScreenAhead = false;  // the journal's questions asked before the window goes full screen
};

}  // namespace ui
