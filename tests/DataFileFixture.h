#pragma once

// What the data file's suites share: the header a save writes, one record as
// it is saved, and the load and the save as the program makes them.

#include "Exception.h"
#include "IoError.h"
#include "RosterFixture.h"
#include "Startup.h"

#include <QByteArray>

inline const QByteArray header = "Korvendel 1.0 data file.\r\n";
inline const QByteArray bob = "Bob,1,555,met at the bank\xFF\r\n";

// Load and fill as the start-up does; the fill's error comes back as text.
inline QByteArray loadAndFill()
{
    LoadDataFile();
    try {
        fillRoster();
    } catch (const EConvertError &error) {
        return QByteArray::fromStdString(error.message());
    }
    return {};
}

// "saved", or the message of the error the save raised.
inline QByteArray saveResult()
{
    try {
        SaveDataFile();
        return "saved";
    } catch (const EInOutError &error) {
        return QByteArray::fromStdString(error.message());
    }
}
