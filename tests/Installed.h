#pragma once

#include <cstdlib>
#include <string>

// Whether what a test of the real program drives is on this machine; the
// test skips, saying which, when it is not.
namespace kiv::test {

inline bool Installed(const char* program)
{
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool PythonHas(const char* module)
{
    return std::system(("/usr/bin/python3 -c 'import " + std::string(module) + "' >/dev/null 2>&1").c_str()) == 0;
}

} // namespace kiv::test
