/*
 * Turns a window message into a fixed block of bytes and back. The check goes from the sender to
 * the size to the content, so no byte is read before the length is known to fit, and the output
 * message is written only once every test has passed.
 */
#include "platform/classes/WindowClasses.h"

namespace kiv {
namespace {

void PutLe(uint8_t* out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

uint64_t GetLe(const uint8_t* in, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(in[i]) << (8 * i);
    return value;
}

} // namespace

void EncodeClassDatagram(uint32_t message, WParam wParam, LParam lParam, uint8_t out[ClassDatagramSize])
{
    PutLe(out, ClassDatagramMagic, 4);
    PutLe(out + 4, message, 4);
    PutLe(out + 8, uint64_t(wParam), 8);
    // Widening through a signed type keeps negative values: -1 fills all eight bytes with 0xFF.
    PutLe(out + 16, uint64_t(int64_t(lParam)), 8);
}

DatagramVerdict CheckClassDatagram(
    const uint8_t* data, size_t size, bool hasCredentials, uint32_t senderUid, uint32_t ourUid, Message& out)
{
    // Must precede the uid comparison: the listener passes uid 0 when no credentials came, which
    // would match a player run by root.
    if (!hasCredentials)
        return DatagramVerdict::NoCredentials;
    if (senderUid != ourUid)
        return DatagramVerdict::ForeignUser;
    if (size != ClassDatagramSize)
        return DatagramVerdict::BadSize;
    if (GetLe(data, 4) != ClassDatagramMagic)
        return DatagramVerdict::BadMagic;
    out.message = uint32_t(GetLe(data + 4, 4));
    out.wParam = WParam(GetLe(data + 8, 8));
    out.lParam = LParam(int64_t(GetLe(data + 16, 8)));
    return DatagramVerdict::Accepted;
}

const char* DatagramVerdictText(DatagramVerdict verdict)
{
    switch (verdict) {
    case DatagramVerdict::Accepted:
        return "accepted";
    case DatagramVerdict::NoCredentials:
        return "no sender credentials";
    case DatagramVerdict::ForeignUser:
        return "sender is another user";
    case DatagramVerdict::BadSize:
        return "wrong size";
    case DatagramVerdict::BadMagic:
        return "wrong magic";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

} // namespace kiv
