#include <QTest>
class Testlayout : public QObject { Q_OBJECT private slots: void placeholder() { QSKIP("not yet"); } };
QTEST_MAIN(Testlayout)
#include "tst_layout.moc"
