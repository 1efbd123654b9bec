#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <array>

// The big number label. While a draw rolls, its caption changes at every millisecond tick, far more often
// than a screen shows frames, so the caption is painted at most once a frame; a settled caption is painted
// at once. Digits are drawn from pixmaps rendered once each, since glyphs this large are not cached by Qt and
// would otherwise be rasterised anew at every frame.
class RollingLabel final : public QLabel {
    Q_OBJECT
public:
    static constexpr int kFrameMilliseconds = 16;

    explicit RollingLabel(QWidget* parent = nullptr);

    void setRolling(bool rolling);
    bool isRolling() const { return m_rolling; }

    // Sets the caption: painted within a frame while rolling, at once otherwise.
    void showNumber(const QString& number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showPending();
    bool drawDigits(QPainter& painter);
    const QPixmap& digit(int d, int height, int pad);  // in device pixels

    bool m_rolling = false;
    QString m_pending;
    QTimer m_frame;
    QElapsedTimer m_sinceFrame;
    std::array<QPixmap, 10> m_digits;  // rendered when first shown, in device pixels
};
