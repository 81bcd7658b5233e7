#include "platform/picture/PictureCodec.h"

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

namespace kiv {

namespace {

// A progressive file can ask for any number of scans, each a pass over the
// whole coefficient buffer; real pictures use about ten.
constexpr int kMaxScans = 256;
// What the library may allocate for one picture (a progressive 64-megapixel
// picture keeps all its coefficients).
constexpr long kMaxLibraryMemory = 768L << 20;

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library calls this between passes; the sink may want the picture no
// more (most of a progressive picture's time goes by before any row).
struct ProgressManager {
    jpeg_progress_mgr base;
    PictureSink* sink;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    longjmp(manager->jump, 1);
}

// Warnings go unprinted, except that a file which ends before its picture
// does is broken: the library would make up the rest in grey.
void OnMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        OnError(info);
}

void OnProgress(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    if (decompress->input_scan_number > kMaxScans) {
        info->err->msg_code = JERR_BAD_PROGRESSION;
        snprintf(manager->message, sizeof manager->message, "more than %d scans", kMaxScans);
        longjmp(manager->jump, 1);
    }
    auto* progress = reinterpret_cast<ProgressManager*>(info->progress);
    if (progress->sink && !progress->sink->KeepGoing()) {
        snprintf(manager->message, sizeof manager->message, "stopped");
        longjmp(manager->jump, 1);
    }
}

bool SizeAllowed(JDIMENSION width, JDIMENSION height)
{
    return width > 0 && height > 0 && width <= JDIMENSION(kMaxPictureSide) && height <= JDIMENSION(kMaxPictureSide)
        && int64_t(width) * height <= kMaxPicturePixels;
}

// Everything that has to outlive a longjmp is a member; the frame with
// setjmp holds only plain values it does not read after the jump.
class JpegReader {
public:
    JpegReader(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
        info_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = OnError;
        errors_.base.emit_message = OnMessage;
        errors_.message[0] = 0;
        progress_.base.progress_monitor = OnProgress;
        progress_.sink = nullptr;
    }
    ~JpegReader()
    {
        if (created_)
            jpeg_destroy_decompress(&info_);
    }
    JpegReader(const JpegReader&) = delete;

    std::string Message() const { return errors_.message; }

    bool ReadHeader(PictureHeader& header)
    {
        if (setjmp(errors_.jump))
            return false;
        jpeg_create_decompress(&info_);
        created_ = true;
        info_.mem->max_memory_to_use = kMaxLibraryMemory;
        info_.progress = &progress_.base;
        jpeg_mem_src(&info_, data_, static_cast<unsigned long>(size_));
        jpeg_read_header(&info_, TRUE);
        header.width = int32_t(info_.image_width);
        header.height = int32_t(info_.image_height);
        header.hasAlpha = false;
        return true;
    }

    bool Decode(int32_t minWidth, int32_t minHeight, PictureSink& sink)
    {
        PictureHeader header;
        if (!ReadHeader(header))
            return false;
        if (!SizeAllowed(info_.image_width, info_.image_height)) {
            snprintf(errors_.message, sizeof errors_.message, "picture too large");
            return false;
        }
        if (setjmp(errors_.jump))
            return false;
        const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
        info_.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        ChooseScale(minWidth, minHeight);
        jpeg_calc_output_dimensions(&info_);
        if (!sink.Start(int32_t(info_.output_width), int32_t(info_.output_height), 3)) {
            snprintf(errors_.message, sizeof errors_.message, "picture refused");
            return false;
        }
        progress_.sink = &sink;
        jpeg_start_decompress(&info_);
        const size_t stride = size_t(info_.output_width) * info_.output_components;
        const int batch = info_.rec_outbuf_height > 0 ? info_.rec_outbuf_height : 1;
        rows_.resize(stride * batch);
        rgb_.resize(size_t(info_.output_width) * 3);
        JSAMPROW pointers[16];
        for (int i = 0; i < batch && i < 16; ++i)
            pointers[i] = rows_.data() + stride * i;
        while (info_.output_scanline < info_.output_height) {
            if (!sink.KeepGoing()) {
                snprintf(errors_.message, sizeof errors_.message, "stopped");
                return false;
            }
            const JDIMENSION got = jpeg_read_scanlines(&info_, pointers, JDIMENSION(batch < 16 ? batch : 16));
            for (JDIMENSION i = 0; i < got; ++i)
                sink.PutRow(cmyk ? FromCmyk(pointers[i]) : pointers[i]);
        }
        jpeg_finish_decompress(&info_);
        return true;
    }

private:
    // The smallest n/8 that keeps both sides at least the minimum.
    void ChooseScale(int32_t minWidth, int32_t minHeight)
    {
        info_.scale_denom = 8;
        info_.scale_num = 8;
        if (minWidth <= 0 && minHeight <= 0)
            return;
        for (unsigned n = 1; n < 8; ++n) {
            const uint64_t w = (uint64_t(info_.image_width) * n + 7) / 8;
            const uint64_t h = (uint64_t(info_.image_height) * n + 7) / 8;
            if (w >= uint64_t(minWidth) && h >= uint64_t(minHeight)) {
                info_.scale_num = n;
                return;
            }
        }
    }

    // Adobe writes CMYK inverted; the product with K gives the colour.
    const uint8_t* FromCmyk(const uint8_t* cmyk)
    {
        for (JDIMENSION x = 0; x < info_.output_width; ++x, cmyk += 4) {
            const unsigned k = cmyk[3];
            rgb_[x * 3 + 0] = uint8_t((cmyk[0] * k + 127) / 255);
            rgb_[x * 3 + 1] = uint8_t((cmyk[1] * k + 127) / 255);
            rgb_[x * 3 + 2] = uint8_t((cmyk[2] * k + 127) / 255);
        }
        return rgb_.data();
    }

    const uint8_t* data_;
    size_t size_;
    jpeg_decompress_struct info_ {};
    ErrorManager errors_ {};
    ProgressManager progress_ {};
    bool created_ = false;
    std::vector<uint8_t> rows_;
    std::vector<uint8_t> rgb_;
};

void SetError(std::string* error, const std::string& message)
{
    if (error)
        *error = "JpegCodec: " + message;
}

} // namespace

bool ReadJpegHeader(const uint8_t* data, size_t size, PictureHeader& header, std::string* error)
{
    JpegReader reader(data, size);
    if (reader.ReadHeader(header))
        return true;
    SetError(error, reader.Message());
    return false;
}

bool DecodeJpeg(
    const uint8_t* data, size_t size, int32_t minWidth, int32_t minHeight, PictureSink& sink, std::string* error)
{
    JpegReader reader(data, size);
    if (reader.Decode(minWidth, minHeight, sink))
        return true;
    SetError(error, reader.Message());
    return false;
}

} // namespace kiv
