#pragma once

#include <QHash>
#include <QPixmap>
#include <QPushButton>

class QStyleOptionButton;

// A push button whose face is a picture, with its caption on a strip along the bottom of the picture.
//
// Each look it is drawn in (its caption, pressed or not, hovered, with the focus, and the background its
// parent fills under it) is drawn once into a picture and copied from then on: the draw button is drawn again
// at each press and release and at each stop, before the frame that shows the winner, and its style's
// gradients and the blended picture cost the frame a few tenths of a millisecond each time.
class PictureButton final : public QPushButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    // The size the picture is shown at.
    QSize faceSize() const { return face(false).size(); }
    // Where the picture is shown on a button of this size.
    static QRect faceFor(QSize button, bool pressed = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect face(bool pressed) const;
    void drawFace(QPainter& painter, const QStyleOptionButton& option);

    // Everything that changes how the button looks.
    struct Looks {
        int state = 0;
        QString caption;
        QRect place;
        qreal ratio = 0;
        qint64 palette = 0;
        qint64 background = 0;
        QString font;
        qint64 picture = 0;
        friend bool operator==(const Looks&, const Looks&) = default;
        friend size_t qHash(const Looks& looks, size_t seed = 0) {
            return qHashMulti(seed, looks.state, looks.caption, looks.place.topLeft(), looks.place.size(),
                              looks.palette, looks.background, looks.picture);
        }
    };

    QPixmap m_picture;
    QHash<Looks, QPixmap> m_drawn;
};
