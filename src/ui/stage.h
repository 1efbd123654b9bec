#pragma once

#include "stagelayout.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>

// The stage: what the hall sees of an event from a file, full-bleed on the projector at any size and
// aspect. It paints what layoutStage() lays out: the parts that stand still once into a picture of the
// whole screen, the rolling number and the revealed winners' cards over it at the screen's frame rate.
// It shows what the window gives it and decides nothing; it takes no focus, and the window's keys drive it.
class Stage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRevealMilliseconds = 450;  // one card growing in
    static constexpr int kCardStagger = 140;         // between the cards of a stop of several

    explicit Stage(ui::StageLook look, QWidget* parent = nullptr);

    const ui::StageScene& scene() const { return m_scene; }
    const ui::StageLayout& stageLayout() const { return m_layout; }
    // Shows a scene at once; a scene whose cards are new is revealed card by card where reveal is true.
    void setScene(const ui::StageScene& scene, bool reveal = false);
    // The rolling number: painted at the next frame, the number of the last call.
    void rollNumber(const QString& number);
    bool isRevealing() const { return m_revealing; }
    // Black, as the window's black screen, or back.
    void setBlack(bool black);
    // What the stage shows, painted at its size.
    QImage grabStage();

signals:
    // A reveal has shown its last card whole.
    void revealed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the scene out anew, and paints again what changed: where, for update().
    QRegion relayout();
    void paintStill(const QRegion& region);
    void frame();
    struct Card {
        QRectF area;
        QPixmap picture;
    };
    Card cardPicture(int card) const;
    const QPixmap& digit(QChar c);
    void paintNumber(QPainter& painter, const QString& number);
    qreal numberWidth(const QString& number) const;  // at the number's font
    QRect numberRect(const QString& number) const;
    qreal cardProgress(int card) const;
    QRect changingCards();

    ui::StageLook m_look;
    ui::StageScene m_scene;
    ui::StageLayout m_layout;
    QPixmap m_background;  // the background at the stage's size, made once for it
    QPixmap m_still;       // everything but the number and the cards
    QList<Card> m_cards;
    int m_cardsWhole = 0;            // of a reveal: the cards, from the first, painted whole
    QHash<QChar, QPixmap> m_digits;  // the rolling number's characters, at its font, in device pixels
    QString m_number;
    bool m_numberDue = false;
    QRect m_numberDrawn;  // where the rolling number was last drawn
    bool m_revealing = false;
    bool m_black = false;
    QElapsedTimer m_revealClock;
    QTimer m_frame;
};
