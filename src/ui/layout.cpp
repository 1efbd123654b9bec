#include "layout.h"

#include "cacheddelegate.h"
#include "fonts.h"
#include "picturebutton.h"
#include "rollinglabel.h"
#include "scrollbarstyle.h"
#include "spacedlabel.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>
#include <array>
#include <vector>

namespace ui {
namespace {

constexpr unsigned kSilver = 0xC0C0C0;
constexpr unsigned kBlueText = 0x0060C0;
constexpr unsigned kRed = 0xFF0000;
constexpr unsigned kBlack = 0x000000;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

constexpr FontSpec kDefaultFont{};
constexpr const char16_t* kYaHei = u"微软雅黑";
constexpr const char16_t* kSong = u"宋体";
constexpr const char16_t* kQian = u"迷你简中倩";
constexpr const char16_t* kPoster = u"迷你简中特广告";

using K = ControlKind;
using D = Decoration;
using std::nullopt;

// clang-format off
constexpr std::array<ControlSpec, 19> kControls{{
    {u"高级选择夹1", K::TabStrip,  {941, 745, 72, 25},    u"信息组",     {kYaHei, 14, 700},  nullopt,   nullopt, kLeft,   false, D::Plain,   u"制作者的名字"},
    {u"标签8",      K::NotesLabel, {523, 546, 158, 192}, u"",           {kYaHei, 24, 700},  kBlueText, nullopt, kLeft,   true,  D::Plain,   u"各个奖项和获奖人数"},
    {u"标签1",      K::NumberLabel, {536, 328, 440, 180}, u"0000",      {kYaHei, 160, 400}, kRed,      nullopt, kCentre, false, D::Plain,   u"抽中的工号，滚动时不断变化"},
    {u"奖",         K::Label,     {523, 128, 444, 163},  u"获奖工号",    {kQian, 107, 700},  kBlueText, nullopt, kLeft,   false, D::Plain,   u"正在抽的奖项"},
    {u"保存所有记录", K::PushButton, {908, 543, 90, 32},   u"&S.保存记录", {kSong, 14, 400},   nullopt,   nullopt, kCentre, false, D::Plain,   u"把获奖名单保存到文件"},
    {u"清空所有记录", K::PushButton, {908, 618, 90, 32},   u"&C.清空记录", {kSong, 14, 400},   nullopt,   nullopt, kCentre, false, D::Plain,   u"清空屏幕上的获奖名单"},
    {u"退出",       K::PushButton, {908, 695, 90, 32},    u"&X.退出",    {kSong, 14, 400},   nullopt,   nullopt, kCentre, false, D::Plain,   u"退出抽奖程序"},
    {u"标签6",      K::Label,     {968, 152, 42, 120},   u":",          {kQian, 120, 400},  kBlueText, nullopt, kLeft,   false, D::Plain,   nullptr},
    {u"标签4",      K::Label,     {494, -4, 380, 60},    u"XXXXXXXX学校", {kYaHei, 37, 700},  kRed,      kSilver, kLeft,   false, D::RaisedPanel, u"主办单位"},
    {u"按钮1",      K::PictureButton, {697, 542, 200, 200}, u"wad",     kDefaultFont,       nullopt,   nullopt, kCentre, false, D::Plain,   u"开始或停止抽奖"},
    {u"标签9",      K::Label,     {130, -2, 300, 110},   u"岚栖抽奖",    {kPoster, 64, 400}, 0x00FFFF,  kSilver, kCentre, false, D::SunkenBox, u"抽奖活动的名称"},
    {u"图片框1",    K::PictureBox, {0, 0, 100, 100},      u"",           kDefaultFont,       nullopt,   kSilver, kCentre, false, D::Plain,   nullptr},
    {u"标签7",      K::Label,     {950, 94, 72, 14},     u"信息组制作",  kDefaultFont,       kBlack,    kSilver, kCentre, false, D::SunkenPanel,u"制作者"},
    {u"标签2",      K::Label,     {945, 78, 72, 16},     u"版本：1.0",   kDefaultFont,       kBlack,    kSilver, kCentre, false, D::SunkenPanel,u"程序的版本"},
    {u"标签3",      K::Label,     {0, 110, 1024, 8},     u"",           kDefaultFont,       kBlack,    0x0000FF, kCentre, false, D::Plain,  nullptr},
    {u"标签5",      K::Label,     {425, 51, 520, 56},    u"专用抽奖器",  {kYaHei, 48, 400},  kRed,      kSilver, kCentre, false, D::RaisedPanel, u"副标题"},
    {u"列表框1",    K::ListBox,   {5, 155, 496, 615},    u"",           {kYaHei, 14, 700},  kBlack,    0xFFFFFF, kLeft,  false, D::Plain,   u"抽中的奖项和工号，最新的在最下面"},
    {u"分组框1",    K::GroupBox,  {-8, 113, 520, 663},   u"获奖名单",    {kYaHei, 32, 400},  0xFF5080,  nullopt, kLeft,   false, D::Plain,   u"获奖名单的框"},
    {u"分组框2",    K::GroupBox,  {0, -9, 1024, 120},    u"",           kDefaultFont,       kSilver,   kSilver, kLeft,   false, D::Plain,   nullptr},
}};

// Over the foot of the winner list, the mark of a journal that cannot be written. With names, the name
// under the number (moved up for it), large enough to read from the back of a hall (1/12 of a 1080-line
// screen in full screen), clear of the draw button. A prize of several a stop: their grid where the number
// and the name stand, clear of the redraw button and of the draw button (drawn again at every press, it
// would draw whatever it overlaps); its numbers at most this large, for two or three. A checkable draw: its
// commitment and the audience's digits, under the prize notes. The redraw button above the three small
// buttons at their spacing, and the save-as button between it and the save button.
constexpr std::array<AdditionSpec, 6> kAdditions{{
    {u"记录无法写入", {8, 730, 490, 36},    {kYaHei, 16, 700}},
    {u"获奖者姓名",   {523, 454, 380, 88},  {kYaHei, 78, 700}},
    {u"获奖者们",     {523, 290, 370, 252}, {kYaHei, 120, 400}},
    {u"可验证抽奖",   {523, 742, 410, 26},  {kYaHei, 15, 400}},
    {u"未到场重抽",   {898, 468, 110, 32},  {kSong, 14, 400}},
    {u"另存为",       {898, 506, 110, 30},  {kSong, 14, 400}},
}};
// clang-format on

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

void applyFont(QWidget& widget, const FontSpec& spec, qreal scale = 1) {
    if (!spec.face) {
        // The platform's default GUI font, at its own size unless the layout is scaled.
        if (scale == 1) {
            widget.setFont(QFont());
        } else {
            QFont font = QGuiApplication::font();
            if (font.pixelSize() > 0)
                font.setPixelSize(scaledPixels(font.pixelSize(), scale));
            else
                font.setPointSizeF(font.pointSizeF() * scale);
            widget.setFont(font);
        }
        return;
    }
    // The program's own face for the one the design names: it is there, so Qt need not search the system's
    // fonts for a stand-in, which was a large part of start-up.
    QFont font = fontFor(text(spec.face));
    font.setPixelSize(scaledPixels(spec.pixelHeight, scale));
    font.setWeight(spec.weight >= 700 ? QFont::Bold : QFont::Normal);
    widget.setFont(font);
}

void applyColours(QWidget& widget, const ControlSpec& spec) {
    QPalette palette = widget.palette();
    if (spec.textColour) {
        const QColor colour = QColor::fromRgb(*spec.textColour);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, colour);
    }
    if (spec.background) {
        const QColor colour = QColor::fromRgb(*spec.background);
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::Base, colour);
        widget.setAutoFillBackground(true);
    }
    widget.setPalette(palette);
}

void applyDecoration(QLabel& label, Decoration decoration, qreal scale = 1) {
    switch (decoration) {
        case Decoration::Plain:
            label.setFrameStyle(QFrame::NoFrame);
            break;
        case Decoration::SunkenPanel:
            label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label.setLineWidth(scaledPixels(1, scale));
            break;
        case Decoration::RaisedPanel:
            label.setFrameStyle(QFrame::Panel | QFrame::Raised);
            label.setLineWidth(scaledPixels(2, scale));
            break;
        case Decoration::SunkenBox:
            label.setFrameStyle(QFrame::Box | QFrame::Sunken);
            label.setLineWidth(scaledPixels(1, scale));
            label.setMidLineWidth(scaledPixels(1, scale));
            break;
    }
}

// What a screen reader asks first of a new control, set before its caption is: Qt makes the control's
// accessible interface the first time a caption changes, and keeps it.
template <typename W>
W* prepared(W* widget, const ControlSpec& spec) {
    widget->setObjectName(text(spec.name));
    // A screen reader reads what is seen: the name is the caption Qt takes from the control itself, the
    // description says what the control is for. A pure decoration says nothing.
    if (spec.purpose)
        widget->setAccessibleDescription(text(spec.purpose));
    else
        widget->setProperty(kDecorationProperty, true);
    return widget;
}

QWidget* makeWidget(const ControlSpec& spec, QWidget& window) {
    switch (spec.kind) {
        case ControlKind::NumberLabel:
        case ControlKind::NotesLabel:
        case ControlKind::Label: {
            QLabel* label = nullptr;
            if (spec.kind == ControlKind::NumberLabel)
                label = prepared(new RollingLabel(&window), spec);
            else if (spec.kind == ControlKind::NotesLabel)
                label = prepared(new SpacedLabel(&window), spec);
            else
                label = prepared(new QLabel(&window), spec);
            label->setText(text(spec.text));
            label->setAlignment(spec.alignment);
            label->setWordWrap(spec.wordWrap);
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        case ControlKind::PictureBox: {
            auto* box = prepared(new QLabel(&window), spec);
            box->setFrameStyle(QFrame::NoFrame);
            box->setAlignment(spec.alignment);
            return box;
        }
        case ControlKind::PushButton: {
            auto* button = prepared(new QPushButton(&window), spec);
            button->setText(text(spec.text));
            button->setAutoDefault(true);  // Enter clicks the button that has the focus
            return button;
        }
        case ControlKind::PictureButton: {
            auto* button = prepared(new PictureButton(&window), spec);
            button->setText(text(spec.text));
            button->setDefault(true);
            return button;
        }
        case ControlKind::ListBox: {
            auto* list = prepared(new QListView(&window), spec);
            list->setAccessibleName(
                QStringLiteral("获奖名单"));  // it has no caption: its frame's is its name
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setUniformItemSizes(true);
            // For a stop within twice a plain window's time at the X server (without them 2.1 to 2.4 times):
            // the lines kept as pictures, the scroll bar from a kept picture of itself.
            list->setItemDelegate(new CachedDelegate(list));
            auto* bars = new ScrollBarStyle;
            bars->setParent(list);
            list->verticalScrollBar()->setStyle(bars);
            return list;
        }
        case ControlKind::GroupBox: {
            auto* box = prepared(new QGroupBox(&window), spec);
            box->setTitle(text(spec.text));
            return box;
        }
        case ControlKind::TabStrip: {
            auto* tabs = prepared(new QTabBar(&window), spec);
            tabs->addTab(text(spec.text));
            tabs->setDrawBase(false);
            return tabs;
        }
    }
    return nullptr;
}

}  // namespace

QPixmap mascotFor(QSize logical, qreal ratio) {
    const QSize pixels = logical * ratio;
    QImage picture;
    if (pixels.width() <= 200 && pixels.height() <= 200) {
        // No larger than the design: the design's JPEG, scaled down where the place is smaller.
        static const QImage jpeg(QStringLiteral(":/art/mascot.jpg"));
        picture = jpeg.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        // Larger, on a projector: scaled down from the large rendering of the source, never a picture
        // stretched.
        static const QImage large(QStringLiteral(":/art/mascot-1080.png"));
        const int side = std::min(pixels.width(), pixels.height());
        picture = large.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    }
    QPixmap pixmap = QPixmap::fromImage(picture);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QRect scaledGeometry(const QRect& design, qreal scale, QPoint offset) {
    const auto at = [scale](int v) { return qRound(v * scale); };
    const QPoint topLeft(at(design.left()), at(design.top()));
    const QPoint bottomRight(at(design.left() + design.width()), at(design.top() + design.height()));
    return QRect(topLeft, bottomRight - QPoint(1, 1)).translated(offset);
}

int scaledPixels(int design, qreal scale) {
    return std::max(1, qRound(design * scale));
}

void applyScale(QWidget& window, qreal scale, QPoint offset) {
    for (const ControlSpec& spec : kControls) {
        auto* widget = window.findChild<QWidget*>(text(spec.name), Qt::FindDirectChildrenOnly);
        widget->setGeometry(scaledGeometry(spec.geometry, scale, offset));
        applyFont(*widget, spec.font, scale);
        if (auto* label = qobject_cast<QLabel*>(widget); label && spec.kind != ControlKind::PictureBox)
            applyDecoration(*label, spec.decoration, scale);
        // The pictures, drawn anew for their size in device pixels.
        if (spec.kind == ControlKind::PictureBox)
            static_cast<QLabel*>(widget)->setPixmap(mascotFor(widget->size(), widget->devicePixelRatioF()));
        if (auto* button = qobject_cast<PictureButton*>(widget))
            button->setPicture(mascotFor(button->faceSize(), button->devicePixelRatioF()));
    }
}

std::span<const ControlSpec> controls() {
    return kControls;
}

std::span<const AdditionSpec> additions() {
    return kAdditions;
}

void placeAdditions(QWidget& window, qreal scale, QPoint offset) {
    for (const AdditionSpec& spec : kAdditions) {
        auto* widget = window.findChild<QWidget*>(text(spec.name), Qt::FindDirectChildrenOnly);
        if (!widget) continue;  // not of this event
        widget->setGeometry(scaledGeometry(spec.geometry, scale, offset));
        applyFont(*widget, spec.font, scale);
    }
}

platform::FileDialogSettings fileDialogAtCreation() {
    platform::FileDialogSettings settings;
    settings.type = platform::FileDialogType::Open;
    settings.fileName = QStringLiteral("抽奖名单");
    settings.filter = QStringLiteral("*.txt");
    settings.initialFilter = 0;
    settings.initialDirectory = QStringLiteral("txt");
    return settings;
}

void applyLayout(QWidget& window) {
    // The window may be older than the program's default font; its controls take the font from it.
    installFonts();
    window.setFont(QGuiApplication::font());
    std::vector<QWidget*> frontToBack;
    for (const ControlSpec& spec : kControls) {
        QWidget* widget = makeWidget(spec, window);
        widget->setObjectName(text(spec.name));
        applyColours(*widget, spec);
        // The buttons and the list box take the keyboard focus; nothing else does. A click on one of the
        // three small buttons leaves the focus where it was, so that the next Enter draws, as the operator
        // means it to, and does not answer that button's question again.
        Qt::FocusPolicy focus = Qt::NoFocus;
        if (spec.kind == ControlKind::PushButton) focus = Qt::TabFocus;
        if (spec.kind == ControlKind::PictureButton || spec.kind == ControlKind::ListBox)
            focus = Qt::StrongFocus;
        widget->setFocusPolicy(focus);
        frontToBack.push_back(widget);
    }
    // Raising from the back leaves the first row of the table on top.
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it) (*it)->raise();
    // Places, fonts, frames and pictures: the design, at scale 1.
    applyScale(window, 1, {});
}

}  // namespace ui
