#include "accessibility.h"

#include "layout.h"

#include <QAccessibleWidget>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>

namespace ui {
namespace {

// A decoration: a graphic with no name, no description and no children.
class DecorationAccessible final : public QAccessibleWidget {
public:
    explicit DecorationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

// What a notification widget says, as its name.
class NotificationAccessible final : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QString();
    }
};

// A question or a notice: a dialog, not an alert (Qt makes every message box one), so that a screen reader
// says it as one ("对话框"), not as a warning, which only a warning's box is; the reader then says its text,
// a label of the dialog's.
class BoxAccessible final : public QAccessibleWidget {
public:
    explicit BoxAccessible(QMessageBox* box) : QAccessibleWidget(box, QAccessible::Dialog) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->windowTitle() : QAccessibleWidget::text(t);
    }
};

// The main window, whose children are read in the order of the screen.
class ScreenOrderAccessible final : public QAccessibleWidget {
public:
    explicit ScreenOrderAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Client) {}

    int childCount() const override { return int(ordered().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = ordered();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    // Gives -1 for null and for an object not in the sorted list, such as a hidden child or a
    // child's own child.
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() ? int(ordered().indexOf(qobject_cast<QWidget*>(child->object())))
                                        : -1;
    }

private:
    QList<QWidget*> ordered() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // Dialogs and other windows parented here are left out. isHidden() asks about the
            // child alone, so the children stay listed while the window itself is hidden.
            if (child && !child->isWindow() && !child->isHidden()) children << child;
        }
        // Tops are compared exactly: children at (200,10), (10,10) and (10,40) are read as
        // (10,10), (200,10), (10,40), but a top of 11 comes after every top of 10, however far
        // left. Equal corners keep their stacking order.
        std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
            const QRect ra = a->geometry(), rb = b->geometry();
            return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
        });
        return children;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == QLatin1String("ui::MainWindow")) return new ScreenOrderAccessible(widget);
    if (auto* box = qobject_cast<QMessageBox*>(widget);
        box && box->icon() != QMessageBox::Warning && box->icon() != QMessageBox::Critical)
        return new BoxAccessible(box);
    if (widget->property(kDecorationProperty).toBool()) return new DecorationAccessible(widget);
    if (widget->property(kNotificationProperty).toBool()) return new NotificationAccessible(widget);
    return nullptr;
}

}  // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace ui
