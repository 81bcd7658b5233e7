#include "render/DecodeWorker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kiv {
namespace {

struct Job {
    uint64_t ticket = 0;
    PictureRequest request;
    PictureArrived arrived;
    MessageLoop* loop = nullptr; // the loop told of the work, and told when it is over
};

struct Result {
    uint64_t ticket = 0;
    PictureArrived arrived;
    DecodedPicture picture;
};

// The worker and its queues. One thread: decoding is memory-bound and the
// screen wants the newest picture first, not several at half speed.
class DecodeWorker {
public:
    ~DecodeWorker() { Stop(); }

    uint64_t Start(PictureRequest request, PictureArrived arrived)
    {
        MessageLoop& loop = GetMessageLoop();
        std::vector<Job> replaced;
        uint64_t ticket = 0;
        {
            std::lock_guard lock(mutex_);
            ticket = ++lastTicket_;
            if (request.lane != 0) {
                // The picture being decoded for this lane is past too: it
                // stops at its next row rather than hold the new one up.
                if (busy_ && currentLane_ == request.lane)
                    stopCurrent_ = true;
                for (auto it = waiting_.begin(); it != waiting_.end();) {
                    if (it->request.lane == request.lane) {
                        replaced.push_back(std::move(*it));
                        it = waiting_.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            loop.BeginOutsideWork();
            waiting_.push_back({ ticket, std::move(request), std::move(arrived), &loop });
            if (!thread_.joinable()) {
                stopping_ = false;
                thread_ = std::thread([this] { Run(); });
            }
        }
        for (Job& job : replaced)
            job.loop->EndOutsideWork();
        wake_.notify_all();
        return ticket;
    }

    void Deliver(uint64_t only)
    {
        // Taken out first: an arrival function may start another decode.
        std::vector<Result> ready;
        {
            std::lock_guard lock(mutex_);
            for (auto it = done_.begin(); it != done_.end();) {
                if (only == 0 || it->ticket == only) {
                    ready.push_back(std::move(*it));
                    it = done_.erase(it);
                } else {
                    ++it;
                }
            }
            if (only == 0)
                posted_ = false;
        }
        for (Result& result : ready)
            result.arrived(result.picture);
    }

    bool Await(uint64_t ticket, uint32_t maxMs)
    {
        const uint32_t ms = GetMessageLoop().OutsideWorkWaitMs(maxMs);
        {
            std::unique_lock lock(mutex_);
            // Other pictures still ahead of this one would use up the wait
            // (stepping through an album of huge covers): on a real clock it
            // then arrives when it is ready, without holding the screen.
            if (ms <= maxMs && Behind(ticket))
                return false;
            finished_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !Pending(ticket); });
            if (Pending(ticket))
                return false;
        }
        Deliver(ticket);
        return true;
    }

    void Finish()
    {
        {
            std::unique_lock lock(mutex_);
            finished_.wait(lock, [&] { return waiting_.empty() && !busy_; });
        }
        Deliver(0);
    }

    void Reset()
    {
        std::vector<Job> dropped;
        {
            std::unique_lock lock(mutex_);
            for (Job& job : waiting_)
                dropped.push_back(std::move(job));
            waiting_.clear();
            stopCurrent_ = true;
            finished_.wait(lock, [&] { return !busy_; });
            done_.clear();
            posted_ = false;
        }
        for (Job& job : dropped)
            job.loop->EndOutsideWork();
    }

private:
    // Under mutex_: another request is being decoded or waits before it.
    bool Behind(uint64_t ticket) const
    {
        if (busy_ && current_ != ticket)
            return true;
        return !waiting_.empty() && waiting_.front().ticket != ticket;
    }

    // Under mutex_: the ticket is still waiting or being decoded.
    bool Pending(uint64_t ticket) const
    {
        if (busy_ && current_ == ticket)
            return true;
        for (const Job& job : waiting_)
            if (job.ticket == ticket)
                return true;
        return false;
    }

    void Stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (stopping_)
                return;
            Job job = std::move(waiting_.front());
            waiting_.pop_front();
            busy_ = true;
            current_ = job.ticket;
            currentLane_ = job.request.lane;
            stopCurrent_ = false;
            lock.unlock();

            Result result { job.ticket, std::move(job.arrived), {} };
            Decode(job.request, result.picture, stopCurrent_);

            lock.lock();
            // Stopped: replaced by a later picture, or reset; it never arrives.
            const bool wanted = !stopCurrent_;
            if (wanted)
                done_.push_back(std::move(result));
            const bool post = wanted && !posted_;
            posted_ = posted_ || post;
            lock.unlock();
            // Posted before the work counts as over: a simulated loop that
            // waits for the work finds the message there when it wakes. Not
            // idle before both: a reset waits for this, so that the loop can
            // go once it returns.
            if (post)
                job.loop->Post(PicturesWindowId, DecodedPicturesMessage, 0, 0);
            job.loop->EndOutsideWork();
            lock.lock();
            busy_ = false;
            current_ = 0;
            finished_.notify_all();
        }
    }

    static void Decode(PictureRequest& request, DecodedPicture& picture, const std::atomic<bool>& stop)
    {
        if (!request.readError.empty()) {
            picture.error = request.readError;
            return;
        }
        if (!request.bytesRead && !ReadPictureFile(request.path, request.bytes, picture.error))
            return;
        PictureBox boxes[kMaxPictureBoxes];
        const size_t count = request.boxCount < kMaxPictureBoxes ? request.boxCount : kMaxPictureBoxes;
        for (size_t i = 0; i < count; ++i)
            boxes[i] = { &picture.images[i], request.boxes[i][0], request.boxes[i][1] };
        picture.decoded = DecodePictureBoxes(
            request.bytes.data(), request.bytes.size(), boxes, count, picture.error, picture.refused, &stop);
    }

    std::mutex mutex_;
    std::condition_variable wake_; // the worker: a request, or stop
    std::condition_variable finished_; // the main thread: a request is done
    std::deque<Job> waiting_;
    std::deque<Result> done_;
    std::thread thread_;
    uint64_t lastTicket_ = 0;
    uint64_t current_ = 0;
    uint32_t currentLane_ = 0;
    std::atomic<bool> stopCurrent_ { false }; // written under mutex_; the decode reads it as it runs
    bool busy_ = false;
    bool posted_ = false; // a DecodedPicturesMessage is on its way
    bool stopping_ = false;
};

DecodeWorker& Worker()
{
    // The default loop first, so that it outlives the worker that posts
    // into it.
    GetMessageLoop();
    static DecodeWorker worker;
    return worker;
}

} // namespace

uint64_t StartPictureDecode(PictureRequest request, PictureArrived arrived)
{
    return Worker().Start(std::move(request), std::move(arrived));
}

void DeliverDecodedPictures()
{
    Worker().Deliver(0);
}

bool AwaitPictureDecode(uint64_t ticket, uint32_t maxMs)
{
    return Worker().Await(ticket, maxMs);
}

void FinishPictureDecodes()
{
    Worker().Finish();
}

void ResetPictureDecodes()
{
    Worker().Reset();
}

LResult PicturesWindowProc(uint32_t window, uint32_t message, WParam wParam, LParam lParam)
{
    if (message != DecodedPicturesMessage)
        return DefWindowProc(window, message, wParam, lParam);
    DeliverDecodedPictures();
    return 0;
}

} // namespace kiv
