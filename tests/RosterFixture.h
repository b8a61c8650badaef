#pragma once

// What the core tests share: a roster wired to a bare grid, in a directory
// of its own, and the bytes of files on disk.

#include "DataFile.h"
#include "Globals.h"
#include "GridStore.h"
#include "Roster.h"

#include "FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

struct RosterFixture
{
    RosterFixture()
    {
        resetGlobals();
        Title = "Korvendel";
        Version = "1.0";
        BuildDate = "20/03/98";
        Roster = RosterControls{};
        Roster.PlayerGrid = grid.get();
        Roster.categories.assign(CategoryNames.begin(), CategoryNames.end());
        Roster.setDescription = [this](std::string_view text) { description = text; };
        QDir::setCurrent(dir.path());
        DataFile.assign(DataFileName);
    }
    ~RosterFixture()
    {
        DataFile.assign({});
        Roster = RosterControls{};
    }

    std::unique_ptr<GridStore> grid = std::make_unique<GridStore>();
    std::string description;
    QTemporaryDir dir;
};

// The files in the current directory, to see what a failure left behind.
inline QStringList filesHere()
{
    return QDir::current().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Row `row` of the grid as "name|category|icq|description".
inline QByteArray rowText(const GridStore &grid, int row)
{
    std::string text;
    for (int col = 0; col < 4; ++col) {
        text += col ? "|" : "";
        text += grid.cell(col, row);
    }
    return QByteArray::fromStdString(text);
}
