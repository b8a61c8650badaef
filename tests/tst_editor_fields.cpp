#include "EditorFixture.h"

#include <QAccessible>
#include <QtTest>

namespace {

void paste(QLineEdit *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

// The editor's fields: what they show, what the ICQ box takes, and text set
// in them by a screen reader.
class tst_EditorFields : public QObject
{
    Q_OBJECT

private slots:
    void shows_data();
    void shows();
    void icqLimit_data();
    void icqLimit();
    void fieldsSetByScreenReaderAreSaved();
};

void tst_EditorFields::shows_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QByteArray>("categoryCell"); // written over the row's category when not null
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icq");
    QTest::addColumn<QString>("category"); // empty: none selected
    QTest::addColumn<QString>("memo");

    QTest::newRow("New: empty, Enemy") << "new" << QPoint(0, 2) << QPoint(0, 2) << QByteArray() << "New Character"
                                       << ""
                                       << ""
                                       << "Enemy"
                                       << "";
    QTest::newRow("Edit: the row's fields")
        << "edit" << QPoint(0, 2) << QPoint(0, 2) << QByteArray() << "Edit Character"
        << "Bob"
        << "222"
        << "Guild Member"
        << "second line\nthird, with comma";
    QTest::newRow("Edit: category in another case")
        << "edit" << QPoint(1, 1) << QPoint(1, 1) << QByteArray("fRIEND") << "Edit Character"
        << "Ann"
        << "111"
        << "Friend"
        << "first";
    QTest::newRow("Edit: no category") << "edit" << QPoint(0, 3) << QPoint(0, 3) << QByteArray() << "Edit Character"
                                       << "Cid"
                                       << "1234567890"
                                       << ""
                                       << "";
    QTest::newRow("Edit: category not in the list")
        << "edit" << QPoint(0, 1) << QPoint(0, 1) << QByteArray("Wizard") << "Edit Character"
        << "Ann"
        << "111"
        << ""
        << "first";
    QTest::newRow("Edit: a range's top row")
        << "edit" << QPoint(3, 3) << QPoint(1, 1) << QByteArray() << "Edit Character"
        << "Ann"
        << "111"
        << "Enemy"
        << "first";
}

void tst_EditorFields::shows()
{
    QFETCH(QString, mode);
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(QByteArray, categoryCell);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(QString, icq);
    QFETCH(QString, category);
    QFETCH(QString, memo);

    Forms forms(threeRecords);
    if (!categoryCell.isNull()) {
        grid().setCell(1, anchor.y(), categoryCell.toStdString());
    }
    open(mode, current, anchor);
    QCOMPARE(widgetOf(*Form2)->windowTitle(), caption);
    QCOMPARE(widgetOf(Form2->Edit1)->text(), name);
    QCOMPARE(widgetOf(Form2->Edit2)->text(), icq);
    QCOMPARE(widgetOf(Form2->ComboBox1)->currentText(), category);
    QCOMPARE(widgetOf(Form2->Memo1)->toPlainText(), memo);
    QCOMPARE(widgetOf(*Form2)->focusWidget(), widgetOf(Form2->Edit1));
}

void tst_EditorFields::icqLimit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("pasteOver"); // the paste replaces the whole text

    QTest::newRow("typed: the ninth refused") << "new"
                                              << "123456789"
                                              << ""
                                              << "12345678" << false;
    QTest::newRow("pasted nine: the first eight kept") << "new"
                                                       << ""
                                                       << "123456789"
                                                       << "12345678" << false;
    QTest::newRow("pasted past eight: what fits kept") << "new"
                                                       << "12345"
                                                       << "6789"
                                                       << "12345678" << false;
    QTest::newRow("pasted up to eight") << "new"
                                        << "12345"
                                        << "678"
                                        << "12345678" << false;
    QTest::newRow("pasted over the whole text: the first eight kept") << "new"
                                                                      << "12345678"
                                                                      << "abcdefghij"
                                                                      << "abcdefgh" << true;
    QTest::newRow("loaded ten: shown, typing refused") << "edit"
                                                       << "1"
                                                       << ""
                                                       << "1234567890" << false;
    QTest::newRow("loaded ten: pasting refused") << "edit"
                                                 << ""
                                                 << "12"
                                                 << "1234567890" << false;
}

void tst_EditorFields::icqLimit()
{
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(bool, pasteOver);

    Forms forms(threeRecords);
    open(mode, {0, 3}, {0, 3});
    enter(widgetOf(Form2->Edit1), QStringLiteral("Cid"));
    QLineEdit *box = widgetOf(Form2->Edit2);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, typed);
    if (!pasted.isEmpty()) {
        if (pasteOver) {
            box->selectAll();
        }
        paste(box, pasted);
    }
    QCOMPARE(box->text(), shown);

    clickOn(widgetOf(Form2->SpeedButton1));
    const int row = mode == QLatin1String("new") ? 4 : 3;
    QCOMPARE(QString::fromStdString(std::string(grid().cell(2, row))),
             shown.isEmpty() ? QStringLiteral("none") : shown);
}

void tst_EditorFields::fieldsSetByScreenReaderAreSaved()
{
    Forms forms(threeRecords);
    open(QStringLiteral("edit"), {0, 1}, {0, 1});
    for (const auto &[field, text] : {std::pair<QWidget *, QString>{widgetOf(Form2->Edit1), QStringLiteral("Anna")},
                                      {widgetOf(Form2->Edit2), QStringLiteral("4242")},
                                      {widgetOf(Form2->Memo1), QStringLiteral("set, not typed")}}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible && accessible->editableTextInterface());
        accessible->editableTextInterface()->replaceText(0, accessible->textInterface()->characterCount(), text);
    }
    clickOn(widgetOf(Form2->SpeedButton1));
    QCOMPARE(rowOf(1), QByteArray("Anna|Enemy|4242|set, not typed"));
}

QTEST_MAIN(tst_EditorFields)
#include "tst_editor_fields.moc"
