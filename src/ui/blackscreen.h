#pragma once

#include <QWidget>

#include <QPointer>

// The whole window black, as a presenter's remote asks with B or ".": the draw goes on beneath it untouched.
// Any click brings the window back and does nothing else; so does any key (the window's keys see to it).
// A question or the save dialog open over the window is covered too, by a black window of its own above it.
class BlackScreen final : public QWidget {
    Q_OBJECT
public:
    explicit BlackScreen(QWidget* window);

    void toggle();
    // Black over the dialog open above the window, and over the window's whole screen.
    void cover(QWidget* dialog);
    bool isShown() const { return isVisible() || (m_cover && m_cover->isVisible()); }

signals:
    // The screen went black, or came back, however: for a screen reader to say so.
    void changed(bool black);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void leave();

    QPointer<BlackScreen> m_cover;  // the window over a dialog, while it is black
};
