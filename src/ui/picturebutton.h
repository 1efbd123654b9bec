#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button whose face is a picture, with its caption on a strip along the bottom of the picture.
class PictureButton final : public QPushButton {
    Q_OBJECT
public:
    PictureButton(const QPixmap& picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};
