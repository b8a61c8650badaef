#pragma once

// The bytes of files on disk, for tests that write fixtures and compare
// what a save left behind.

#include <QByteArray>
#include <QFile>
#include <QString>

inline void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the fixture %s", qPrintable(name));
    }
}

inline QByteArray readBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
