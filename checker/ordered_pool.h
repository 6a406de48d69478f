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

    // One thread runs the work on the caller's thread, as it is given. More are started only
    // as work waits with no thread free, so a small input never pays for every core.
    OrderedPool(int threads, size_t inFlight, Deliver deliver)
        : inFlight_(inFlight < 1 ? 1 : inFlight), deliver_(std::move(deliver)),
          maxWorkers_(threads <= 1 ? 0 : static_cast<size_t>(threads)) {}
    ~OrderedPool() { Finish(); }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // Queues the work; delivers what is ready in order, waiting while too much is in flight.
    void Submit(Work work) {
        std::unique_lock lock(mutex_);
        if (queued_ >= idle_) StartWorker();
        if (workers_.empty()) {
            lock.unlock();
            Result r = work(0);
            deliver_(r);
            return;
        }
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

    // Where no more threads can be made (a tight memory limit), the work runs on those there
    // are, or on the caller's thread when there is none.
    void StartWorker() {
        if (workers_.size() >= maxWorkers_ || cannotStart_) return;
        const int t = static_cast<int>(workers_.size());
        try {
            workers_.emplace_back([this, t] { RunWorker(t); });
        } catch (const std::system_error&) {
            cannotStart_ = true;
        }
    }

    void RunWorker(int thread) {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            workReady_.wait(lock, [this] { return queued_ > 0 || stopping_; });
            --idle_;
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
    const size_t maxWorkers_;
    size_t idle_ = 0;          // workers waiting for work
    bool cannotStart_ = false;  // the system refused a thread: go on with those there are
    std::vector<std::thread> workers_;
};

}  // namespace vx
