/*
 * Times a piece of work, measures how far it raises the process's resident memory, and collects
 * the results for one printed table. Each benchmark fills a Samples object: floor() takes the
 * times of the cheapest equivalent work, time() runs the operation itself, and report() reduces
 * both to medians, sets the counters and appends a row to the list shared through tableRows().
 * printTable() reads that list, so it has to run after the benchmarks. The file helpers end the
 * process with status 2 when a write fails, so no figure comes from a partly written file.
 */
#pragma once

// The benchmark's measuring: the floors (what the same bytes cost at the
// least), the peak memory of one operation, and the table printed at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

template<typename Work>
double milliseconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: 4, 1, 3, 2 gives 3. No values give 0, which report() relies on for operations without a
// floor.
inline double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A fresh directory that is the current one while it lives.
class TemporaryDirectory
{
public:
    TemporaryDirectory()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/korvendel-bench-XXXXXX";
        if (!::mkdtemp(name) || ::chdir(name) != 0) {
            std::perror("korvendel bench: temporary directory");
            std::exit(2);
        }
        m_path = name;
    }
    ~TemporaryDirectory()
    {
        // The process leaves the directory before it is deleted. The error_code overloads keep a
        // failure from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::string m_path;
};

inline std::size_t fileSize(const std::string &name)
{
    struct stat info;
    return ::stat(name.c_str(), &info) == 0 ? std::size_t(info.st_size) : 0;
}

inline void writeWhole(const std::string &name, const std::string &bytes, bool sync)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from the count already written;
    // an error or a 0 ends it, and the check below sees the shortfall.
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            break;
        }
        done += std::size_t(written);
    }
    if (fd < 0 || done != bytes.size() || (sync && ::fsync(fd) != 0)) {
        std::perror("korvendel bench: write");
        std::exit(2);
    }
    ::close(fd);
}

inline std::string readWhole(const std::string &name)
{
    std::string bytes(fileSize(name), '\0');
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t got = fd < 0 ? -1 : ::read(fd, bytes.data(), bytes.size());
    if (fd >= 0) {
        ::close(fd);
    }
    // Cuts the string to what the read delivered; a failed open or read gives an empty string.
    bytes.resize(got < 0 ? 0 : std::size_t(got));
    return bytes;
}

// One read of the whole file into fresh memory.
inline double readFloor(const std::string &name)
{
    return milliseconds([&] {
        const std::size_t size = fileSize(name);
        // One byte more than the file holds: the last read still has room, so its 0 means the end
        // of the file and not a full buffer.
        std::unique_ptr<char[]> bytes(new char[size + 1]);
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t done = 0;
        for (ssize_t got; (got = ::read(fd, bytes.get() + done, size + 1 - done)) > 0;) {
            done += std::size_t(got);
        }
        ::close(fd);
        // Keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(bytes.get());
    });
}

// One write of the bytes into a new file, with fsync.
inline double writeFloor(const std::string &name, const std::string &bytes)
{
    ::unlink(name.c_str());
    // The old file is unlinked before the clock starts, so the time covers creating, writing,
    // fsync and close only.
    return milliseconds([&] { writeWhole(name, bytes, true); });
}

// One copy of the bytes into fresh memory.
inline double copyFloor(const std::string &bytes)
{
    return milliseconds([&] {
        // The allocation is inside the timed part, so the cost of first touching fresh pages
        // counts towards the floor.
        std::unique_ptr<char[]> copy(new char[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), copy.get());
        benchmark::DoNotOptimize(copy.get());
    });
}

// Resident and peak resident memory of this process, in bytes; the peak can
// be set back to the present.
inline std::size_t residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        // The second field is the resident size in pages; the first is read only to get past it.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return std::size_t(resident) * std::size_t(::sysconf(_SC_PAGESIZE));
}

inline std::size_t peakResidentBytes()
{
    std::size_t kilobytes = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            // Lines with another label convert nothing, so the loop runs on until the peak's line,
            // given in units of 1024 bytes.
            if (std::sscanf(line, "VmHWM: %zu kB", &kilobytes) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return kilobytes * 1024;
}

inline void resetPeakResident()
{
    // Writing 5 here makes Linux lower the peak, VmHWM, to the present resident size. If the file
    // cannot be opened, the earlier peak stays.
    if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

struct TableRow
{
    std::string operation;
    int records;
    double milliseconds;
    std::string floorName;
    double floorMilliseconds;
    double peakMegabytes;
    double fileMegabytes;
};

inline std::vector<TableRow> &tableRows()
{
    // One list for the whole program, even if several source files include this header, because
    // the function is inline.
    static std::vector<TableRow> rows;
    return rows;
}

// The times of one operation, its floor's beside them, and its peak memory.
class Samples
{
public:
    Samples(int records, std::size_t fileBytes)
        : m_records(records)
        , m_fileBytes(fileBytes)
    {
    }

    void floor(double ms) { m_floors.push_back(ms); }

    template<typename Work>
    void time(benchmark::State &state, Work work)
    {
        // The resident size is taken and the peak reset just before the work, and the peak is read
        // just after it: 100 MB before and a peak of 130 MB count as 30 MB.
        const std::size_t before = residentBytes();
        resetPeakResident();
        const double ms = milliseconds(work);
        const std::size_t peak = peakResidentBytes();
        // Keeps the largest rise of all iterations. The comparison comes first because the sizes
        // are unsigned and a peak below the start would wrap around.
        m_peak = std::max(m_peak, peak > before ? peak - before : 0);
        m_times.push_back(ms);
        // The library expects seconds and uses this value for benchmarks registered with
        // UseManualTime.
        state.SetIterationTime(ms / 1000);
    }

    void report(benchmark::State &state, const std::string &operation, const std::string &floorName)
    {
        const double ms = median(m_times);
        const double floorMs = median(m_floors);
        if (m_records > 0) {
            // Milliseconds to nanoseconds, then per record: 50 ms for 10000 records is 500 * 10,
            // or 5000 ns.
            state.counters["ns_per_record"] = ms * 1e6 / m_records;
        }
        state.counters["peak_MB"] = double(m_peak) / 1e6;
        if (!m_floors.empty()) {
            state.counters["floor_ms"] = floorMs;
            state.counters["ratio"] = ms / floorMs;
        }
        tableRows().push_back(
            {operation, m_records, ms, floorName, floorMs, double(m_peak) / 1e6, double(m_fileBytes) / 1e6});
    }

private:
    int m_records;
    std::size_t m_fileBytes;
    std::vector<double> m_times;
    std::vector<double> m_floors;
    std::size_t m_peak = 0;
};

inline void printTable()
{
    std::printf("\nmedians; floor = the same bytes at the least, measured beside each figure\n");
    std::printf("%-24s %8s %11s  %-14s %10s %7s %11s %9s %8s\n", "operation", "records", "median ms", "floor",
                "floor ms", "ratio", "ns/record", "peak MB", "file MB");
    for (const TableRow &row : tableRows()) {
        std::printf("%-24s %8d %11.3f  %-14s ", row.operation.c_str(), row.records, row.milliseconds,
                    row.floorName.c_str());
        // An empty name, not a zero time, marks a row without a floor, so the ratio is not
        // computed for it.
        if (row.floorName.empty()) {
            std::printf("%10s %7s ", "-", "-");
        } else {
            std::printf("%10.3f %7.2f ", row.floorMilliseconds, row.milliseconds / row.floorMilliseconds);
        }
        if (row.records > 0) {
            std::printf("%11.1f ", row.milliseconds * 1e6 / row.records);
        } else {
            std::printf("%11s ", "-");
        }
        std::printf("%9.1f %8.1f\n", row.peakMegabytes, row.fileMegabytes);
    }
}
