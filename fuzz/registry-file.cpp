// The settings file parser: whatever parses must write back to a text that
// parses to the same tree.
#include "platform/registry/RegText.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiv;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RegNode user, machine;
    std::string error;
    if (!ParseRegFile(text, { { "HKEY_CURRENT_USER", &user }, { "HKEY_LOCAL_MACHINE", &machine } }, &error))
        return 0;
    const std::string written = FormatRegFile({ { "HKEY_CURRENT_USER", &user }, { "HKEY_LOCAL_MACHINE", &machine } });
    RegNode user2, machine2;
    if (!ParseRegFile(written, { { "HKEY_CURRENT_USER", &user2 }, { "HKEY_LOCAL_MACHINE", &machine2 } }, &error))
        std::abort();
    if (FormatRegFile({ { "HKEY_CURRENT_USER", &user2 }, { "HKEY_LOCAL_MACHINE", &machine2 } }) != written)
        std::abort();
    return 0;
}
