#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>

namespace kiv {

// Windows-1252, the code page of the phone's western firmware and the
// default.
constexpr uint32_t defaultAnsiCodePage = 1252;

// Tags without an encoding mark (ID3v1, ID3v2 frames marked ISO-8859-1) are
// in the system's ANSI code page: Windows-1252 unless the "AnsiCodePage"
// setting names another Windows code page (1251 Cyrillic, 1250 Central
// European, 1253 Greek, 932 Japanese, ...). Converts up to the first zero
// byte or the end of the text, keeping at most capacity - 1 characters; the
// result is terminated.
void AnsiToWide(const uint8_t* text, size_t length, char16_t* destination, size_t capacity);

// Chooses the code page the conversion uses from now on. A code page the
// system cannot convert from gives Windows-1252, a log line and false.
bool SetAnsiCodePage(uint32_t codePage);
uint32_t AnsiCodePage();

} // namespace kiv
