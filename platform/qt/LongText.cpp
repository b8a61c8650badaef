#include "LongText.h"

#include "QtText.h"

#include <QBasicTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>

#include <algorithm>

namespace {

// About as much as a box takes in a few milliseconds.
constexpr std::size_t StepSize = 64 * 1024;

// Where the next step ends: after a line break near StepSize, so that the
// lines already shown keep their layout. (The box joins the halves of a
// surrogate pair that two steps split.)
std::size_t stepEnd(std::u16string_view text, std::size_t from)
{
    const std::size_t end = std::min(from + StepSize, text.size());
    const std::size_t lineEnd = text.find(u'\n', end);
    return lineEnd != text.npos && lineEnd - end < 1024 ? lineEnd + 1 : end;
}

// The part of a text not yet in its box. The text stays as it came, in the
// toolkit's UTF-16: only the steps become QStrings.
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
    void start(std::u16string text, std::size_t shown, bool undo)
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
    void insertUpTo(std::size_t end)
    {
        QTextDocument *document = m_box->document();
        const bool modified = document->isModified();
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(qtText(std::u16string_view(m_text).substr(m_shown, end - m_shown)));
        document->setModified(modified);
        m_shown = end;
        if (m_shown >= m_text.size()) {
            stop();
        }
    }

    QPlainTextEdit *m_box;
    std::u16string m_text;
    std::size_t m_shown = 0;
    bool m_undo = true;
    QBasicTimer m_timer;
};

PendingText *pendingTextOf(QPlainTextEdit *box)
{
    return dynamic_cast<PendingText *>(
        box->findChild<QObject *>(QLatin1String(PendingText::Name), Qt::FindDirectChildrenOnly));
}

} // namespace

void setLongPlainText(QPlainTextEdit *box, std::u16string text)
{
    PendingText *pending = pendingTextOf(box);
    if (pending) {
        pending->stop();
    }
    if (text.size() <= StepSize) {
        box->setPlainText(qtText(text));
        return;
    }
    if (!pending) {
        pending = new PendingText(box);
    }
    // An undo must not take back a step of the text that was put there.
    const bool undo = box->document()->isUndoRedoEnabled();
    box->document()->setUndoRedoEnabled(false);
    const std::size_t first = stepEnd(text, 0);
    box->setPlainText(qtText(std::u16string_view(text).substr(0, first)));
    pending->start(std::move(text), first, undo);
}

void finishLongText(QPlainTextEdit *box)
{
    if (PendingText *pending = pendingTextOf(box)) {
        pending->finish();
    }
}
