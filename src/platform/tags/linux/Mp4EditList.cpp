#include "platform/tags/linux/Mp4EditList.h"

namespace kiv {
namespace {

// A box's body: where it starts and ends in the file.
struct Box {
    long long start = 0;
    long long end = 0;
};

// The first child box of that type inside [from, to); false when there is none.
bool FindBox(TagLib::MP4::File& file, long long from, long long to, const char* type, Box& found)
{
    // A moov holds a handful of boxes at each level; a file that claims
    // thousands is not worth walking.
    for (int boxes = 0; from + 8 <= to && boxes < 4096; ++boxes) {
        file.seek(long(from));
        const TagLib::ByteVector header = file.readBlock(16);
        if (header.size() < 8)
            return false;
        long long size = header.toUInt(0, true);
        long long body = from + 8;
        if (size == 1) {
            if (header.size() < 16)
                return false;
            size = header.toLongLong(8, true);
            body = from + 16;
        } else if (size == 0) {
            size = to - from;
        }
        if (size < body - from || size > to - from)
            return false;
        if (header.mid(4, 4) == type) {
            found = { body, from + size };
            return true;
        }
        from += size;
    }
    return false;
}

TagLib::ByteVector Read(TagLib::MP4::File& file, const Box& box, long long limit)
{
    file.seek(long(box.start));
    const long long length = box.end - box.start;
    return file.readBlock(unsigned(length < limit ? length : limit));
}

// The length of the track's edits in the movie's time scale, or -1.
long long EditedDuration(TagLib::MP4::File& file, const Box& trak)
{
    Box edts, elst;
    if (!FindBox(file, trak.start, trak.end, "edts", edts) || !FindBox(file, edts.start, edts.end, "elst", elst))
        return -1;
    // Version and flags, the entry count, then entries of segment duration,
    // media time and rate; an empty edit (media time -1) only delays the start.
    const TagLib::ByteVector body = Read(file, elst, 8 + 20 * 16);
    if (body.size() < 8)
        return -1;
    const bool wide = body[0] == 1;
    const unsigned entrySize = wide ? 20 : 12;
    const unsigned count = body.toUInt(4, true);
    long long total = 0;
    for (unsigned i = 0; i < count && 8 + (i + 1) * entrySize <= body.size(); ++i) {
        const unsigned at = 8 + i * entrySize;
        const long long mediaTime = wide ? body.toLongLong(at + 8, true) : (long long)(int(body.toUInt(at + 4, true)));
        if (mediaTime >= 0)
            total += wide ? body.toLongLong(at, true) : (long long)body.toUInt(at, true);
    }
    return total;
}

} // namespace

int EditedLengthMs(TagLib::MP4::File& file)
{
    const long long fileEnd = file.length();
    Box moov, mvhd;
    if (!FindBox(file, 0, fileEnd, "moov", moov) || !FindBox(file, moov.start, moov.end, "mvhd", mvhd))
        return 0;
    const TagLib::ByteVector header = Read(file, mvhd, 24);
    const bool longHeader = header.size() >= 1 && header[0] == 1;
    if (header.size() < (longHeader ? 24u : 16u))
        return 0;
    const unsigned timescale = header.toUInt(longHeader ? 20 : 12, true);
    if (timescale == 0)
        return 0;
    Box trak { moov.start, moov.start };
    for (int tracks = 0; tracks < 64 && FindBox(file, trak.end, moov.end, "trak", trak); ++tracks) {
        Box mdia, hdlr;
        if (!FindBox(file, trak.start, trak.end, "mdia", mdia) || !FindBox(file, mdia.start, mdia.end, "hdlr", hdlr))
            continue;
        const TagLib::ByteVector handler = Read(file, hdlr, 12);
        if (handler.size() < 12 || handler.mid(8, 4) != "soun")
            continue;
        const long long duration = EditedDuration(file, trak);
        if (duration <= 0 || duration / timescale > 24 * 3600)
            return 0;
        return int(duration * 1000 / timescale);
    }
    return 0;
}

} // namespace kiv
