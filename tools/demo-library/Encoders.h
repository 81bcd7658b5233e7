#pragma once

#include <string>
#include <vector>

namespace kiv::demo {

// Runs a program found on PATH with the arguments as given (no shell), and
// waits for it; true when it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments);

bool EncodeMp3Cbr(const std::string& wave, const std::string& mp3);
bool EncodeMp3Vbr(const std::string& wave, const std::string& mp3);
bool EncodeMp2(const std::string& wave, const std::string& mp2);

} // namespace kiv::demo
