/*
 * Reads audio properties, tags and a cover picture through TagLib, from a descriptor or from
 * memory. Both entry points wrap their source in a TagLibStream and hand it to Read, which opens
 * the TagLib class for the format, copies what it finds into the caller's TagFileInfo and lets
 * ReadPicture choose one picture. The format must already be known. ReadPicture casts the file
 * back to the class that OpenFile built for the same format, so the two switches have to stay in
 * step.
 */
#include "platform/tags/TagFile.h"

#include "base/Log.h"
#include "platform/tags/linux/Mp4EditList.h"
#include "platform/tags/linux/TagLibStream.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <memory>
#include <new>
#include <sys/stat.h>

namespace kiv {
namespace {

using Style = TagLib::AudioProperties::ReadStyle;
constexpr Style readStyle = TagLib::AudioProperties::Average;

// The picture type every tag kind shares with ID3v2: 3 is the front cover.
constexpr int frontCover = 3;

// TagLib does not take ownership of a stream passed in this way, so the stream must outlive the
// returned file. The `true` asks for the audio properties that Read copies. None gives null, which
// Read treats as a failure.
std::unique_ptr<TagLib::File> OpenFile(TagFileFormat format, TagLib::IOStream* stream)
{
    switch (format) {
    case TagFileFormat::Flac:
        return std::make_unique<TagLib::FLAC::File>(stream, TagLib::ID3v2::FrameFactory::instance(), true, readStyle);
    case TagFileFormat::OggFlac:
        return std::make_unique<TagLib::Ogg::FLAC::File>(stream, true, readStyle);
    case TagFileFormat::Vorbis:
        return std::make_unique<TagLib::Ogg::Vorbis::File>(stream, true, readStyle);
    case TagFileFormat::Opus:
        return std::make_unique<TagLib::Ogg::Opus::File>(stream, true, readStyle);
    case TagFileFormat::Speex:
        return std::make_unique<TagLib::Ogg::Speex::File>(stream, true, readStyle);
    case TagFileFormat::Mp4:
        return std::make_unique<TagLib::MP4::File>(stream, true, readStyle);
    case TagFileFormat::Asf:
        return std::make_unique<TagLib::ASF::File>(stream, true, readStyle);
    case TagFileFormat::WavPack:
        return std::make_unique<TagLib::WavPack::File>(stream, true, readStyle);
    case TagFileFormat::Ape:
        return std::make_unique<TagLib::APE::File>(stream, true, readStyle);
    case TagFileFormat::Musepack:
        return std::make_unique<TagLib::MPC::File>(stream, true, readStyle);
    case TagFileFormat::TrueAudio:
        return std::make_unique<TagLib::TrueAudio::File>(stream, true, readStyle);
    case TagFileFormat::Aiff:
        return std::make_unique<TagLib::RIFF::AIFF::File>(stream, true, readStyle);
    case TagFileFormat::None:
        break;
    }
    return nullptr;
}

// On Linux wchar_t has 32 bits, so one element of the text can need two UTF-16 units. Surrogate
// values in the source and values past 0x10FFFF become U+FFFD, which leaves no unpaired surrogate
// in the result.
WideString ToWide(const TagLib::String& text)
{
    WideString wide;
    wide.reserve(text.size());
    for (wchar_t c : text) {
        const uint32_t code = uint32_t(c);
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give 0xD83D and its low ten,
            // 0x200, give 0xDE00.
            wide.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            wide.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            wide.push_back(code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? u'\uFFFD' : char16_t(code));
        }
    }
    return wide;
}

// Keeps the best picture seen so far: a front cover over any other.
class PictureChoice {
public:
    explicit PictureChoice(std::vector<uint8_t>* out)
        : out(out)
    {
    }

    // Relies on the buffer being empty before the first offer, since a non-empty one counts as a
    // picture already taken. For types offered in the order 4, 0, 3, 3, the first is stored, the 0
    // is refused, the first 3 replaces the 4 and the last is refused. An empty or oversized
    // picture is passed over without ending the search.
    void Offer(const TagLib::ByteVector& bytes, int type)
    {
        if (!out || bytes.isEmpty() || bytes.size() > maxTagPictureSize || front)
            return;
        if (!out->empty() && type != frontCover)
            return;
        out->assign(bytes.begin(), bytes.end());
        front = type == frontCover;
    }

private:
    // Not owned; null makes each offer a no-op.
    std::vector<uint8_t>* out;
    bool front = false;
};

void OfferXiphPictures(TagLib::Ogg::XiphComment* comment, PictureChoice& choice)
{
    if (!comment)
        return;
    for (const TagLib::FLAC::Picture* picture : comment->pictureList())
        choice.Offer(picture->data(), int(picture->type()));
}

// An APE binary cover item is a description, a zero byte, then the picture.
void OfferApePicture(TagLib::APE::Tag* tag, PictureChoice& choice)
{
    if (!tag)
        return;
    const TagLib::APE::ItemListMap& items = tag->itemListMap();
    // The map's keys are upper case. The front cover is offered first, so the other one is stored
    // only when no front cover was taken.
    for (const char* key : { "COVER ART (FRONT)", "COVER ART (OTHER)" }) {
        auto it = items.find(key);
        if (it == items.end() || it->second.type() != TagLib::APE::Item::Binary)
            continue;
        const TagLib::ByteVector data = it->second.binaryData();
        const int end = data.find('\0');
        // For "a.jpg", a zero and the picture, the zero is at 5 and the picture starts at 6.
        // Without a zero the item is skipped; with nothing after it, Offer refuses the empty rest.
        if (end >= 0)
            choice.Offer(data.mid(unsigned(end) + 1), it->first == "COVER ART (FRONT)" ? frontCover : 0);
    }
}

void OfferId3v2Pictures(TagLib::ID3v2::Tag* tag, PictureChoice& choice)
{
    if (!tag)
        return;
    for (const TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        // A frame listed under APIC can be of another class when TagLib did not parse it as a
        // picture; the cast then gives null.
        if (auto* apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame))
            choice.Offer(apic->picture(), int(apic->type()));
    }
}

// The `false` passed to the tag getters keeps TagLib from creating a tag the file lacks. They
// return null instead, which the Offer helpers accept.
void ReadPicture(TagFileFormat format, TagLib::File& file, std::vector<uint8_t>* out)
{
    PictureChoice choice(out);
    switch (format) {
    case TagFileFormat::Flac: {
        // A FLAC file can hold pictures in its own blocks, in the Xiph comment and in an ID3v2
        // tag. Among equals the earlier source wins.
        auto& flac = static_cast<TagLib::FLAC::File&>(file);
        for (const TagLib::FLAC::Picture* picture : flac.pictureList())
            choice.Offer(picture->data(), int(picture->type()));
        OfferXiphPictures(flac.xiphComment(false), choice);
        OfferId3v2Pictures(flac.ID3v2Tag(false), choice);
        break;
    }
    case TagFileFormat::OggFlac:
    case TagFileFormat::Vorbis:
    case TagFileFormat::Opus:
    case TagFileFormat::Speex:
        // The cast goes through the common tag pointer, so one case serves four unrelated file
        // classes.
        OfferXiphPictures(dynamic_cast<TagLib::Ogg::XiphComment*>(file.tag()), choice);
        break;
    case TagFileFormat::Mp4: {
        TagLib::MP4::Tag* tag = static_cast<TagLib::MP4::File&>(file).tag();
        if (tag && tag->contains("covr")) {
            // These covers carry no picture type, so each is offered as a front cover and the
            // first usable one stays.
            for (const TagLib::MP4::CoverArt& cover : tag->item("covr").toCoverArtList())
                choice.Offer(cover.data(), frontCover);
        }
        break;
    }
    case TagFileFormat::Asf: {
        TagLib::ASF::Tag* tag = static_cast<TagLib::ASF::File&>(file).tag();
        if (tag && tag->contains("WM/Picture")) {
            for (const TagLib::ASF::Attribute& attribute : tag->attribute("WM/Picture")) {
                const TagLib::ASF::Picture picture = attribute.toPicture();
                if (picture.isValid())
                    choice.Offer(picture.picture(), int(picture.type()));
            }
        }
        break;
    }
    case TagFileFormat::WavPack:
        OfferApePicture(static_cast<TagLib::WavPack::File&>(file).APETag(false), choice);
        break;
    case TagFileFormat::Ape:
        OfferApePicture(static_cast<TagLib::APE::File&>(file).APETag(false), choice);
        break;
    case TagFileFormat::Musepack:
        OfferApePicture(static_cast<TagLib::MPC::File&>(file).APETag(false), choice);
        break;
    case TagFileFormat::TrueAudio:
        OfferId3v2Pictures(static_cast<TagLib::TrueAudio::File&>(file).ID3v2Tag(false), choice);
        break;
    case TagFileFormat::Aiff:
        OfferId3v2Pictures(static_cast<TagLib::RIFF::AIFF::File&>(file).tag(), choice);
        break;
    case TagFileFormat::None:
        break;
    }
}

// On false the picture buffer is empty, but info may be partly filled if memory ran out midway.
bool Read(TagLibStream& stream, TagFileFormat format, TagFileInfo& info, std::vector<uint8_t>* picture)
{
    if (picture)
        picture->clear();
    // The library allocates what a file's fields ask for; running out of
    // memory on a broken file is a file not read, not the end of the player.
    try {
        std::unique_ptr<TagLib::File> file = OpenFile(format, &stream);
        if (!file || !file->isValid())
            return false;
        if (const TagLib::AudioProperties* properties = file->audioProperties()) {
            info.durationMs = properties->lengthInMilliseconds();
            info.sampleRate = properties->sampleRate();
            info.channels = properties->channels();
            info.bitrate = properties->bitrate();
        }
        if (format == TagFileFormat::Mp4) {
            // Trusted only where it is near the header's: a lying edit list
            // must not make a track hours long.
            const int edited = EditedLengthMs(static_cast<TagLib::MP4::File&>(*file));
            // Needs the header's length already in info. With 200000 ms there, an edited length of
            // 199977 is taken, while 198900, 200001 or 0 leaves the header's value.
            if (edited > 0 && edited <= info.durationMs && edited >= info.durationMs - 1000)
                info.durationMs = edited;
        }
        if (const TagLib::Tag* tag = file->tag()) {
            info.title = ToWide(tag->title());
            info.artist = ToWide(tag->artist());
            info.album = ToWide(tag->album());
            info.year = tag->year();
            info.trackNumber = tag->track();
            // A tag holding nothing but, say, a genre or a comment does not count as found.
            info.tagFound
                = !info.title.empty() || !info.artist.empty() || !info.album.empty() || info.year || info.trackNumber;
        }
        if (picture)
            ReadPicture(format, *file, picture);
        return true;
    } catch (const std::bad_alloc&) {
        LogMessage("tags: out of memory reading a %s file", TagFileFormatName(format));
        // An earlier picture may already have been stored when a later step ran out of memory.
        if (picture)
            picture->clear();
        return false;
    }
}

} // namespace

bool ReadTagFile(int file, TagFileFormat format, TagFileInfo& info, std::vector<uint8_t>* picture)
{
    struct stat status;
    // Only a regular file has a size to rely on and can be read by position; pipes and directories
    // are refused. The descriptor stays the caller's and is not closed here.
    if (file < 0 || ::fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    TagLibStream stream(file, int64_t(status.st_size));
    return Read(stream, format, info, picture);
}

bool ReadTagFileMemory(
    const uint8_t* data, size_t size, TagFileFormat format, TagFileInfo& info, std::vector<uint8_t>* picture)
{
    // The stream keeps a pointer, not a copy, so the bytes must stay in place until Read returns.
    TagLibStream stream(data, size);
    return Read(stream, format, info, picture);
}

} // namespace kiv
