#include "LongText.h"

#include <QBasicTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimerEvent>

#include <algorithm>

namespace {

// About as much as a box takes in a few milliseconds.
constexpr qsizetype StepSize = 64 * 1024;

// Where the next step ends: after a line break near StepSize, so that the
// lines already shown keep their layout. (The box joins the halves of a
// surrogate pair that two steps split.)
qsizetype stepEnd(const QString &text, qsizetype from)
{
    const qsizetype end = std::min(from + StepSize, text.size());
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), end);
    return lineEnd >= 0 && lineEnd - end < 1024 ? lineEnd + 1 : end;
}

// The part of a text not yet in its box.
class PendingText : public QObject
{
public:
    explicit PendingText(QPlainTextEdit *box)
        : QObject(box)
        , m_box(box)
    {
        setObjectName(Name);
    }

    static constexpr const char *Name = "pendingText";

    void start(QString text, qsizetype shown)
    {
        m_text = std::move(text);
        m_shown = shown;
        m_timer.start(0, this);
    }
    void stop()
    {
        m_timer.stop();
        m_text.clear();
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != m_timer.timerId()) {
            return;
        }
        const qsizetype end = stepEnd(m_text, m_shown);
        QTextCursor cursor(m_box->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringView(m_text).mid(m_shown, end - m_shown).toString());
        m_shown = end;
        if (m_shown >= m_text.size()) {
            stop();
        }
    }

private:
    QPlainTextEdit *m_box;
    QString m_text;
    qsizetype m_shown = 0;
    QBasicTimer m_timer;
};

} // namespace

void setLongPlainText(QPlainTextEdit *box, QString text)
{
    auto *pending = dynamic_cast<PendingText *>(
        box->findChild<QObject *>(QLatin1String(PendingText::Name), Qt::FindDirectChildrenOnly));
    if (pending) {
        pending->stop();
    }
    if (text.size() <= StepSize) {
        box->setPlainText(text);
        return;
    }
    if (!pending) {
        pending = new PendingText(box);
    }
    // A read-only box has nothing to undo: the steps keep no history.
    box->document()->setUndoRedoEnabled(false);
    const qsizetype first = stepEnd(text, 0);
    box->setPlainText(text.left(first));
    pending->start(std::move(text), first);
}
