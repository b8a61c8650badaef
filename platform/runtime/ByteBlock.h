#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// Bytes read whole from a file, shared by whoever holds views into them: the
// reader while it scans, the load table, then the grid's cell store. The
// bytes never move, so a view stays valid as long as one holder keeps them.
struct ByteBlock
{
    std::shared_ptr<const char[]> data;
    std::size_t size = 0;

    std::string_view view() const { return {data.get(), size}; }
};
