#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>

namespace kiv {

// Tags without an encoding mark are in the system's ANSI code page, which is
// Windows-1252 here. Converts up to the first zero byte or the end of the
// text, keeping at most capacity - 1 characters; the result is terminated.
void AnsiToWide(const uint8_t* text, size_t length, char16_t* destination, size_t capacity);

} // namespace kiv
