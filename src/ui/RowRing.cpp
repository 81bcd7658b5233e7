#include "ui/RowRing.h"

#include <algorithm>
#include <cstdlib>

namespace kiv {

RowRing rowRing;

namespace {

// Image owns raw planes and frees nothing itself; the ring's vector would
// drop them unfreed at exit. Defined after rowRing, so it goes first.
struct ReleaseRingAtExit {
    ~ReleaseRingAtExit()
    {
        for (Image& image : rowRing.imgRowText)
            DestroyImage(image);
    }
} releaseRingAtExit;

} // namespace

void ResetRowRing(RowRing& ring, int rows, int pageRows)
{
    pageRows = std::max(pageRows, 0);
    size_t capacity = size_t(std::max(16, pageRows));
    if (ring.imgRowText.size() < capacity)
        ring.imgRowText.resize(capacity);
    ring.ringSize = std::clamp(rows, 0, pageRows);
    ring.ringHead = -1;
    ring.ringFirstRow = 0;
    ring.ringCursor = 0;
}

void MoveRowRing(RowRing& ring, int top, int rowHeight, int rows, const RenderRowFn& render)
{
    int q = ring.ringSize;
    if (q <= 0 || rowHeight <= 0)
        return;
    rows = std::max(rows, q);
    int i = top / rowHeight;

    if (ring.ringHead < 0) {
        for (int k = 0; k < q; ++k)
            render(k, k);
        ring.ringHead = 0;
        ring.ringFirstRow = 0;
        ring.ringCursor = 0;
        return;
    }

    int d = std::abs(i - ring.ringFirstRow);
    if (d < q && ring.ringFirstRow < i) {
        while (ring.ringFirstRow < i && ring.ringFirstRow + q < rows) {
            render(ring.ringHead, ring.ringFirstRow + q);
            ring.ringHead = (ring.ringHead + 1) % q;
            ++ring.ringFirstRow;
            ++ring.ringCursor;
        }
    } else if (d < q && i < ring.ringFirstRow) {
        while (ring.ringFirstRow > i && ring.ringCursor > 0) {
            --ring.ringCursor;
            ring.ringHead = (ring.ringHead + q - 1) % q;
            --ring.ringFirstRow;
            render(ring.ringHead, ring.ringFirstRow);
        }
    } else if (d >= q) {
        // The window never starts past the last full window, so all q slots
        // always hold rows of the list.
        ring.ringCursor = std::clamp(i, 0, rows - q);
        ring.ringFirstRow = ring.ringCursor;
        for (int k = 0; k < q; ++k)
            render(k, ring.ringFirstRow + k);
        ring.ringHead = 0;
    }
}

} // namespace kiv
