#pragma once

#include <string>
#include <vector>

namespace kiv::demo {

// Runs a program found on PATH with the arguments as given (no shell), and
// waits for it; true when it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments);
// The same, with the program's working folder set to folder.
bool RunProgramIn(const std::string& folder, const std::vector<std::string>& arguments);

bool EncodeMp3Cbr(const std::string& wave, const std::string& mp3);
bool EncodeMp3Vbr(const std::string& wave, const std::string& mp3);
bool EncodeMp2(const std::string& wave, const std::string& mp2);
// WMAv2 in ASF through GStreamer's gst-launch-1.0. The two files are plain
// names in folder: gst-launch reads its arguments as a pipeline description,
// where a path's "!" or quotes would change what is run.
bool EncodeWma(const std::string& folder, const std::string& waveName, const std::string& wmaName);

} // namespace kiv::demo
