#include "LongText.h"

#include <QBasicTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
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

    // The box holds the first `shown` characters of `text`; its undo history
    // is off until the rest is in.
    void start(QString text, qsizetype shown, bool undo)
    {
        m_text = std::move(text);
        m_shown = shown;
        m_undo = undo;
        m_timer.start(0, this);
    }
    void stop()
    {
        if (!m_timer.isActive()) {
            return;
        }
        m_timer.stop();
        m_text.clear();
        m_box->document()->setUndoRedoEnabled(m_undo);
    }
    void finish()
    {
        if (m_timer.isActive()) {
            insertUpTo(m_text.size());
        }
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == m_timer.timerId()) {
            insertUpTo(stepEnd(m_text, m_shown));
        }
    }

private:
    void insertUpTo(qsizetype end)
    {
        QTextDocument *document = m_box->document();
        const bool modified = document->isModified();
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringView(m_text).mid(m_shown, end - m_shown).toString());
        document->setModified(modified);
        m_shown = end;
        if (m_shown >= m_text.size()) {
            stop();
        }
    }

    QPlainTextEdit *m_box;
    QString m_text;
    qsizetype m_shown = 0;
    bool m_undo = true;
    QBasicTimer m_timer;
};

PendingText *pendingTextOf(QPlainTextEdit *box)
{
    return dynamic_cast<PendingText *>(
        box->findChild<QObject *>(QLatin1String(PendingText::Name), Qt::FindDirectChildrenOnly));
}

} // namespace

void setLongPlainText(QPlainTextEdit *box, QString text)
{
    PendingText *pending = pendingTextOf(box);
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
    // An undo must not take back a step of the text that was put there.
    const bool undo = box->document()->isUndoRedoEnabled();
    box->document()->setUndoRedoEnabled(false);
    const qsizetype first = stepEnd(text, 0);
    box->setPlainText(text.left(first));
    pending->start(std::move(text), first, undo);
}

void finishLongText(QPlainTextEdit *box)
{
    if (PendingText *pending = pendingTextOf(box)) {
        pending->finish();
    }
}
