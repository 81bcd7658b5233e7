#include "base/SharedPathList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace kiv;

namespace {

// Every change of a list that another holds leaves the other as it was:
// the track list, playback and the scan share one list, and a change to
// one of them must not move the others.
TEST(SharedPathList, ACopySharesThePathsUntilEitherChanges)
{
    const SharedPathList scan = std::vector<WideString> { u"/m/a/1.mp3", u"/m/a/2.mp3", u"/m/b/é.mp3" };
    struct Change {
        const char* name;
        std::function<void(SharedPathList&)> apply;
        std::vector<WideString> after;
    };
    const Change changes[] = {
        { "push_back", [](SharedPathList& l) { l.push_back(u"/m/c.mp3"); },
            { u"/m/a/1.mp3", u"/m/a/2.mp3", u"/m/b/é.mp3", u"/m/c.mp3" } },
        { "shorter", [](SharedPathList& l) { l.resize(1); }, { u"/m/a/1.mp3" } },
        { "longer", [](SharedPathList& l) { l.resize(4); }, { u"/m/a/1.mp3", u"/m/a/2.mp3", u"/m/b/é.mp3", u"" } },
        { "clear", [](SharedPathList& l) { l.clear(); }, {} },
        { "assigned", [](SharedPathList& l) { l = { u"/x.mp3" }; }, { u"/x.mp3" } },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        SharedPathList copy = scan;
        EXPECT_EQ(copy.Generation(), scan.Generation());
        EXPECT_EQ(copy[2].data(), scan[2].data()); // one pool, not two
        change.apply(copy);
        EXPECT_EQ(copy, change.after);
        EXPECT_EQ(scan, (std::vector<WideString> { u"/m/a/1.mp3", u"/m/a/2.mp3", u"/m/b/é.mp3" }));
        EXPECT_NE(copy.Generation(), scan.Generation());
    }
}

TEST(SharedPathList, ListsOfEqualPathsAreStillTwoLists)
{
    const std::vector<WideString> paths = { u"/m/a.mp3", u"/m/b.mp3" };
    const SharedPathList first = paths, second = paths;
    EXPECT_EQ(first, second);
    EXPECT_NE(first.Generation(), second.Generation());
    EXPECT_NE(first.Generation(), SharedPathList().Generation());
    // Read as the old vector was: in order, searchable.
    EXPECT_EQ(std::find(first.begin(), first.end(), WideView(u"/m/b.mp3")) - first.begin(), 1);
    EXPECT_EQ(std::vector<WideString>(first.begin(), first.end()), paths);
}

} // namespace
