/*
 * Times one pass over a list of audio files per iteration, once through kiv::MediaFile and once
 * through TagLib::FileRef, so that dividing the two times compares equal work. Both loops add up
 * durations and hand the results to DoNotOptimize, which keeps the reads from being optimised
 * away.
 */
#pragma once

#include "media/MediaFile.h"
#include "media/TrackInfo.h"

#include <benchmark/benchmark.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <string>
#include <vector>

// The two sides of a tags benchmark: every file's title, artist, album and
// length, read by kiv's MediaFile and by TagLib used directly.
namespace kiv::bench {

inline void ReadTagsWithKiv(benchmark::State& state, const std::vector<kiv::WideString>& paths)
{
    // An empty list, as left by a setup that gave up, is reported as skipped rather than timed as
    // zero work.
    if (paths.empty()) {
        state.SkipWithError("no files");
        return;
    }
    // One object serves all files, so each Open is paired with a Close before the next.
    kiv::MediaFile media;
    int64_t totalMs = 0;
    for (auto _ : state) {
        for (const kiv::WideString& path : paths) {
            media.Open(path);
            totalMs += media.GetDurationMs();
            kiv::TrackInfo info;
            media.ReadTags(info, nullptr);
            benchmark::DoNotOptimize(info.title.size() + info.artist.size() + info.album.size());
            media.Close();
        }
    }
    benchmark::DoNotOptimize(totalMs);
    state.SetItemsProcessed(state.iterations() * int64_t(paths.size()));
}

inline void ReadTagsWithTagLib(benchmark::State& state, const std::vector<std::string>& paths)
{
    if (paths.empty()) {
        state.SkipWithError("no files");
        return;
    }
    int64_t totalMs = 0;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
            // A file TagLib cannot open adds nothing to the total but still counts as a processed
            // item.
            if (file.isNull())
                continue;
            if (TagLib::Tag* tag = file.tag())
                benchmark::DoNotOptimize(tag->title().size() + tag->artist().size() + tag->album().size());
            if (TagLib::AudioProperties* properties = file.audioProperties())
                totalMs += properties->lengthInMilliseconds();
        }
    }
    benchmark::DoNotOptimize(totalMs);
    state.SetItemsProcessed(state.iterations() * int64_t(paths.size()));
}

} // namespace kiv::bench
