#pragma once

#include "base/Text.h"
#include "platform/window/MessageLoop.h"
#include "render/Image.h"
#include "render/LoadImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Pictures decoded on a thread of their own, so that a cover which takes a
// second to decode never stops the screen. A request names a file (read on
// the worker) or carries a file image already read (the embedded-picture
// files, which the next tag read replaces), and the boxes it is wanted in;
// the picture is decoded once for all of them. The result comes back to the
// main thread: the worker posts DecodedPicturesMessage to PicturesWindowId,
// whose procedure (wired at start-up) hands each result to the function
// given with its request.
//
// Threads: everything here is for the main thread; only the worker decodes.
namespace kiv {

constexpr uint32_t DecodedPicturesMessage = 0x0401; // WM_USER + 1, to PicturesWindowId

struct PictureRequest {
    WideString path; // the file, and the name the log gives
    bool bytesRead = false; // bytes holds the file image; path is not read
    std::vector<uint8_t> bytes;
    size_t boxCount = 1;
    int32_t boxes[kMaxPictureBoxes][2] = {}; // width, height
    // Requests of one nonzero lane replace each other while they wait: only
    // the latest picture for a place on the screen is worth decoding. The
    // arrival function of a replaced request is never run.
    uint32_t lane = 0;
    // A read that failed before the request was made: the result fails
    // with it.
    std::string readError;
};

struct DecodedPicture {
    bool decoded = false;
    Image images[kMaxPictureBoxes]; // in the order of the request's boxes
    bool refused = false; // art far beyond any screen's need, not decoded
    std::string error; // why it failed
};

using PictureArrived = std::function<void(DecodedPicture& picture)>;

// Hands a request to the worker; returns its ticket (never 0).
uint64_t StartPictureDecode(PictureRequest request, PictureArrived arrived);

// Runs the arrival function of every result that has come back, oldest
// first. The window procedure calls it; so may anyone who wants them now.
void DeliverDecodedPictures();

// Waits for one request's result for at most maxMs of the main thread's
// time (as the message loop allows) and delivers it if it came; with other
// pictures still ahead of it, does not wait on a real clock. True when it
// has been delivered, now or before.
bool AwaitPictureDecode(uint64_t ticket, uint32_t maxMs);

// Waits for every request and delivers every result: for tests, and for
// callers that must have the pictures whatever they cost.
void FinishPictureDecodes();

// Drops every waiting request and undelivered result, after the one being
// decoded is done (a new run, the end of the program).
void ResetPictureDecodes();

// The procedure of PicturesWindowId.
LResult PicturesWindowProc(uint32_t window, uint32_t message, WParam wParam, LParam lParam);

} // namespace kiv
