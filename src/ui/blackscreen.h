#pragma once

#include <QWidget>

// The whole window black, as a presenter's remote asks with B or ".": the draw goes on beneath it untouched.
// Any key or click brings the window back, and does nothing else.
class BlackScreen final : public QWidget {
    Q_OBJECT
public:
    explicit BlackScreen(QWidget* window);

    void toggle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void lift();
};
