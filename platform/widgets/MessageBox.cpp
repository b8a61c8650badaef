/*
 * Shows a modal message box in the middle of the screen it is on, without the taskbar's share.
 */
#include "MessageBox.h"

#include <QScreen>

namespace {

class CentredMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        // The base sizes and places the box here, so the move must come after it.
        QMessageBox::showEvent(event);
        if (const QScreen *screen = this->screen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
};

} // namespace

void showMessageBox(const QString &title, const QString &text, QMessageBox::Icon icon)
{
    CentredMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}
