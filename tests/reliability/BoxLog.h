#pragma once

// The message boxes a program under test showed. It logs each box as it
// opens, "title | text", when Qt's logging rules ask for it; these are the
// variables that ask, and the reading of its output back.

#include "FileBytes.h"

#include <QByteArrayList>
#include <QStringList>

inline const QByteArrayList boxLogEnvironment = {"QT_LOGGING_RULES=korvendel.messagebox.info=true",
                                                 "QT_MESSAGE_PATTERN=%{category}: %{message}",
                                                 "QT_FORCE_STDERR_LOGGING=1"};

// The boxes shown, in order, from the program's output.
inline QStringList boxesShown(const QString &outputFile)
{
    const QString prefix = QStringLiteral("korvendel.messagebox: ");
    QStringList boxes;
    for (const QString &line : QString::fromUtf8(readBytes(outputFile)).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix)) {
            boxes << line.mid(prefix.size());
        }
    }
    return boxes;
}
