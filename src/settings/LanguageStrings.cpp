/*
 * Fills the interface texts from a small UTF-16LE file and falls back to built-in words.
 * LoadLanguage looks for the file in the program folder and hands its path to ReadLanguageFile,
 * which resets the record, decodes the bytes into a stack buffer and asks FindLangValue for one
 * key after another. The result lands in the global languageStrings.
 */
#include "settings/LanguageStrings.h"

#include "platform/files/Files.h"
#include "platform/files/FindName.h"
#include "platform/system/System.h"

#include <cstdio>
#include <cstring>

namespace kiv {

LanguageStrings languageStrings;

namespace {

// Only the first 512 bytes count; the buffer is twice as long and
// zero-filled, so the byte count serves as a character bound.
constexpr size_t kReadBytes = 512;
constexpr size_t kBufferUnits = 512;

} // namespace

// The text is searched as one run, not line by line, so a byte order mark or other text before a
// key does not hinder the match. A key with nothing after it gives an empty value, not the
// default.
WideString FindLangValue(const char16_t* text, size_t n, WideView key, WideView defaultValue, size_t maximum)
{
    if (n == 0 || key.empty() || key.size() > n)
        return WideString(defaultValue);
    size_t start = WideView::npos;
    for (size_t i = 0; i + key.size() <= n && start == WideView::npos; ++i) {
        if (text[i] != key[0] || i + 1 >= n)
            continue;
        bool match = true;
        for (size_t k = 1; k < key.size() && i + k < n; ++k) {
            if (text[i + k] != key[k]) {
                match = false;
                break;
            }
        }
        if (match)
            start = i + key.size() < n ? i + key.size() : n;
    }
    if (start == WideView::npos)
        return WideString(defaultValue);
    WideString value;
    for (size_t i = start; i < n && text[i] != 0 && text[i] != 13 && value.size() < maximum; ++i)
        value.push_back(text[i]);
    return value;
}

void ReadLanguageFile(WideView path, LanguageStrings* strings)
{
    *strings = LanguageStrings();
    char16_t text[kBufferUnits] = {};
    size_t n = 0;
    // A FIFO or a device named lang.ini is refused by the open, not waited on.
    if (FileHandle f = OpenFileForReading(path); f != InvalidFileHandle) {
        uint8_t bytes[kReadBytes];
        const int64_t got = ReadFileAt(f, bytes, sizeof bytes, 0);
        CloseFile(f);
        // A failed read counts as an empty file, so the defaults stay.
        n = got > 0 ? size_t(got) : 0;
        // Bytes pair up low half first: 4F 00 4B 00 becomes "OK". 512 bytes fill 256 units at
        // most, and the zeros behind them end a value that runs to the end of the file.
        for (size_t i = 0; i < n; ++i)
            text[i / 2] |= char16_t(bytes[i]) << (i % 2 ? 8 : 0);
    }
    strings->ok = FindLangValue(text, n, u"s_OK=", strings->ok, 10);
    strings->noService = FindLangValue(text, n, u"s_NoService=", strings->noService, 30);
    strings->flightMode = FindLangValue(text, n, u"s_FlightMode=", strings->flightMode, 30);
    strings->cancel = FindLangValue(text, n, u"s_Cancel=", strings->cancel, 30);
    strings->quit = FindLangValue(text, n, u"s_Quit=", strings->quit, 30);
    strings->nowPlaying = FindLangValue(text, n, u"s_NowPlaying=", strings->nowPlaying, 30);
    strings->noFolder = FindLangValue(text, n, u"s_NoFolder=", strings->noFolder, 60);
    strings->noMusic = FindLangValue(text, n, u"s_NoMusic=", strings->noMusic, 60);
    strings->chooseFolder = FindLangValue(text, n, u"s_ChooseFolder=", strings->chooseFolder, 100);
}

void LoadLanguage()
{
    ReadLanguageFile(FindPathIgnoringCase(ProgramFolder(), u"lang.ini"), &languageStrings);
}

} // namespace kiv
