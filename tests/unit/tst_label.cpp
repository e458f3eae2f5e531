// SPDX-License-Identifier: MIT
// A label fits itself to its caption exactly as QLabel's own adjustSize() would fit it, for every
// kind of text the window shows, in the window's font and in a larger one.
#include "label.h"

#include <QTest>

class LabelTest : public QObject
{
    Q_OBJECT

private slots:
    void fitsLikeQLabel_data();
    void fitsLikeQLabel();
};

void LabelTest::fitsLikeQLabel_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qreal>("points");
    const QStringList captions{
        QString(), QStringLiteral("1600 x 1200"), QStringLiteral("0, 0"), QStringLiteral("-32, -32"),
        QStringLiteral("RGB(Red,Green,Blue)"), QStringLiteral("HEX(Colour)"),
        QStringLiteral("LONG(Colour)"), QStringLiteral("RGB(0, 0, 0)"),
        QStringLiteral("RGB(255, 255, 255)"), QStringLiteral("RGB(1, 2, 3)"), QStringLiteral("HEX(0)"),
        QStringLiteral("HEX(FFFFFF)"), QStringLiteral("HEX(30201)"), QStringLiteral("LONG(16777215)"),
        QStringLiteral("LONG(197121)"), QStringLiteral("RGB Copied to cliboard"),
        QStringLiteral("HEX Copy failed"), QStringLiteral("A & B"), QStringLiteral("  padded  ")};
    for (const qreal points : {8.0, 14.5})
        for (const QString &caption : captions)
            QTest::addRow("%s at %g pt", qPrintable(caption), points) << caption << points;
}

void LabelTest::fitsLikeQLabel()
{
    QFETCH(QString, caption);
    QFETCH(qreal, points);
    QWidget parent;
    QFont font = parent.font();
    font.setPointSizeF(points);
    parent.setFont(font);
    auto *label = new Label(&parent);
    // Start from another size, so that a caption that keeps the old one shows nothing.
    label->setCaption(QStringLiteral("something else entirely"));
    label->setCaption(caption);

    auto *reference = new QLabel(&parent);
    reference->setTextFormat(Qt::PlainText);
    reference->setText(QStringLiteral("something else entirely"));
    reference->setText(caption);
    reference->adjustSize();
    QCOMPARE(label->size(), reference->size());
    QCOMPARE(label->text(), caption);
}

QTEST_MAIN(LabelTest)
#include "tst_label.moc"
