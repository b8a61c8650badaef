#include "Exception.h"
#include "StrToInt.h"

#include <QtTest>

class tst_StrToInt : public QObject
{
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
};

void tst_StrToInt::convert_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("category") << QByteArray("5") << true << 5;
    QTest::newRow("leading blanks") << QByteArray("  42") << true << 42;
    QTest::newRow("plus") << QByteArray("+7") << true << 7;
    QTest::newRow("minus one") << QByteArray("-1") << true << -1;
    QTest::newRow("leading zeros") << QByteArray("0003") << true << 3;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483648LL);
    QTest::newRow("hex") << QByteArray("$1f") << true << 31;
    QTest::newRow("hex upper") << QByteArray(" $FF") << true << 255;
    QTest::newRow("hex, top bit set") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("hex, leading zeros") << QByteArray("$000000002") << true << 2;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("blanks only") << QByteArray("   ") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("dollar only") << QByteArray("$") << false << 0;
    QTest::newRow("sign before $") << QByteArray("-$1") << false << 0;
    QTest::newRow("trailing blank") << QByteArray("1 ") << false << 0;
    QTest::newRow("trailing letters") << QByteArray("12ab") << false << 0;
    QTest::newRow("tab is no blank") << QByteArray("\t1") << false << 0;
    QTest::newRow("too large") << QByteArray("2147483648") << false << 0;
    QTest::newRow("too small") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("hex too large") << QByteArray("$100000000") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << false << 0;
    QTest::newRow("sign twice") << QByteArray("+-1") << false << 0;
}

void tst_StrToInt::convert()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::string input = text.toStdString();
    if (valid) {
        QCOMPARE(StrToInt(input), value);
        return;
    }
    try {
        StrToInt(input);
        QFAIL("no error raised");
    } catch (const EConvertError &error) {
        QCOMPARE(error.message(), "'" + input + "' is not a valid integer value");
    }
}

QTEST_GUILESS_MAIN(tst_StrToInt)
#include "tst_strtoint.moc"
