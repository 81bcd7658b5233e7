#pragma once

#include "base/Text.h"
#include "platform/clock/Clock.h"

namespace kiv {

// Formats a time with a Windows time picture: h hh H HH m mm s ss t tt and
// text in single quotes ('' is a quote). Any other character is copied.
// The result is cut to maxChars - 1 characters, as a buffer of maxChars
// would hold it.
WideString FormatTimePicture(const LocalTime& time, WideView picture, size_t maxChars = 20);

} // namespace kiv
