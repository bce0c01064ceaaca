#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tessary {

// A fixed set of threads that run one job together: run(job, context) calls job(context, i)
// on thread i for every i below count() and returns when all have finished; start hands the
// job out and returns at once, and wait returns when it has finished. The threads live as
// long as the object and sleep between jobs.
class RasterWorkers {
public:
    using Job = void (*)(void* context, int index);

    explicit RasterWorkers(int count);
    ~RasterWorkers();
    RasterWorkers(const RasterWorkers&) = delete;
    RasterWorkers& operator=(const RasterWorkers&) = delete;

    int count() const { return static_cast<int>(threads_.size()); }
    void run(Job job, void* context) {
        start(job, context);
        wait();
    }
    void start(Job job, void* context);
    void wait();

private:
    void work(int index);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    Job job_ = nullptr;
    void* context_ = nullptr;
    std::uint64_t generation_ = 0;  // counts the jobs handed out
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace tessary
