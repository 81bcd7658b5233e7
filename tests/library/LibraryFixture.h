#pragma once

#include "app/RunState.h"
#include "base/ViewMode.h"
#include "library/LibraryListener.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kiv::test {

// A temp folder of its own for each test, and the library's records and
// settings back at their start values.
class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-library-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ResetLibrary();
    }

    void TearDown() override
    {
        std::error_code error;
        for (auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
            if (entry.is_directory(error) && !entry.is_symlink(error))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, error);
        }
        std::filesystem::remove_all(root, error);
        ResetLibrary();
    }

    static void ResetLibrary() { ResetRunState(); }

    // Creates an empty file (and its folders) below the temp folder.
    void File(const std::string& relative)
    {
        auto path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path).put('x');
    }
    void Folder(const std::string& relative) { std::filesystem::create_directories(root / relative); }
    void Link(const std::string& relative, const std::filesystem::path& target)
    {
        std::filesystem::create_directory_symlink(target, root / relative);
    }

    // The wide path of something below the temp folder ("" = the folder).
    WideString Path(const std::string& relative = "") const
    {
        std::string text = root.string();
        if (!relative.empty())
            text += "/" + relative;
        return Wide(text);
    }

    std::filesystem::path root;
};

} // namespace kiv::test
