#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// The winners of a stop that drew several at once: each one's number, and name where there is one, in a cell
// of a grid that fills the widget, as large as the longest of them lets every cell be. The numbers take the
// widget's font, at most at its size; an absent winner's cell is grey and says so.
class WinnersGrid final : public QWidget {
    Q_OBJECT
public:
    struct Winner {
        QString number;
        QString name;
        bool absent = false;
        bool operator==(const Winner&) const = default;
    };

    WinnersGrid(QString absentMark, QWidget* parent);

    void setWinners(QList<Winner> winners);
    void markAbsent(const QString& number);
    const QList<Winner>& winners() const { return m_winners; }
    void setNameFont(const QFont& font);

    // How the cells stand: columns and rows, and the numbers' pixel size.
    struct Grid {
        int columns = 1;
        int rows = 1;
        qreal numberPixels = 0;
    };
    Grid grid() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleName();

    QString m_absentMark;
    QList<Winner> m_winners;
    QFont m_nameFont;
};
