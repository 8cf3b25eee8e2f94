// A station's pass list: kept from pass to pass, and a pass begun inside another (a handler
// that walks into the station again) takes a list of its own, so the outer pass's is untouched.
#include <gtest/gtest.h>

#include <vector>

#include "game/stations/PassList.h"

using sp::game::PassList;

TEST(PassList, APassInsideAnotherLeavesTheOuterListAsItWas) {
    PassList<int> kept;
    const int* keptData = nullptr;
    {
        PassList<int>::Pass outer(kept);
        outer.list() = {1, 2, 3};
        keptData = outer.list().data();
        {
            PassList<int>::Pass inner(kept);
            EXPECT_TRUE(inner.list().empty());
            inner.list().push_back(9);
            EXPECT_NE(&inner.list(), &outer.list());
            {
                PassList<int>::Pass innermost(kept);
                EXPECT_TRUE(innermost.list().empty());
            }
        }
        EXPECT_EQ(outer.list(), (std::vector<int>{1, 2, 3}));
    }
    // The next pass starts empty, in the kept list's own room.
    PassList<int>::Pass next(kept);
    EXPECT_TRUE(next.list().empty());
    next.list().push_back(4);
    EXPECT_EQ(next.list().data(), keptData);
}
