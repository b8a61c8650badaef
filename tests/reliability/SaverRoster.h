#pragma once

// The rosters that roster_saver reads and writes, for the tests that run it.

#include <QByteArray>
#include <QList>

#include <sys/resource.h>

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

// The saver's command line: make generation `generation` from the one before,
// the file changed from outside after the load when `changed`.
inline QByteArrayList saverCommand(int records, int generation, bool changed = false)
{
    QByteArrayList command{ROSTER_SAVER, QByteArray::number(generation), QByteArray::number(records + generation - 1)};
    if (changed) {
        command << "changed";
    }
    return command;
}

// The saver's file-size limit for a save of `next`: its largest file is the
// new roster, with room to spare, but not for a save that runs away.
inline rlim_t saverFileSizeLimit(const QByteArray &next)
{
    return rlim_t(next.size()) + 1024 * 1024;
}
