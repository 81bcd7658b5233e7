/*
 * Reads PNG images from memory with libpng's row interface and writes them with its simplified
 * one. A PngReader serves one picture: ReadHeader checks the signature and parses up to the pixel
 * data, and Decode continues from there, sets the conversions to 8-bit RGB or RGBA and feeds the
 * sink. libpng errors go through OnError, which stores the text in the shared ReadContext and
 * jumps back to the latest setjmp; the public functions turn that into false and a message.
 */
#include "platform/picture/PictureCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace kiv {

namespace {

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

struct ReadContext {
    MemoryInput input;
    std::string message;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* context = static_cast<ReadContext*>(png_get_io_ptr(png));
    MemoryInput& in = context->input;
    // offset never passes size, so the subtraction cannot wrap, whereas offset + length could.
    // png_error does not return, so the copy below runs only when enough bytes are left.
    if (length > in.size - in.offset)
        png_error(png, "file ends early");
    std::memcpy(out, in.data + in.offset, length);
    in.offset += length;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    auto* context = static_cast<ReadContext*>(png_get_error_ptr(png));
    if (context)
        context->message = message ? message : "error";
    // Lands at the setjmp of whichever method is running, ReadHeader or Decode.
    png_longjmp(png, 1);
}

// Passed to libpng so that its default handler does not print warnings to stderr.
void OnWarning(png_structp, png_const_charp) { }

bool SizeAllowed(png_uint_32 width, png_uint_32 height)
{
    // The product is taken in 64 bits. 16384 x 4096 is exactly 67108864 pixels and passes; 16384 x
    // 4097 has allowed sides but fails on the total.
    return width > 0 && height > 0 && width <= png_uint_32(kMaxPictureSide) && height <= png_uint_32(kMaxPictureSide)
        && int64_t(width) * height <= kMaxPicturePixels;
}

// Owns the libpng structures, so that every way out of a decode (a longjmp
// included) frees them; whatever must survive a longjmp lives here and not
// in the frame that called setjmp.
class PngReader {
public:
    PngReader(const uint8_t* data, size_t size)
    {
        context_.input = { data, size, 0 };
        // libpng keeps the address of context_, so the reader must stay where it was built. Either
        // create call may return null, which ok() reports.
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context_, OnError, OnWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngReader()
    {
        if (png_)
            png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }
    // A copy would destroy the same libpng structures a second time.
    PngReader(const PngReader&) = delete;

    bool ok() const { return png_ && info_; }
    std::string& message() { return context_.message; }

    bool ReadHeader(PictureHeader& header)
    {
        // Looks at the signature without moving offset, so png_read_info still reads the file from
        // its first byte.
        if (context_.input.size < 8 || png_sig_cmp(context_.input.data, 0, 8) != 0) {
            context_.message = "not a PNG file";
            return false;
        }
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_set_read_fn(png_, &context_, ReadFromMemory);
        // Our own limits are tighter than the library's; it refuses larger
        // headers before anything is allocated for them.
        png_set_user_limits(png_, kMaxPictureSide, kMaxPictureSide);
        // Caps the memory for a single chunk at 8 MiB.
        png_set_chunk_malloc_max(png_, 8 << 20);
        png_read_info(png_, info_);
        header.width = int32_t(png_get_image_width(png_, info_));
        header.height = int32_t(png_get_image_height(png_, info_));
        const int type = png_get_color_type(png_, info_);
        // A palette or a transparent colour carries its transparency in a tRNS chunk, not in the
        // colour type. That chunk precedes the pixel data, so it has been read by now.
        header.hasAlpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png_, info_, PNG_INFO_tRNS);
        return true;
    }

    bool Decode(PictureSink& sink)
    {
        PictureHeader header;
        if (!ReadHeader(header))
            return false;
        if (!SizeAllowed(header.width, header.height)) {
            context_.message = "picture too large";
            return false;
        }
        // Set anew because the jump target made in ReadHeader died when that method returned.
        if (setjmp(png_jmpbuf(png_)))
            return false;
        // Expanding turns palette entries into RGB, grey below 8 bits into 8 bits, and tRNS into
        // an alpha channel. With the next two lines, a 4-bit palette picture with tRNS gives 4
        // channels and a 16-bit grey one without it gives 3.
        png_set_expand(png_);
        png_set_scale_16(png_);
        png_set_gray_to_rgb(png_);
        const int passes = png_set_interlace_handling(png_);
        // Has to follow the conversions: it updates info_ so that the channel count below
        // describes the converted rows.
        png_read_update_info(png_, info_);
        const int channels = png_get_channels(png_, info_);
        if (channels != 3 && channels != 4) {
            context_.message = "unexpected channel count";
            return false;
        }
        const size_t stride = size_t(header.width) * channels;
        if (!sink.Start(header.width, header.height, channels)) {
            context_.message = "picture refused";
            return false;
        }
        if (passes == 1) {
            // One buffer serves all rows, so a sink must use or copy a row before PutRow returns.
            rows_.resize(stride);
            for (int y = 0; y < header.height; ++y) {
                if (!sink.KeepGoing()) {
                    context_.message = "stopped";
                    return false;
                }
                png_read_row(png_, rows_.data(), nullptr);
                sink.PutRow(rows_.data());
            }
        } else {
            // Interlaced pictures only come together at the last pass.
            rows_.resize(stride * header.height);
            // libpng takes an array of row pointers and revisits the rows on each pass, so the
            // sink gets nothing until png_read_image is done.
            pointers_.resize(header.height);
            for (int y = 0; y < header.height; ++y)
                pointers_[y] = rows_.data() + stride * y;
            png_read_image(png_, pointers_.data());
            for (int y = 0; y < header.height; ++y)
                sink.PutRow(pointers_[y]);
        }
        return true;
    }

private:
    ReadContext context_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::vector<uint8_t> rows_;
    std::vector<png_bytep> pointers_;
};

void SetError(std::string* error, const std::string& message)
{
    if (error)
        *error = "PngCodec: " + message;
}

} // namespace

bool ReadPngHeader(const uint8_t* data, size_t size, PictureHeader& header, std::string* error)
{
    PngReader reader(data, size);
    if (reader.ok() && reader.ReadHeader(header))
        return true;
    // ok() tells a failed libpng setup, which leaves no message, from an error met while reading.
    SetError(error, reader.ok() ? reader.message() : "out of memory");
    return false;
}

bool DecodePng(const uint8_t* data, size_t size, PictureSink& sink, std::string* error)
{
    PngReader reader(data, size);
    if (reader.ok() && reader.Decode(sink))
        return true;
    SetError(error, reader.ok() ? reader.message() : "out of memory");
    return false;
}

bool EncodePng(const std::string& utf8Path, int32_t width, int32_t height, int32_t channels, const uint8_t* pixels,
    size_t stride, std::string* error)
{
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) {
        SetError(error, "nothing to write");
        return false;
    }
    // The simplified interface reports errors by its return value, so no setjmp is needed here. It
    // wants the structure zeroed and the version filled in.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The stride counts components, which equals bytes for these 8-bit formats.
    if (!png_image_write_to_file(&image, utf8Path.c_str(), 0, pixels, png_int_32(stride), nullptr)) {
        SetError(error, std::string(image.message) + " (" + utf8Path + ")");
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace kiv
