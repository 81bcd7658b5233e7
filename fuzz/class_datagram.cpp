// Datagrams on a class socket come from any program of the user.
#include "platform/classes/WindowClasses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiv::Message message;
    kiv::CheckClassDatagram(data, size, true, 1000, 1000, message);
    if (size >= 2)
        kiv::CheckClassDatagram(data + 1, size - 1, data[0] & 1, data[0], 1000, message);
    return 0;
}
