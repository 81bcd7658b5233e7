/*
 * Gives each test its own temporary folder with helpers to write, read and look up files in it.
 * Registry changes reach the disk on another thread, so reading, looking up and removal first wait
 * until pending writes are done.
 */
#pragma once

#include "base/Text.h"
#include "platform/registry/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh folder per test, removed afterwards.
class TestFolder {
public:
    TestFolder()
    {
        // mkdtemp replaces the X's in place and creates the folder, so it needs a writable string
        // and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-settings-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TestFolder()
    {
        // The settings reach the disk on a writer thread; let it finish
        // before its folder goes.
        kiv::RegWaitForWrites();
        std::error_code ignored;
        // The error code overload reports trouble without throwing, which matters in a destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Without a name this is the folder itself, with no trailing slash.
    kiv::WideString Wide(const std::string& name = "") const { return kiv::Wide(name.empty() ? path_ : *this / name); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the caller goes on.
        std::ofstream(*this / name, std::ios::binary) << bytes;
    }
    // A file that does not exist reads as an empty string.
    std::string Read(const std::string& name) const
    {
        kiv::RegWaitForWrites();
        std::ifstream in(*this / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const
    {
        kiv::RegWaitForWrites();
        return std::filesystem::exists(*this / name);
    }

private:
    std::string path_;
};
