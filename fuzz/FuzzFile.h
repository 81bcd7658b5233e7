#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// The readers under test take paths, so each input is written to one
// private file, rewritten in place for every run.
// Removes its file when the fuzzer ends.
struct FuzzTempFile {
    explicit FuzzTempFile(std::string name)
        : path("/tmp/kiv-fuzz-" + name + "-" + std::to_string(::getpid()))
    {
    }
    ~FuzzTempFile() { ::unlink(path.c_str()); }
    std::string path;
};

inline kiv::WideString FuzzInputFile(const uint8_t* data, size_t size)
{
    static FuzzTempFile file("input");
    static const std::string& path = file.path;
    static int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (::ftruncate(fd, 0) != 0 || (size && ::pwrite(fd, data, size, 0) != ssize_t(size)))
        return {};
    return kiv::Wide(path);
}
