/*
 * Chooses the display back end and answers what size and rotation the display has before one is
 * open. The command line's options, an installed opener, the desktop's environment variables and
 * the frame buffer are consulted in a fixed order. The options are shared and can be changed here:
 * asking for the size on a desktop may switch on full screen and replace the size, which a window
 * opened afterwards then uses.
 */
#include "platform/display/Display.h"

#include "base/Log.h"
#include "platform/display/FullScreenFit.h"
#include "platform/display/linux/FrameBufferDisplay.h"
#include "platform/display/linux/SdlDisplay.h"
#include "platform/display/linux/SdlVideo.h"

#include <atomic>
#include <cstdlib>
#include <fstream>

namespace kiv {
namespace {

// A local static is built on first use, so the opener can be set or read at any point of start-up.
// The reference lets SetDisplayOpener assign through it.
DisplayOpener& Opener()
{
    static DisplayOpener opener;
    return opener;
}

std::string failures;

bool HasDesktop()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Full screen (asked for, or on a phone's output) takes the size class that
// fits the output best, unless --display named one. Looked at once: the
// output of a running session does not change its shape under us.
void FitDesktopOutput(DisplayOptions& options)
{
    static bool looked = false;
    static int outputWidth = 0, outputHeight = 0;
    static float diagonal = 0;
    if (!looked) {
        looked = true;
        std::string failure;
        if (StartSdlVideo(failure)) {
            // A failed query may have left partial values; zero marks the size as unknown, and
            // later calls then return early without looking again.
            if (!SdlOutputSize(outputWidth, outputHeight, diagonal))
                outputWidth = outputHeight = 0;
            StopSdlVideo();
        }
        if (outputWidth > 0)
            LogDebug("output %dx%d, %.1f inches", outputWidth, outputHeight, double(diagonal));
    }
    if (outputWidth <= 0)
        return;
    if (!options.fullScreen && IsPhoneOutput(outputWidth, outputHeight, diagonal))
        options.fullScreen = true;
    // Runs after the phone check, since that may just have turned full screen on.
    if (options.fullScreen && !options.sizeGiven) {
        OutputSize size = BestSizeClass(outputWidth, outputHeight);
        options.width = size.width;
        options.height = size.height;
    }
}

} // namespace

DisplayOptions& GetDisplayOptions()
{
    static DisplayOptions options;
    return options;
}

std::unique_ptr<Display> OpenDisplay(DisplayBackEnd backEnd, uint32_t window)
{
    // Tested before headless, so an installed opener still supplies a display in a headless run.
    if (Opener())
        return Opener()(backEnd, window);
    const DisplayOptions& options = GetDisplayOptions();
    if (options.headless)
        return nullptr;
    switch (backEnd) {
    case FrameBufferBackEnd:
        return OpenFrameBufferDisplay(options.frameBufferPath, window);
    case WindowBackEnd:
        return OpenSdlDisplay(options, window);
    }
    return nullptr;
}

void SetDisplayOpener(DisplayOpener opener)
{
    Opener() = std::move(opener);
}

std::string LastDisplayFailure()
{
    return failures;
}
void ClearDisplayFailures()
{
    failures.clear();
}

void NoteDisplayFailure(const std::string& reason)
{
    LogDebug("%s", reason.c_str());
    if (!failures.empty())
        failures += "; ";
    failures += reason;
}

void CurrentDisplaySize(int32_t& width, int32_t& height)
{
    DisplayOptions& options = GetDisplayOptions();
    // Fitting comes before the size is copied out, so the caller gets the fitted size. Headless
    // runs and installed openers never start SDL for this.
    if (!options.headless && !Opener() && HasDesktop())
        FitDesktopOutput(options);
    width = options.width;
    height = options.height;
    // Without a desktop or a given size the frame buffer is asked; width and height already hold
    // the options' size at that point.
    if (options.sizeGiven || options.headless || HasDesktop() || Opener())
        return;
    FrameBufferSize(options.frameBufferPath, width, height);
}

namespace {
// Holds -1 until a rotation is reported. It is atomic because reports may come from another thread
// than the reader.
std::atomic<int32_t> sensorRotation { -1 };
} // namespace

void ReportDisplayRotation(int32_t rotation)
{
    sensorRotation.store(rotation);
}

int32_t CurrentDisplayRotation()
{
    // A reported 0 counts as an answer; a negative value falls through to the options and the
    // console.
    if (int32_t reported = sensorRotation.load(); reported >= 0)
        return reported;
    const DisplayOptions& options = GetDisplayOptions();
    if (options.rotationGiven || options.headless || Opener())
        return options.rotation;
    // The frame buffer console's rotation counts quarter turns clockwise,
    // 0 to 3; the phone's codes are 0, 1, 2 and 4.
    std::ifstream in("/sys/class/graphics/fbcon/rotate");
    int quarters = 0;
    // Under a desktop the console's setting is ignored. A console value of 3 becomes code 4; an
    // unreadable or out-of-range one leaves the options' rotation.
    if (!HasDesktop() && in >> quarters) {
        static const int32_t codes[] = { 0, 1, 2, 4 };
        if (quarters >= 0 && quarters <= 3)
            return codes[quarters];
    }
    return options.rotation;
}

} // namespace kiv
