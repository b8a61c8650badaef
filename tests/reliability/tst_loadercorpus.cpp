// The fuzz target's properties over its seed corpus and over every input the
// fuzzer found failing (kept in the corpus as found-*.dat), so that each
// finding stays a regular test in every build, sanitizers included.

#include "LoaderProperties.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_LoaderCorpus : public QObject
{
    Q_OBJECT

private slots:
    void properties_data();
    void properties();
    void referenceFraming_data();
    void referenceFraming();
};

void tst_LoaderCorpus::properties_data()
{
    QTest::addColumn<QByteArray>("file");
    const QDir corpus(QStringLiteral(CORPUS_DIR));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(names.size() >= 10, qPrintable(corpus.path()));
    for (const QString &name : names) {
        QFile file(corpus.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(name)) << file.readAll();
    }
}

void tst_LoaderCorpus::properties()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    QCOMPARE(QByteArray::fromStdString(LoaderProperties::check(file.toStdString())), QByteArray());
}

// The reference framing the properties are judged by, on files whose
// records are known: a wrong oracle would let a lost record pass.
void tst_LoaderCorpus::referenceFraming_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArrayList>("records");
    QTest::addColumn<bool>("whole");

    const QByteArray header = "Korvendel 1.0 data file.\r\n";
    QTest::newRow("two records") << header + "Bob,1,555,a\xFF\r\nAnn,2,,b\r\nc\xFF\r\n"
                                 << QByteArrayList{"Bob|1|555|a", "Ann|2||b\r\nc"} << true;
    QTest::newRow("cut in the description")
        << header + "Bob,1,555,a\xFF\r\nAnn,2,,b" << QByteArrayList{"Bob|1|555|a"} << false;
    QTest::newRow("bytes after an end mark") << header
            + "Bob,1,555,a\xFF\r\n\x1A"
              "Ann,2,,b\xFF\r\n" << QByteArrayList{"Bob|1|555|a"}
                                             << false;
    QTest::newRow("no line feed") << QByteArray("Bob,1,555,a\xFF") << QByteArrayList{} << false;
    QTest::newRow("empty") << QByteArray() << QByteArrayList{} << true;
}

void tst_LoaderCorpus::referenceFraming()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArrayList, records);
    QFETCH(bool, whole);
    const LoaderProperties::Framing framing = LoaderProperties::frame(file.toStdString());
    QByteArrayList framed;
    for (const LoaderProperties::Record &record : framing.records) {
        framed << QByteArray::fromStdString(record.name + "|" + record.category + "|" + record.icq + "|"
                                            + record.description);
    }
    QCOMPARE(framed, records);
    QCOMPARE(framing.whole, whole);
}

QTEST_GUILESS_MAIN(tst_LoaderCorpus)
#include "tst_loadercorpus.moc"
