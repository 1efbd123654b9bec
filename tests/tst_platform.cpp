#include <QTest>
class Testplatform : public QObject { Q_OBJECT private slots: void placeholder() { QSKIP("not yet"); } };
QTEST_MAIN(Testplatform)
#include "tst_platform.moc"
