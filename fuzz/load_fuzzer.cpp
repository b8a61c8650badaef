// libFuzzer target: any bytes as the data file, through start-up, the save at
// the close, and a second start. A broken property aborts with its reason,
// so the fuzzer keeps the input that shows it.

#include "LoaderProperties.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Every input is a file on disk and every save syncs: a directory in
    // memory keeps that fast. It becomes the current directory, so the
    // corpus and artifact paths given to the fuzzer must be absolute.
    const char *tmp = std::getenv("TMPDIR");
    const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp ? tmp : "/tmp";
    static std::string dir = base + "/korvendel-fuzz.XXXXXX";
    if (!::mkdtemp(dir.data()) || ::chdir(dir.c_str()) != 0) {
        std::perror("korvendel fuzz: no working directory");
        std::abort();
    }
    std::atexit([] { std::filesystem::remove_all(dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const std::string failure = LoaderProperties::check({reinterpret_cast<const char *>(data), size});
    if (!failure.empty()) {
        std::fprintf(stderr, "data file property broken: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
