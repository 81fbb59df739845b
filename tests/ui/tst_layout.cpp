#include "ui/ui.h"

#include <QtTest>

using namespace tovlin::ui;

class TestLayout : public QObject {
  Q_OBJECT
 private slots:
  void flexibleFramesInHStack() {
    FakeTextMeasurer m;
    auto r = layout(HStack(0, {Color(Qt::red).frame({.maxWidth = 100}), Color(Qt::blue).frame({.minWidth = 100})}),
                    {150, 20}, m);
    QCOMPARE(r.child(0).frame.width(), 75.0);
    QCOMPARE(r.child(1).frame.width(), 100.0);
    QCOMPARE(r.frame.width(), 175.0);
  }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
