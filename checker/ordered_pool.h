#pragma once
// Work done on several threads and handed back in the order it was given: the report of game
// 1 always comes before game 2's, whichever finished first. At most `inFlight` pieces are
// waiting or running, so memory holds about that many games whatever the input's size.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vx {

template <class Result>
class OrderedPool {
public:
    // Work gets the number of the thread running it (0 .. threads-1), for its scratch space.
    using Work = std::function<Result(int thread)>;
    using Deliver = std::function<void(Result&)>;

    // One thread runs the work on the caller's thread, as it is given.
    OrderedPool(int threads, size_t inFlight, Deliver deliver)
        : inFlight_(inFlight < 1 ? 1 : inFlight), deliver_(std::move(deliver)) {
        if (threads <= 1) return;
        // Where no more threads can be made (a tight memory limit), the work runs on those
        // there are, or on the caller's thread when there is none.
        try {
            for (int t = 0; t < threads; ++t) workers_.emplace_back([this, t] { RunWorker(t); });
        } catch (const std::system_error&) {
        }
    }
    ~OrderedPool() { Finish(); }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // Queues the work; delivers what is ready in order, waiting while too much is in flight.
    void Submit(Work work) {
        if (workers_.empty()) {
            Result r = work(0);
            deliver_(r);
            return;
        }
        std::unique_lock lock(mutex_);
        slots_.push_back(Slot{std::move(work), std::nullopt});
        ++queued_;
        workReady_.notify_one();
        DeliverReady(lock, inFlight_);
    }

    // Delivers everything still in flight and stops the threads.
    void Finish() {
        if (workers_.empty()) return;
        {
            std::unique_lock lock(mutex_);
            DeliverReady(lock, 1);
            stopping_ = true;
        }
        workReady_.notify_all();
        for (auto& w : workers_) w.join();
        workers_.clear();
    }

private:
    struct Slot {
        Work work;
        std::optional<Result> result;
    };

    // Hands over finished results from the front; while `limit` or more are in flight, waits
    // for the front one. The deliverer runs without the lock, so workers go on meanwhile.
    void DeliverReady(std::unique_lock<std::mutex>& lock, size_t limit) {
        for (;;) {
            while (!slots_.empty() && slots_.front().result) {
                Result r = std::move(*slots_.front().result);
                slots_.pop_front();
                ++front_;
                lock.unlock();
                deliver_(r);
                lock.lock();
            }
            if (slots_.size() < limit) return;
            resultReady_.wait(lock);
        }
    }

    void RunWorker(int thread) {
        std::unique_lock lock(mutex_);
        for (;;) {
            workReady_.wait(lock, [this] { return queued_ > 0 || stopping_; });
            if (queued_ == 0) return;
            // The first slot not taken yet; slots before it are running or done.
            size_t index = slots_.size() - queued_;
            --queued_;
            const size_t ticket = front_ + index;
            Work work = std::move(slots_[index].work);
            lock.unlock();
            Result r = work(thread);
            lock.lock();
            slots_[ticket - front_].result = std::move(r);
            if (ticket == front_) resultReady_.notify_one();
        }
    }

    const size_t inFlight_;
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable workReady_, resultReady_;
    std::deque<Slot> slots_;  // in the order given; the front is the next to deliver
    size_t front_ = 0;        // how many were delivered: the front slot's ticket
    size_t queued_ = 0;       // slots at the back not taken by a worker yet
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace vx
