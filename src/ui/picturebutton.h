#pragma once

#include <QPixmap>
#include <QPushButton>

class QStyleOptionButton;

// A push button whose face is a picture, with its caption on a strip along the bottom of the picture.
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

    QPixmap m_picture;
};
