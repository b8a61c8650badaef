#pragma once

// The rosters that roster_saver reads and writes, for the tests that run it.

#include <QByteArray>
#include <QList>

// Generation `generation` of a roster that began with `records` records:
// records + generation records, every ICQ number the generation.
inline QByteArray saverRoster(int records, int generation)
{
    QByteArray file = "Korvendel 1.0 data file.\r\n";
    const QByteArray icq = QByteArray::number(generation);
    file.reserve(file.size() + (records + generation) * 40);
    for (int i = 1; i <= records + generation; ++i) {
        const QByteArray number = QByteArray::number(i);
        file +=
            "Player " + number + ',' + QByteArray::number(i % 6) + ',' + icq + ",about player " + number + "\xFF\r\n";
    }
    return file;
}

// The saver's command line: make generation `generation` from the one before.
inline QByteArrayList saverCommand(int records, int generation)
{
    return {ROSTER_SAVER, QByteArray::number(generation), QByteArray::number(records + generation - 1)};
}
