/*
 * Builds the text by walking the picture one run of equal characters at a time: the letter picks
 * the field, the run's length the padding. Quoted text has its own inner loop.
 */
#include "device/TimeFormat.h"

namespace kiv {
namespace {

void AppendNumber(WideString& out, int value, bool twoDigits)
{
    // 7 gives "7" for a single letter and "07" for a double one; digits above the tens are
    // dropped.
    if (twoDigits || value >= 10)
        out.push_back(char16_t(u'0' + (value / 10) % 10));
    out.push_back(char16_t(u'0' + value % 10));
}

} // namespace

WideString FormatTimePicture(const LocalTime& time, WideView picture, size_t maxChars)
{
    WideString out;
    size_t i = 0;
    while (i < picture.size()) {
        char16_t c = picture[i];
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        switch (c) {
        case u'h': {
            // Hours 0 and 12 both show as 12, and 15 shows as 3.
            int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
            AppendNumber(out, hour12, run >= 2);
            break;
        }
        case u'H':
            AppendNumber(out, time.hour, run >= 2);
            break;
        case u'm':
            AppendNumber(out, time.minute, run >= 2);
            break;
        case u's':
            AppendNumber(out, time.second, run >= 2);
            break;
        case u't':
            out.push_back(time.hour < 12 ? u'A' : u'P');
            if (run >= 2)
                out.push_back(u'M');
            break;
        case u'\'': {
            // Quoted text; a doubled quote inside stands for one quote.
            size_t j = i + 1;
            while (j < picture.size()) {
                if (picture[j] == u'\'') {
                    if (j + 1 < picture.size() && picture[j + 1] == u'\'') {
                        out.push_back(u'\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                out.push_back(picture[j++]);
            }
            // Goes on past the closing quote and skips the run step below. When no quote closes
            // the text, j is at the picture's end and the outer loop stops.
            i = j + 1;
            continue;
        }
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    // A maxChars of 0 means no limit; 20 keeps 19 characters.
    if (maxChars > 0 && out.size() > maxChars - 1)
        out.resize(maxChars - 1);
    return out;
}

} // namespace kiv
