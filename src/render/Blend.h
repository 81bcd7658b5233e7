#pragma once

#include <cstdint>

namespace kiv {

// The packed 5-6-5 blend every translucent drawing uses: green moves to the
// upper half so that one 32-bit multiplication scales all three fields, the
// gaps between the fields catching the borrows and carries.
constexpr uint32_t kSpreadMask = 0x07E0F81F;

constexpr uint32_t Spread565(uint32_t pixel)
{
    return (pixel | pixel << 16) & kSpreadMask;
}

constexpr uint16_t Fold565(uint32_t spread)
{
    return uint16_t(spread | spread >> 16);
}

// Source s over destination d, both spread, at level a (0..32). The product
// wraps modulo 2^32 and is shifted as unsigned, as the packing requires.
constexpr uint32_t BlendSpread(uint32_t s, uint32_t d, uint32_t a)
{
    return (d + (((s - d) * a) >> 5)) & kSpreadMask;
}

constexpr uint16_t Blend565(uint16_t source, uint16_t destination, uint32_t level)
{
    return Fold565(BlendSpread(Spread565(source), Spread565(destination), level));
}

} // namespace kiv
