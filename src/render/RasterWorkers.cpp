/*
 * Runs one job on all worker threads: start stores the job under the mutex and bumps the
 * generation to wake them, each worker calls it with its own index and decrements the running
 * count, and the last to finish wakes wait. The destructor sets stopping under the mutex before
 * joining.
 */
#include "render/RasterWorkers.h"

namespace tessary {

RasterWorkers::RasterWorkers(int count) {
    threads_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) threads_.emplace_back([this, i] { work(i); });
}

RasterWorkers::~RasterWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void RasterWorkers::start(Job job, void* context) {
    {
        std::lock_guard lock(mutex_);
        job_ = job;
        context_ = context;
        // Set before any worker wakes, so wait cannot see zero before the job has run.
        running_ = count();
        ++generation_;
    }
    start_.notify_all();
}

void RasterWorkers::wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
}

void RasterWorkers::work(int index) {
    std::uint64_t seen = 0;
    for (;;) {
        Job job = nullptr;
        void* context = nullptr;
        {
            std::unique_lock lock(mutex_);
            // Comparing generations means a spurious wake-up, or a job this worker already ran,
            // does not run it again.
            start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            job = job_;
            context = context_;
        }
        job(context, index);
        bool last = false;
        {
            std::lock_guard lock(mutex_);
            last = --running_ == 0;
        }
        if (last) done_.notify_one();
    }
}

}  // namespace tessary
