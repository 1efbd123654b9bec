#pragma once

#include <QWidget>

// The whole window black, as a presenter's remote asks with B or ".": the draw goes on beneath it untouched.
// Any click brings the window back and does nothing else; so does any key (the window's keys see to it).
class BlackScreen final : public QWidget {
    Q_OBJECT
public:
    explicit BlackScreen(QWidget* window);

    void toggle();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
