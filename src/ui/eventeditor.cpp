/*
 * Edits one event file through three tabs, with a text document, m_document, as the single truth
 * between the widgets and the disk. toFields copies the document into the widgets and fromFields
 * copies the widgets back, while m_filling keeps the signals of the first from setting off the
 * second. An edit restarts a short timer, and recheck then parses the document's text, keeps the
 * outcome in m_checked, and refreshes the status, the buttons, the list's preview and the stage
 * picture from it. Saving and starting go through recheck too, so what is written has just been
 * read successfully.
 */
#include "eventeditor.h"

#include "guide.h"
#include "platform/qtdialogs.h"
#include "stafflist/stafflist.h"
#include "stage.h"
#include "stagelayout.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {
namespace {

using editor::tomlString;

// How many people of the list are shown at its top and at its foot.
constexpr int kShownRows = 5;

// The columns of m_prizes, in the order of its header labels and of the cell lists that toFields
// and the add button build: a change here must be made in those too. The kName item also carries,
// under Qt::UserRole, which prize table of the file the row came from, or -1 for a new one.
enum PrizeColumn { kName, kCount, kPerStop, kColour };

// The label is made without a parent and gets one from the layout it is put in. Its text can be
// selected, so a fault or a path can be copied out.
QLabel* wrapped(const QString& text = {}) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

EventEditor::EventEditor(platform::Dialogs* dialogs, QWidget* parent) : QWidget(parent) {
    setWindowTitle(kTitle);
    if (!dialogs) {
        // Without dialogs from the caller the editor makes and owns its own. Dialogs passed in are
        // kept as a plain pointer and not owned, so they must outlive the editor.
        m_ownDialogs = std::make_unique<platform::QtDialogs>(this, kTitle);
        dialogs = m_ownDialogs.get();
    }
    m_dialogs = dialogs;
    m_checked = draw::EventFileError{{}, 0, 0, QStringLiteral("还没有选名单")};
    m_checkSoon = new QTimer(this);
    // A single shot that every start() begins again: edits less than 200 ms apart end in one
    // recheck, after the last of them.
    m_checkSoon->setSingleShot(true);
    m_checkSoon->setInterval(200);  // after typing stops: a large list takes a moment to read
    connect(m_checkSoon, &QTimer::timeout, this, &EventEditor::recheck);

    m_pages = new QTabWidget;
    m_pages->addTab(staffPage(), QStringLiteral("① 名单"));
    m_pages->addTab(prizesPage(), QStringLiteral("② 奖项"));
    m_pages->addTab(lookPage(), QStringLiteral("③ 外观"));
    m_status = wrapped();
    m_status->setObjectName(QStringLiteral("检查结果"));
    m_saveButton = new QPushButton(QStringLiteral("保存活动文件"));
    m_startButton = new QPushButton(QStringLiteral("开始抽奖"));
    m_startButton->setDefault(true);
    m_saveButton->setObjectName(QStringLiteral("保存活动文件"));
    m_startButton->setObjectName(QStringLiteral("开始抽奖"));
    connect(m_saveButton, &QPushButton::clicked, this, &EventEditor::save);
    // The signal hands over a path, not the event, so it is emitted only once save() has put the
    // document on disk. When the save fails the editor just stays open.
    connect(m_startButton, &QPushButton::clicked, this, [this] {
        if (save()) emit startRequested(m_eventPath);
    });
    auto* guide = new QPushButton(QStringLiteral("使用说明(F1)"));
    guide->setObjectName(QStringLiteral("使用说明"));
    guide->setShortcut(Qt::Key_F1);
    connect(guide, &QPushButton::clicked, this, [this] { showGuide(this); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(guide);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_startButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    resize(960, 720);
    // Even an empty document goes through both steps: toFields gives the widgets their defaults,
    // and recheck then finds no participants, shows that as the status and disables saving and
    // starting.
    toFields();
    recheck();
}

EventEditor::~EventEditor() = default;

// Builds the first tab: the choice of the list, the two settings that change how it is read, and
// what was read from it. The summary, rows and warnings stay empty here and are filled by
// showStaffList.
QWidget* EventEditor::staffPage() {
    auto* page = new QWidget;
    auto* choose = new QPushButton(QStringLiteral("选择名单文件…"));
    choose->setObjectName(QStringLiteral("选择名单"));
    connect(choose, &QPushButton::clicked, this, &EventEditor::chooseStaffList);
    m_staffFile = wrapped(
        QStringLiteral("还没有选名单：Excel、WPS 或 LibreOffice 的表格（.xlsx、.ods），或 CSV、文本文件"));
    m_numberWidth = new QSpinBox;
    m_numberWidth->setRange(0, draw::kMaxNumberLength);
    // The special text stands for the lowest value, 0, which fromFields stores by leaving
    // number_width out of the document.
    m_numberWidth->setSpecialValueText(QStringLiteral("不补"));
    m_numberWidth->setAccessibleName(QStringLiteral("工号补足到几位"));
    m_sheet = new QLineEdit;
    m_sheet->setPlaceholderText(QStringLiteral("第一张"));
    m_sheet->setAccessibleName(QStringLiteral("工作表"));
    m_fixZeros = new QPushButton;
    m_fixZeros->setObjectName(QStringLiteral("补足工号"));
    m_fixZeros->hide();
    // Setting the spin box is enough: valueChanged runs fromFields, which writes number_width and
    // starts the timer, and the recheck reads the list again with the new width. The button hides
    // again once the width it offers is the one in use.
    connect(m_fixZeros, &QPushButton::clicked, this,
            [this] { m_numberWidth->setValue(suggestedNumberWidth()); });
    m_staffSummary = wrapped();
    m_staffRows = new QTableWidget;
    m_staffRows->setObjectName(QStringLiteral("名单预览"));
    m_staffRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_staffRows->verticalHeader()->hide();
    m_warnings = new QListWidget;
    m_warnings->setObjectName(QStringLiteral("名单警告"));
    m_warnings->setWordWrap(true);
    connect(m_numberWidth, &QSpinBox::valueChanged, this, &EventEditor::fromFields);
    connect(m_sheet, &QLineEdit::textChanged, this, &EventEditor::fromFields);

    auto* form = new QFormLayout;
    form->addRow(choose, m_staffFile);
    form->addRow(QStringLiteral("工号补足到几位："), m_numberWidth);
    form->addRow(QStringLiteral("工作表："), m_sheet);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_staffSummary);
    layout->addWidget(new QLabel(QStringLiteral("将读出的名单（开头几位和最后几位）：")));
    layout->addWidget(m_staffRows, 2);
    layout->addWidget(new QLabel(QStringLiteral("要确认的地方：")));
    layout->addWidget(m_warnings, 1);
    layout->addWidget(m_fixZeros);
    return page;
}

// Builds the second tab. Each row is a prize and the row order is the order of the draw, so moving
// or deleting a row changes the event, and fromFields rebuilds the document's prizes from the
// whole table each time.
QWidget* EventEditor::prizesPage() {
    auto* page = new QWidget;
    m_prizes = new QTableWidget(0, 4);
    m_prizes->setObjectName(QStringLiteral("奖项表"));
    m_prizes->setHorizontalHeaderLabels({QStringLiteral("奖项名称"), QStringLiteral("名额"),
                                         QStringLiteral("每次抽几位"), QStringLiteral("颜色 #RRGGBB")});
    m_prizes->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(m_prizes, &QTableWidget::itemChanged, this, &EventEditor::fromFields);
    m_prizeTotal = wrapped();
    const auto button = [this](const QString& text, const QString& name, auto act) {
        auto* pushButton = new QPushButton(text);
        pushButton->setObjectName(name);
        connect(pushButton, &QPushButton::clicked, this, act);
        return pushButton;
    };
    // Swaps the current row with its neighbour, -1 for up and 1 for down. With no current row, or
    // at the table's edge, it does nothing.
    const auto move = [this](int by) {
        const int row = m_prizes->currentRow(), to = row + by;
        if (row < 0 || to < 0 || to >= m_prizes->rowCount()) return;
        // setItem emits itemChanged, so without the flag fromFields would run in the middle of the
        // swap and write a mixture of two prizes, with their origins, into the document. It is
        // called once by hand at the end instead.
        m_filling = true;
        for (int column = 0; column < m_prizes->columnCount(); ++column) {
            // Both items are taken out before either is put back: takeItem passes ownership to the
            // caller, while setItem on an occupied cell deletes the item there. The name's item
            // moves with its origin, so the document can still tell which table the row came from.
            QTableWidgetItem* a = m_prizes->takeItem(row, column);
            QTableWidgetItem* b = m_prizes->takeItem(to, column);
            m_prizes->setItem(row, column, b);
            m_prizes->setItem(to, column, a);
        }
        m_filling = false;
        // The selection follows the prize, so pressing the button again moves the same one
        // further.
        m_prizes->setCurrentCell(to, m_prizes->currentColumn());
        fromFields();
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("添加奖项"), QStringLiteral("添加奖项"), [this] {
        // The row is filled with the flag up, as fromFields would otherwise read it while some
        // cells have no item yet. With two prizes in the table the new row is 2 and its name 奖项3.
        m_filling = true;
        const int row = m_prizes->rowCount();
        m_prizes->insertRow(row);
        const QStringList cells{
            QStringLiteral("奖项%1").arg(row + 1), QStringLiteral("1"), QStringLiteral("1"), {}};
        for (int column = 0; column < cells.size(); ++column)
            m_prizes->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        m_prizes->item(row, kName)->setData(Qt::UserRole, -1);  // a new table in the file
        m_filling = false;
        m_prizes->setCurrentCell(row, kName);
        fromFields();
    }));
    buttons->addWidget(button(QStringLiteral("删除"), QStringLiteral("删除奖项"), [this] {
        if (m_prizes->currentRow() < 0) return;
        // Removing a row emits no itemChanged, hence the call below. The rows left still carry
        // their old origins at that moment: with 0, 1, 2 and the middle one deleted, setPrizes is
        // given 0 and 2, and so can tell which table went.
        m_prizes->removeRow(m_prizes->currentRow());
        fromFields();
    }));
    buttons->addWidget(button(QStringLiteral("上移"), QStringLiteral("上移奖项"), [move] { move(-1); }));
    buttons->addWidget(button(QStringLiteral("下移"), QStringLiteral("下移奖项"), [move] { move(1); }));
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("奖项按抽奖的先后顺序排列：")));
    layout->addWidget(m_prizes);
    layout->addLayout(buttons);
    layout->addWidget(m_prizeTotal);
    return page;
}

// Builds the third tab. Widgets whose setup changes their value are connected after it: addItems
// on m_draw, for one, moves its index from -1 to 0, and a connected fromFields would then read
// m_shown before it exists.
QWidget* EventEditor::lookPage() {
    auto* page = new QWidget;
    // The name serves three ends: the object name, what a screen reader says, and the title of the
    // file dialog that picture() opens for the field.
    const auto line = [this](const QString& name, const QString& placeholder = {}) {
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setAccessibleName(name);
        edit->setPlaceholderText(placeholder);
        connect(edit, &QLineEdit::textChanged, this, &EventEditor::fromFields);
        return edit;
    };
    m_organisation = line(QStringLiteral("单位名称"), QStringLiteral("必填，最多 16 个字"));
    m_title = line(QStringLiteral("标题"), QStringLiteral("例如 新春抽奖"));
    m_subtitle = line(QStringLiteral("副标题"));
    m_logo = line(QStringLiteral("标志图片"), QStringLiteral("PNG 或 JPEG，可不填"));
    m_background =
        line(QStringLiteral("背景图片"), QStringLiteral("PNG 或 JPEG，可不填：不填就是程序自带的红色"));
    m_soundRoll = line(QStringLiteral("滚动的声音"), QStringLiteral("WAV，可不填：不填就是程序自带的鼓声"));
    m_soundReveal = line(QStringLiteral("揭晓的声音"), QStringLiteral("WAV，可不填：不填就是程序自带的钟声"));
    m_volume = new QSpinBox;
    m_volume->setRange(0, 100);
    m_volume->setValue(80);
    m_volume->setSuffix(QStringLiteral("（0 无声）"));
    m_volume->setAccessibleName(QStringLiteral("音量"));
    connect(m_volume, &QSpinBox::valueChanged, this, &EventEditor::fromFields);
    m_draw = new QComboBox;
    m_draw->addItems({QStringLiteral("滚动抽奖"), QStringLiteral("可验证抽奖（观众事后能核对）")});
    m_draw->setAccessibleName(QStringLiteral("抽奖方式"));
    connect(m_draw, &QComboBox::currentIndexChanged, this, &EventEditor::fromFields);
    m_shown = new QListWidget;
    m_shown->setObjectName(QStringLiteral("显示的列"));
    m_shown->setMaximumHeight(90);
    connect(m_shown, &QListWidget::itemChanged, this, &EventEditor::fromFields);
    const auto picture = [this](QLineEdit* edit,
                                const QString& filter = QStringLiteral("*.png *.jpg *.jpeg")) {
        auto* pick = new QPushButton(QStringLiteral("选择…"));
        // A cancelled dialog gives no value and leaves the field alone. A chosen path reaches the
        // document by way of setText, whose textChanged runs fromFields.
        connect(pick, &QPushButton::clicked, this, [this, edit, filter] {
            platform::FileDialogSettings settings;
            settings.title = edit->objectName();
            settings.filter = filter;
            settings.initialDirectory = QFileInfo(m_eventPath).path();
            if (const auto chosen = m_dialogs->fileDialog(settings)) edit->setText(relativeToEvent(*chosen));
        });
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(pick);
        return row;
    };
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("舞台预览"));
    m_preview->setAccessibleName(QStringLiteral("投影上的样子（1920×1080）"));
    m_preview->setMinimumSize(480, 270);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setSizePolicy(QSizePolicy::Ignored,
                             QSizePolicy::Ignored);  // sized by the page, not the picture
    // The label changes size with the window, and eventFilter then fits the kept picture to it
    // again.
    m_preview->installEventFilter(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单位名称："), m_organisation);
    form->addRow(QStringLiteral("标题："), m_title);
    form->addRow(QStringLiteral("副标题："), m_subtitle);
    form->addRow(QStringLiteral("抽奖方式："), m_draw);
    form->addRow(QStringLiteral("中奖时显示的列："), m_shown);
    form->addRow(QStringLiteral("标志图片："), picture(m_logo));
    form->addRow(QStringLiteral("背景图片："), picture(m_background));
    form->addRow(QStringLiteral("滚动的声音："), picture(m_soundRoll, QStringLiteral("*.wav")));
    form->addRow(QStringLiteral("揭晓的声音："), picture(m_soundReveal, QStringLiteral("*.wav")));
    form->addRow(QStringLiteral("音量："), m_volume);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("投影上的样子（1920×1080，以名单第一位为例）：")));
    layout->addWidget(m_preview, 1);
    return page;
}

// Goes by the last suffix alone, in either case: "a.XLSX" is taken and "a.xlsx.bak" is not. The
// content is not looked at, so reading the list can still fail.
bool EventEditor::isStaffList(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"xlsx" || suffix == u"ods" || suffix == u"csv" || suffix == u"txt";
}

// A file that cannot be opened or is larger than the limit is refused before anything is replaced,
// so the event being edited stays as it was. One that opens but does not parse is still accepted:
// its fields are filled as far as they can be, recheck shows the fault, and the result is true.
bool EventEditor::openEvent(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > draw::kMaxEventFileBytes) {
        m_dialogs->messageBox(
            QStringLiteral("打不开这个活动文件：\r\n%1").arg(QDir::toNativeSeparators(path)),
            platform::MessageCode::OkWarning, kTitle);
        return false;
    }
    m_document = editor::EventDocument(file.readAll());
    // Made absolute so that later saves and the paths relative to the event do not depend on the
    // current directory.
    m_eventPath = QFileInfo(path).absoluteFilePath();
    toFields();
    recheck();
    return true;
}

// Points the current event at another list, or begins a new event beside it: for "staff.2.xlsx"
// the event becomes "staff.2.draw.toml" in the same folder. The event's path has to be settled
// first, because relativeToEvent measures from it. An event that already has prizes keeps them.
void EventEditor::useStaffList(const QString& path) {
    const QFileInfo staff(path);
    if (m_eventPath.isEmpty())
        m_eventPath = staff.absoluteDir().filePath(staff.completeBaseName() + QStringLiteral(".draw.toml"));
    m_document.set("participants", tomlString(relativeToEvent(staff.absoluteFilePath())));
    // A new event has a prize to start from, and a name the organiser will change.
    if (m_document.prizes().isEmpty()) m_document.setPrizes({{QStringLiteral("一等奖"), 1, 1, {}}});
    toFields();
    recheck();
}

void EventEditor::chooseStaffList() {
    platform::FileDialogSettings settings;
    settings.title = QStringLiteral("选择名单文件");
    settings.filter = QStringLiteral("*.xlsx *.ods *.csv *.txt");
    settings.initialDirectory = m_eventPath.isEmpty() ? QString() : QFileInfo(m_eventPath).path();
    if (const auto chosen = m_dialogs->fileDialog(settings)) useStaffList(*chosen);
}

// Paths within the event's folder are written relative, so that the folder can be moved as a
// whole; others stay as they were given. For an event in /a/b, /a/b/pics/logo.png becomes
// pics/logo.png, while /a/logo.png would be ../logo.png and therefore stays /a/logo.png.
QString EventEditor::relativeToEvent(const QString& path) const {
    const QDir folder = QFileInfo(m_eventPath).absoluteDir();
    const QString relative = folder.relativeFilePath(path);
    return relative.startsWith(QStringLiteral("..")) ? QDir::toNativeSeparators(path) : relative;
}

// Fills the widgets from the document, with a default for each absent key: empty text, volume 80,
// width 0, the rolling draw. The flag stays up throughout, since the first setText would otherwise
// run fromFields and overwrite the document with fields not filled yet. The columns to show are
// not set here but in showStaffList, which knows what columns the list has.
void EventEditor::toFields() {
    m_filling = true;
    m_organisation->setText(m_document.string("organisation").value_or(QString()));
    m_title->setText(m_document.string("title").value_or(QString()));
    m_subtitle->setText(m_document.string("subtitle").value_or(QString()));
    m_logo->setText(m_document.string("logo").value_or(QString()));
    m_background->setText(m_document.string("background").value_or(QString()));
    m_soundRoll->setText(m_document.string("sound_roll").value_or(QString()));
    m_soundReveal->setText(m_document.string("sound_reveal").value_or(QString()));
    m_volume->setValue(int(m_document.integer("volume").value_or(80)));
    m_sheet->setText(m_document.string("sheet").value_or(QString()));
    m_numberWidth->setValue(int(m_document.integer("number_width").value_or(0)));
    m_draw->setCurrentIndex(m_document.string("draw") == QStringLiteral("checkable") ? 1 : 0);
    const QList<editor::EventDocument::Prize> prizes = m_document.prizes();
    m_prizes->setRowCount(0);
    for (const editor::EventDocument::Prize& prize : prizes) {
        const int row = m_prizes->rowCount();
        m_prizes->insertRow(row);
        const QStringList cells{prize.name, QString::number(prize.count), QString::number(prize.perStop),
                                prize.colour};
        for (int column = 0; column < cells.size(); ++column)
            m_prizes->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        m_prizes->item(row, kName)->setData(Qt::UserRole, prize.origin);
    }
    const QString participants = m_document.string("participants").value_or(QString());
    // Without participants the label keeps its text, which at first is the hint about the kinds of
    // file.
    m_staffFile->setText(participants.isEmpty() ? m_staffFile->text() : participants);
    m_filling = false;
}

// Writes every field into the document, whichever one changed, and leaves the check to the timer.
// It returns at once while the code itself is filling the widgets.
void EventEditor::fromFields() {
    if (m_filling) return;
    // A blank field removes its key rather than writing an empty string, so clearing a field
    // brings back the program's default for it. Spaces around a value are dropped.
    const auto text = [this](const QByteArray& key, const QString& value) {
        if (value.trimmed().isEmpty())
            m_document.remove(key);
        else
            m_document.set(key, tomlString(value.trimmed()));
    };
    text("organisation", m_organisation->text());
    text("title", m_title->text());
    text("subtitle", m_subtitle->text());
    text("logo", m_logo->text());
    text("background", m_background->text());
    text("sound_roll", m_soundRoll->text());
    text("sound_reveal", m_soundReveal->text());
    // The volume written where it is not the program's own, or the file gave one.
    if (m_volume->value() != 80 || m_document.integer("volume"))
        m_document.set("volume", QByteArray::number(m_volume->value()));
    text("sheet", m_sheet->text());
    if (m_numberWidth->value() > 0)
        m_document.set("number_width", QByteArray::number(m_numberWidth->value()));
    else
        m_document.remove("number_width");
    if (m_draw->currentIndex() == 1)
        m_document.set("draw", tomlString(QStringLiteral("checkable")));
    else
        m_document.remove("draw");
    QStringList shown;
    for (int i = 0; i < m_shown->count(); ++i)
        if (m_shown->item(i)->checkState() == Qt::Checked) shown << m_shown->item(i)->text();
    if (shown.isEmpty())
        m_document.remove("show");
    else
        m_document.set("show", editor::tomlStrings(shown));
    // The table holds free text: a count that is not a whole number becomes 0 and is left for the
    // check to judge, while the number per stop is raised to at least 1. An empty cell may have no
    // item at all, hence the null tests.
    QList<editor::EventDocument::Prize> prizes;
    for (int row = 0; row < m_prizes->rowCount(); ++row) {
        const auto cell = [&](int column) {
            const QTableWidgetItem* item = m_prizes->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        const QTableWidgetItem* name = m_prizes->item(row, kName);
        prizes << editor::EventDocument::Prize{cell(kName), cell(kCount).toInt(),
                                               std::max(1, cell(kPerStop).toInt()), cell(kColour),
                                               name ? name->data(Qt::UserRole).toInt() : -1};
    }
    m_document.setPrizes(prizes);
    // The file's prize tables now stand in the table's order: each row is the table at its own place.
    m_filling = true;
    // Each row's origin becomes its own index, as the next call to setPrizes must name tables as
    // they stand now, not as they stood before this one. Origins 0 and 2 after a deletion become 0
    // and 1. setData emits itemChanged too, so without the flag this would call fromFields again
    // from within itself.
    for (int row = 0; row < m_prizes->rowCount(); ++row)
        if (QTableWidgetItem* name = m_prizes->item(row, kName)) name->setData(Qt::UserRole, row);
    m_filling = false;
    m_checkSoon->start();
}

// Judges the document's text, not the widgets, so an edit counts once fromFields has written it.
// An event without a path yet is read under a made-up name in the current directory, which is for
// reading and is not stored in m_eventPath.
void EventEditor::recheck() {
    const QString path =
        m_eventPath.isEmpty() ? QDir::current().filePath(QStringLiteral("新活动.draw.toml")) : m_eventPath;
    m_checked = m_document.string("participants")
                    ? draw::readEventText(m_document.text(), path)
                    : std::variant<draw::Event, draw::EventFileError>(
                          draw::EventFileError{{}, 0, 0, QStringLiteral("请先在“名单”页选择名单文件")});
    QPalette palette = m_status->palette();
    if (const auto* fault = std::get_if<draw::EventFileError>(&m_checked)) {
        // As --check says it, the file's place in it where there is one.
        m_status->setText(fault->file.isEmpty() ? fault->what : fault->message());
        palette.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    } else {
        const draw::Event& event = std::get<draw::Event>(m_checked);
        // What --check says besides: what the stage cannot show large enough, and the list's warnings.
        QStringList said = event.stage ? stageReadability(event) : QStringList();
        // Warnings are added to the ready message and do not block: the buttons below depend
        // solely on whether the text could be read as an event.
        said << (event.warnings.isEmpty() ? kReady
                                          : QStringLiteral("名单里有 %1 处要确认（见“名单”页），确认后")
                                                    .arg(event.warnings.size()) +
                                                kReady);
        m_status->setText(said.join(u'\n'));
        palette.setColor(QPalette::WindowText, QColor(0x00, 0x70, 0x00));
    }
    m_status->setPalette(palette);
    const bool readable = std::holds_alternative<draw::Event>(m_checked);
    m_saveButton->setEnabled(readable);
    m_startButton->setEnabled(readable);
    // Summed from the document rather than the checked event, so the total is there while
    // something else is still at fault: prizes of 1, 3 and 10 give 14. The size of the list needs
    // a readable event.
    int winners = 0;
    for (const auto& prize : m_document.prizes()) winners += prize.count;
    m_prizeTotal->setText(readable ? QStringLiteral("共 %1 名获奖者，名单 %2 人。")
                                         .arg(winners)
                                         .arg(std::get<draw::Event>(m_checked).participants.size())
                                   : QStringLiteral("共 %1 名获奖者。").arg(winners));
    showStaffList();
    showPreview();
}

// Reads the list by itself instead of taking it from m_checked, so that its people and warnings
// are seen even while the prizes or another field keep the event from being read. Without a list
// or an event path it leaves the tab untouched.
void EventEditor::showStaffList() {
    const auto participants = m_document.string("participants");
    if (!participants || m_eventPath.isEmpty()) return;
    const QString path = QFileInfo(m_eventPath).absoluteDir().absoluteFilePath(*participants);
    const auto read = stafflist::readStaffList(path, {m_numberWidth->value(), m_sheet->text().trimmed()});
    m_warnings->clear();
    m_staffRows->clear();
    m_fixZeros->hide();
    if (const auto* fault = std::get_if<stafflist::Fault>(&read)) {
        m_staffSummary->setText(fault->what);
        m_staffRows->setRowCount(0);
        return;
    }
    const stafflist::StaffList& list = std::get<stafflist::StaffList>(read);
    const stafflist::Participants& people = list.participants;
    QStringList summary{QStringLiteral("共 %1 人。").arg(people.size())};
    if (!list.otherColumns.isEmpty())
        summary
            << QStringLiteral("工号、姓名以外的列：%1。").arg(list.otherColumns.join(QStringLiteral("、")));
    summary << list.notes;
    m_staffSummary->setText(summary.join(u' '));
    QStringList headers{QStringLiteral("工号"), QStringLiteral("姓名")};
    headers << list.otherColumns;
    m_staffRows->setColumnCount(int(headers.size()));
    m_staffRows->setHorizontalHeaderLabels(headers);
    // The first five and the last five people, none twice: the second loop starts no earlier than
    // row 5. Of 20 people it shows 0 to 4 and 15 to 19, of 7 it shows 0 to 4 and then 5 and 6, and
    // of 3 just those three.
    QList<qsizetype> rows;
    for (qsizetype i = 0; i < std::min<qsizetype>(kShownRows, people.size()); ++i) rows << i;
    for (qsizetype i = std::max<qsizetype>(kShownRows, people.size() - kShownRows); i < people.size(); ++i)
        rows << i;
    m_staffRows->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const qsizetype i = rows.at(r);
        m_staffRows->setItem(r, 0, new QTableWidgetItem(people.number(i).toString()));
        m_staffRows->setItem(r, 1, new QTableWidgetItem(people.name(i).toString()));
        for (int c = 0; c < people.otherCells(); ++c)
            m_staffRows->setItem(r, 2 + c, new QTableWidgetItem(people.otherCell(i, c).toString()));
    }
    m_warnings->addItems(list.warnings);
    // Comes after the warnings are in their widget, because suggestedNumberWidth searches them
    // there.
    if (const int width = suggestedNumberWidth(); width > 0 && width != m_numberWidth->value()) {
        m_fixZeros->setText(QStringLiteral("把工号补足为 %1 位（开头补 0）").arg(width));
        m_fixZeros->show();
    }
    // The columns the stage can show with each winner, as the file has them now.
    const QStringList shown = m_document.strings("show");
    // Creating the items and setting their ticks emits itemChanged; with the flag down, fromFields
    // would store a half-built choice of columns.
    m_filling = true;
    m_shown->clear();
    for (const QString& column : list.otherColumns) {
        auto* item = new QListWidgetItem(column, m_shown);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(shown.contains(column) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

// Takes the first warning that contains the advice, so "number_width = 6" gives 6. The result is 0
// when none does, which the caller takes as nothing to offer. The pattern depends on the wording
// of the reader's warnings and must change with it.
int EventEditor::suggestedNumberWidth() const {
    // The reader's own advice for lost zeros, which names the width that gives them back.
    static const QRegularExpression advice(QStringLiteral("number_width = (\\d+)"));
    for (int i = 0; i < m_warnings->count(); ++i) {
        const QRegularExpressionMatch match = advice.match(m_warnings->item(i)->text());
        if (match.hasMatch()) return match.captured(1).toInt();
    }
    return 0;
}

// Draws the stage as it looks when the first prize falls to the first person of the list. It needs
// a readable event with at least one of each; otherwise the old picture is dropped, so that a
// later resize does not bring it back over the hint.
void EventEditor::showPreview() {
    const auto* event = std::get_if<draw::Event>(&m_checked);
    if (!event || event->participants.isEmpty() || event->prizes.isEmpty()) {
        m_previewImage = {};
        m_preview->setText(QStringLiteral("名单和奖项都填好后，这里是投影上的样子"));
        return;
    }
    ui::StageLook look{event->organisation,
                       event->title,
                       event->subtitle,
                       event->logo,
                       event->background,
                       event->backgroundColours,
                       int(event->participants.longestNumber()),
                       {}};
    ui::StageScene scene;
    scene.phase = ui::StageScene::Phase::Revealed;
    const draw::Prize& prize = event->prizes.constFirst();
    scene.prize = prize.name;
    scene.prizeColour = prize.colour;
    scene.prizeText = prize.textColour.isValid() ? prize.textColour : draw::readableTextOn(prize.colour);
    // One winner is already on the screen: a prize for 3 shows 2 left.
    scene.left = prize.count - 1;
    const QString first = event->participants.number(0).toString();
    scene.cards << ui::StageCard{first, event->nameOf(first), event->shownCellsOf(first), false};
    Stage stage(look);
    // Drawn at the projector size named in the caption, whatever the label's size, so that the
    // layout is that of the real stage and merely shrunk. The Stage lives for this call alone; the
    // image is kept.
    stage.resize(1920, 1080);
    stage.setScene(scene);
    m_previewImage = stage.grabStage();
    fitPreview();
}

// Scales from the full-size image each time, not from the pixmap on show, so repeated resizing
// does not blur it further.
void EventEditor::fitPreview() {
    if (m_previewImage.isNull()) return;
    m_preview->setPixmap(QPixmap::fromImage(m_previewImage.scaled(
        m_preview->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Watches without consuming: the event goes on to the label after the picture is fitted.
bool EventEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_preview && event->type() == QEvent::Resize) fitPreview();
    return QWidget::eventFilter(watched, event);
}

// Checks again first, because the buttons may still reflect the state before an edit of the last
// 200 ms. An unreadable event returns false without a message box, as recheck has just put the
// reason in the status.
bool EventEditor::save() {
    recheck();
    if (!std::holds_alternative<draw::Event>(m_checked) || m_eventPath.isEmpty()) return false;
    // QSaveFile writes to a temporary file and replaces the real one at commit(), so a failed or
    // short write leaves the previous event file whole.
    QSaveFile file(m_eventPath);
    if (file.open(QIODevice::WriteOnly) && file.write(m_document.text()) == m_document.text().size() &&
        file.commit())
        return true;
    m_dialogs->messageBox(kSaveFailed.arg(QDir::toNativeSeparators(m_eventPath), file.errorString()),
                          platform::MessageCode::OkWarning, kTitle);
    return false;
}

}  // namespace ui
