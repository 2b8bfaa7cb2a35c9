/*
 * Helps the system back large memory ranges before they are used. AdviseHugePages asks for huge
 * pages over the 2 MiB-aligned middle of one range. TPrefault makes the whole pages of up to four
 * ranges resident on a background thread before they are written. It does so only when those pages
 * reach 8 MiB together and the system can populate pages ahead.
 */
#include "util/Prefault.h"

#include <cstdint>
#include <system_error>

#include "util/platform/Os.h"

namespace velmora {

void AdviseHugePages(const void* data, size_t bytes) {
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    // Below two huge pages an unaligned range may hold no whole one; from 4 MiB on it always holds
    // at least one.
    if (bytes < 2 * kHuge) return;
    const auto a = reinterpret_cast<uintptr_t>(data);
    // Both ends round inward: data at 1 MiB with 5 MiB bytes gives begin 2 MiB and end 6 MiB, so 4
    // MiB are advised.
    const uintptr_t begin = (a + kHuge - 1) / kHuge * kHuge, end = (a + bytes) / kHuge * kHuge;
    if (end > begin) AdviseHugePageRange(reinterpret_cast<void*>(begin), end - begin);
}

TPrefault::TPrefault(std::initializer_list<TPrefaultRange> ranges) {
    const uintptr_t page = PrefaultPageSize();
    // 0 means the system cannot populate pages ahead of their writes, so no thread starts.
    if (page == 0) return;
    struct TPages {
        uintptr_t begin = 0, end = 0;
    };
    constexpr size_t kMaxRanges = 4;
    TPages pages[kMaxRanges];
    size_t n = 0;
    uintptr_t total = 0;
    for (const TPrefaultRange& r : ranges) {
        // Ranges past the fourth are ignored, as pages holds only four.
        if (n == kMaxRanges) break;
        // Only whole pages inside the range: those at its ends may hold other data.
        const auto a = reinterpret_cast<uintptr_t>(r.data);
        TPages p{(a + page - 1) / page * page, (a + r.bytes) / page * page};
        if (p.end <= p.begin) continue;
        total += p.end - p.begin;
        pages[n++] = p;
    }
    constexpr uintptr_t kLeast = uintptr_t{8} << 20;
    if (total < kLeast) return;
    // If no thread can be started, the system_error is swallowed and the pages fault in as they
    // are written.
    try {
        // The thread captures pages by value, since the local array ends with the constructor.
        thread_ = std::thread([pages, n, page] {
            constexpr uintptr_t kSteps = 64;
            for (uintptr_t k = 0; k < kSteps; ++k) {
                for (size_t i = 0; i < n; ++i) {
                    const TPages& p = pages[i];
                    const uintptr_t count = (p.end - p.begin) / page;
                    // The work runs in 64 slices, each taking the next 1/64 of every range in
                    // turn, so all ranges fill from their fronts at the same pace; with 100 pages,
                    // slice 0 covers pages 0 to 1 and slice 63 pages 98 to 100.
                    const uintptr_t from = p.begin + count * k / kSteps * page;
                    const uintptr_t to = p.begin + count * (k + 1) / kSteps * page;
                    // A refusal (memory given back meanwhile, none left) leaves the work to the
                    // writes themselves.
                    if (to > from && !PopulateForWriting(reinterpret_cast<void*>(from), to - from))
                        return;
                }
            }
        });
    } catch (const std::system_error&) {
    }
}

}  // namespace velmora
