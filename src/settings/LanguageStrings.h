#pragma once

#include "base/Text.h"

#include <cstddef>

// The few words of interface text, replaceable by "lang.ini" in the program
// folder (UTF-16LE, "key=value" entries ended by CR).
namespace kiv {

struct LanguageStrings {
    WideString ok = u"OK";
    WideString noService = u"No Service"; // the status bar's network text
    WideString flightMode = u"Flight Mode";
    WideString cancel = u"Cancel";
    WideString quit = u"Quit";
    WideString nowPlaying = u"Now Playing";
    // The track list screen without tracks.
    WideString noFolder = u"This folder does not exist";
    WideString noMusic = u"No music in this folder";
    WideString chooseFolder = u"Tap the arrow below to choose another folder.";
};

extern LanguageStrings languageStrings;

// Looks key up anywhere in the first n characters of text; the first
// occurrence wins. The value runs to CR, NUL, n or maximum characters.
// text must hold at least n characters.
WideString FindLangValue(const char16_t* text, size_t n, WideView key, WideView defaultValue, size_t maximum);

// Reads the strings from the file at path into strings (defaults where the
// file or a key is missing).
void ReadLanguageFile(WideView path, LanguageStrings* strings);

// Reads "lang.ini" of the program folder and renders the label pictures.
// Runs after the skin and layout numbers the pictures depend on.
void LoadLanguage();

} // namespace kiv
