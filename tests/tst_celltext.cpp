#include "CellText.h"

#include <QtTest>

// Cell bytes as text and back: the one rule every window shows them by.
class tst_CellText : public QObject
{
    Q_OBJECT

private slots:
    void cellText_data();
    void cellText();
    void halfSurrogatePairTyped();
    void cellLine_data();
    void cellLine();
    void descriptionLineBreaks();
};

void tst_CellText::cellText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ASCII") << QByteArray("Bob, met\r\nat the bank") << QStringLiteral("Bob, met\r\nat the bank")
                           << true;
    QTest::newRow("UTF-8") << QByteArray("Ren\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x89")
                           << QStringLiteral("René € ") + QString::fromUcs4(U"\U0001F409", 1) << true;
    QTest::newRow("UTF-8, highest code point")
        << QByteArray("\xF4\x8F\xBF\xBF") << QString::fromUcs4(U"\U0010FFFF", 1) << true;
    QTest::newRow("leading BOM kept") << QByteArray("\xEF\xBB\xBFhi") << QStringLiteral("\uFEFFhi") << true;
    // Runs of eight ASCII bytes are taken at once: one byte above 0x7F at
    // any place of a run must end the run.
    QTest::newRow("UTF-8 across eight bytes") << QByteArray("abcdefg\xC3\xA9") << QStringLiteral("abcdefgé") << true;
    QTest::newRow("1252 last of eight") << QByteArray("abcdefg\x80") << QStringLiteral("abcdefg€") << false;
    QTest::newRow("1252 first of eight") << QByteArray("\x80"
                                                       "bcdefgh")
                                         << QStringLiteral("€bcdefgh") << false;
    QTest::newRow("1252 second of eight") << QByteArray("a\x80"
                                                        "cdefgh")
                                          << QStringLiteral("a€cdefgh") << false;
    QTest::newRow("1252 e acute") << QByteArray("\xE9") << QStringLiteral("é") << false;
    QTest::newRow("1252 euro") << QByteArray("\x80") << QStringLiteral("€") << false;
    QTest::newRow("1252 undefined byte") << QByteArray("\x81\x9D") << QStringLiteral("\u0081\u009D") << false;
    QTest::newRow("1252 quotes and y diaeresis") << QByteArray("\x93hi\x94\x9F") << QStringLiteral("“hi”Ÿ") << false;
    QTest::newRow("truncated sequence") << QByteArray("caf\xC3") << QStringLiteral("cafÃ") << false;
    QTest::newRow("truncated four bytes") << QByteArray("\xF0\x9F\x90") << QStringLiteral("ðŸ\u0090") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QStringLiteral("À¯") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << QStringLiteral("à€¯") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QStringLiteral("ô\u0090€€") << false;
    QTest::newRow("five-byte lead") << QByteArray("\xF8\x88\x80\x80\x80") << QStringLiteral("øˆ€€€") << false;
    QTest::newRow("embedded NUL") << QByteArray("a\0b", 3) << QStringView(u"a\0b", 3).toString() << true;
}

void tst_CellText::cellText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    QCOMPARE(QStringView(::cellText(bytes.toStdString())).toString(), text);
    // What the user types is stored as UTF-8, so valid text comes back byte for byte.
    if (utf8) {
        QCOMPARE(cellBytes(text.toStdU16String()), bytes.toStdString());
    }
}

void tst_CellText::halfSurrogatePairTyped()
{
    // Half a pair has no UTF-8 form; the rest of the text is stored as typed.
    QCOMPARE(cellBytes(u"a\xD83D"
                       "b\xDC09"),
             std::string("a?b?"));
}

void tst_CellText::cellLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("line breaks as blanks") << QByteArray("met\r\nat\rthe\nbank") << QStringLiteral("met at the bank");
    QTest::newRow("two breaks, two blanks") << QByteArray("a\r\n\r\nb") << QStringLiteral("a  b");
    // 255 ASCII bytes, then a two-byte letter across the 256-byte cut.
    QTest::newRow("cut before a letter") << QByteArray(255, 'x') + "\xC3\xA9" << QString(255, QLatin1Char('x'));
    QTest::newRow("1252 cut where it falls")
        << QByteArray(255, 'x') + "\xE9\xE9" << QString(255, QLatin1Char('x')) + u'é';
}

void tst_CellText::cellLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    QCOMPARE(QStringView(::cellLine(bytes.toStdString())).toString(), line);
}

void tst_CellText::descriptionLineBreaks()
{
    // CR LF is one line break in the box; a lone CR stays a character.
    QCOMPARE(descriptionText("one\r\ntwo\rthree"), std::u16string(u"one\ntwo\rthree"));
    QCOMPARE(descriptionBytes(u"one\ntwo"), std::string("one\r\ntwo"));
}

QTEST_GUILESS_MAIN(tst_CellText)
#include "tst_celltext.moc"
