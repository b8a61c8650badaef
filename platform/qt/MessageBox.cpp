#include "MessageBox.h"

#include "Look.h"
#include "QtText.h"

#include <QLoggingCategory>
#include <QMessageBox>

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

void showMessageBox(std::u16string_view titleText, std::u16string_view messageText, MessageIcon icon)
{
    const QString title = qtText(titleText);
    const QString text = qtText(messageText);
    CentredMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information, title, text,
                          QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    qCInfo(messageBoxes, "%s | %s", qUtf8Printable(title), qUtf8Printable(text));
    box.exec();
}
