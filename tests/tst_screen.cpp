#include <QTest>
class Testscreen : public QObject { Q_OBJECT private slots: void placeholder() { QSKIP("not yet"); } };
QTEST_MAIN(Testscreen)
#include "tst_screen.moc"
