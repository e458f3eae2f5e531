// SPDX-License-Identifier: MIT
#include <QTest>
class WaylandWindowTest : public QObject { Q_OBJECT };
QTEST_MAIN(WaylandWindowTest)
#include "tst_wlwindow.moc"
