#pragma once

// The plain list of records the random steps keep beside the roster, and the
// records they add, as the editor lets them be typed.

#include "Roster.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

struct Record
{
    std::string name, category, icq, description;
    bool operator==(const Record &) const = default;
};

// What the user must see: the roster's rows, what the data file holds, and
// NextRow, which is 0 only while a first start without a file has added
// nothing.
struct Reference
{
    std::vector<Record> rows;
    std::vector<Record> file;
    bool counting = true;

    int nextRow() const { return counting ? int(rows.size()) + 1 : 0; }
    int rowCount() const { return std::max(7, int(rows.size()) + 1); }
    bool holdsRecord(int row) const { return row >= 1 && row <= int(rows.size()) && !rows[row - 1].name.empty(); }
};

inline std::vector<Record> named(const std::vector<Record> &records)
{
    std::vector<Record> kept;
    std::copy_if(records.begin(), records.end(), std::back_inserter(kept),
                 [](const Record &record) { return !record.name.empty(); });
    return kept;
}

// The bytes of a data file holding `records`, nameless ones included.
inline std::string fileOf(const std::vector<Record> &records)
{
    std::string file = "Korvendel 1.0 data file.\r\n";
    for (const Record &record : records) {
        const auto at = std::find(CategoryNames.begin(), CategoryNames.end(), record.category);
        const int index = at == CategoryNames.end() ? -1 : int(at - CategoryNames.begin());
        file += record.name + "," + std::to_string(index) + "," + record.icq + "," + record.description + "\xFF\r\n";
    }
    return file;
}

inline QByteArray shown(const Record &record)
{
    return QByteArray::fromStdString(record.name + "|" + record.category + "|" + record.icq + "|" + record.description);
}

// Records as the editor lets them be typed: any byte but the ones the file
// cannot carry (a comma before the description, 0xFF in it, 0x1A anywhere),
// with line breaks and commas in descriptions.
class Records
{
public:
    explicit Records(quint32 seed)
        : m_random(seed)
    {
    }

    Record next()
    {
        Record record;
        record.name = text(1, 8, ",");
        record.category = m_random.bounded(10) == 0 ? std::string() : CategoryNames[m_random.bounded(6)];
        switch (m_random.bounded(3)) {
        case 0:
            record.icq = "none";
            break;
        case 1:
            record.icq = std::to_string(m_random.bounded(1000000));
            break;
        default:
            record.icq = text(0, 6, ",");
        }
        record.description = m_random.bounded(5) == 0 ? std::string() : text(0, 30, "\xFF");
        return record;
    }

    QRandomGenerator &random() { return m_random; }

private:
    std::string text(int shortest, int longest, const char *refused)
    {
        std::string text;
        const int length = int(m_random.bounded(shortest, longest + 1));
        while (int(text.size()) < length) {
            char byte;
            switch (m_random.bounded(8)) {
            case 0:
                byte = char(m_random.bounded(256));
                break;
            case 1:
                text += "\r\n";
                continue;
            case 2:
                byte = ',';
                break;
            default:
                byte = char('a' + m_random.bounded(26));
            }
            if (byte != '\x1A' && byte != *refused) {
                text += byte;
            }
        }
        return text;
    }

    QRandomGenerator m_random;
};
