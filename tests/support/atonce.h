#pragma once

#include <atomic>
#include <thread>
#include <vector>

// Runs `ask` on `threads` threads released at the same moment and returns
// what each one got, in thread order.
template <typename Ask>
auto askAtOnce(int threads, Ask ask) -> std::vector<decltype(ask())>
{
    std::atomic<int> ready{0};
    std::vector<decltype(ask())> seen(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < threads)
                std::this_thread::yield();
            seen[t] = ask();
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    return seen;
}
