#include "MessageBox.h"

#include "Look.h"

#include <QLoggingCategory>

// Every box as it opens, "title | text", for a look from outside at what
// the user was told; off unless asked for, as with any Qt logging category:
// QT_LOGGING_RULES="korvendel.messagebox.info=true".
Q_LOGGING_CATEGORY(messageBoxes, "korvendel.messagebox", QtWarningMsg)

namespace {

class CentredMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        centreOnScreen(this);
    }
};

} // namespace

void showMessageBox(const QString &title, const QString &text, QMessageBox::Icon icon)
{
    CentredMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    qCInfo(messageBoxes, "%s | %s", qUtf8Printable(title), qUtf8Printable(text));
    box.exec();
}
