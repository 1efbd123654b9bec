#include <QTest>
class Testdraw : public QObject { Q_OBJECT private slots: void placeholder() { QSKIP("not yet"); } };
QTEST_MAIN(Testdraw)
#include "tst_draw.moc"
