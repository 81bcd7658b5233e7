/*
 * Supplies a track's display text from its tags, with the file name as the fallback title. The
 * tags come from whichever file the MediaFile last opened, so the caller must have opened the same
 * path there; the path given here only feeds the fallback and the log.
 */
#include "media/TrackDisplay.h"

#include "base/Log.h"
#include "media/ArtFiles.h"
#include "media/MediaFile.h"
#include "media/SharedMediaFile.h"
#include "platform/files/Files.h"
#include "settings/Settings.h"

namespace kiv {

WideString rowTitleText;

namespace {

WideString Capped(WideString text)
{
    if (text.size() > TrackInfo::textCapacity - 1)
        text.resize(TrackInfo::textCapacity - 1);
    return text;
}

MediaFile& Reader()
{
    static MediaFile own;
    return SharedMediaFile() ? *SharedMediaFile() : own;
}

} // namespace

WideString FileTitle(WideView path)
{
    const size_t slash = path.rfind(u'/');
    // A file directly under the root has its slash at 0 and gets no title.
    if (slash == WideView::npos || slash < 2)
        return {};
    WideView name = path.substr(slash + 1);
    if (name.size() <= 4)
        return {};
    // ".mp3" and its kin are four characters; ".flac", ".opus" and ".wv" are
    // not, so a dot near the end marks where the extension starts.
    size_t cut = name.size() - 4;
    const size_t dot = name.rfind(u'.');
    if (dot != WideView::npos && dot > 0 && name.size() - dot <= 5)
        cut = dot;
    return Capped(WideString(name.substr(0, cut)));
}

bool ReadTrackDisplayInfo(WideView path, TrackInfo& info)
{
    LogDebug("GetMInfo: %s", Utf8(path).c_str());
    const WideString picture = NowPlayingPictureFile();
    // ReadTags writes a picture only when it finds one, so the previous track's must go first.
    DeleteFile(picture);
    Reader().ReadTags(info, &picture);
    if (!info.title.empty())
        return true;
    info.title = FileTitle(path);
    // A title made from the file name does not count as tag information.
    return !info.album.empty() || !info.artist.empty();
}

bool ListRowTitle(MediaFile* reader, WideView path)
{
    rowTitleText.clear();
    if (!reader)
        return false;
    TrackInfo info;
    reader->ReadTags(info, nullptr);
    rowTitleText = info.title.empty() ? FileTitle(path) : Capped(info.title);
    return true;
}

} // namespace kiv
