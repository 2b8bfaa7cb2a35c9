/*
 * Checks that reserving a little room keeps a vector's elements and gives at least the capacity
 * asked, and that advising a null, empty range simply returns.
 */
#include "util/Prefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(HugePages, SmallOrEmptyRoomIsReservedAsAsked) {
    std::vector<int> v{1, 2, 3};
    ReserveHugePages(v, 10);
    EXPECT_GE(v.capacity(), 10u);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
    AdviseHugePages(nullptr, 0);
}

}  // namespace
}  // namespace velmora
