#pragma once

// Running kiv-probe and the independent readers from a test, and picking
// values out of their one-line JSON answers.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kiv::test {

inline std::string Quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::vector<std::string> RunLines(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    ::pclose(pipe);
    return lines;
}

// The raw value of a key in one flat JSON line: a string without its quotes
// (the texts here need no escapes), or the number or literal.
inline std::string JsonValue(const std::string& line, const std::string& key)
{
    std::string marker = "\"" + key + "\":";
    size_t at = line.find(marker);
    if (at == std::string::npos) {
        marker = "\"" + key + "\": "; // Python's json.dumps puts a space there
        at = line.find(marker);
        if (at == std::string::npos)
            return "<missing>";
    }
    at += marker.size();
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

inline std::string Bin(const char* program)
{
    const char* build = std::getenv("KIV_BUILD_DIR");
    return std::string(build ? build : ".") + "/bin/" + program;
}

inline std::string ProbeLine(const std::string& path)
{
    auto lines = RunLines(Quote(Bin("kiv-probe")) + " " + Quote(path));
    return lines.size() == 1 ? lines[0] : std::string();
}

// What mutagen reads: title, artist, album and the embedded picture's size.
inline std::string MutagenLine(const std::string& path)
{
    const std::string script = std::string(KIV_SOURCE_DIR) + "/tests/media/independent_tags.py";
    auto lines = RunLines("/usr/bin/python3 " + Quote(script) + " " + Quote(path));
    return lines.size() == 1 ? lines[0] : std::string();
}

// ffprobe's length of the file in ms; negative when it cannot tell.
inline double FfprobeMs(const std::string& path)
{
    auto lines = RunLines("ffprobe -v error -show_entries format=duration -of csv=p=0 " + Quote(path));
    return lines.size() == 1 && !lines[0].empty() ? std::atof(lines[0].c_str()) * 1000.0 : -1.0;
}

inline bool HaveMutagenAndFfprobe()
{
    return std::system("/usr/bin/python3 -c 'import mutagen' 2>/dev/null") == 0
        && std::system("ffprobe -version >/dev/null 2>&1") == 0;
}

} // namespace kiv::test
