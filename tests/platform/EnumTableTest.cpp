// One table per enumeration: the compile-time check refuses a table that misses a value, holds
// one too many or lists them out of order; lookups outside the table find nothing.
#include <gtest/gtest.h>

#include "platform/EnumTable.h"

namespace {

enum class Fruit : int { Apple = 0, Pear = 1, Plum = 2 };

struct FruitInfo {
    Fruit value;
    const char* name;
};

constexpr FruitInfo kAll[] = {{Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}, {Fruit::Plum, "Plum"}};
constexpr FruitInfo kMissingLast[] = {{Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}};
constexpr FruitInfo kOutOfOrder[] = {{Fruit::Apple, "Apple"}, {Fruit::Plum, "Plum"}, {Fruit::Pear, "Pear"}};
constexpr FruitInfo kOneTooMany[] = {
    {Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}, {Fruit::Plum, "Plum"}, {static_cast<Fruit>(3), "Quince"}};

static_assert(sp::enumTableCovers<Fruit>(kAll));
static_assert(!sp::enumTableCovers<Fruit>(kMissingLast));
static_assert(!sp::enumTableCovers<Fruit>(kOutOfOrder));
static_assert(!sp::enumTableCovers<Fruit>(kOneTooMany));

// A value added far from the others is still seen.
enum class Sparse : int { A = 0, B = 1, Late = 40 };
struct SparseInfo {
    Sparse value;
    const char* name;
};
constexpr SparseInfo kSparse[] = {{Sparse::A, "A"}, {Sparse::B, "B"}};
static_assert(!sp::enumTableCovers<Sparse>(kSparse));

TEST(EnumTable, LooksUpNamesAndFindsNothingOutsideTheTable) {
    EXPECT_EQ(sp::enumName(kAll, Fruit::Plum), "Plum");
    EXPECT_EQ(sp::enumRow(kAll, static_cast<Fruit>(3)), nullptr);
    EXPECT_EQ(sp::enumRow(kAll, static_cast<Fruit>(-1)), nullptr);
    EXPECT_EQ(sp::enumName(kAll, static_cast<Fruit>(7)), "");
    EXPECT_EQ(sp::enumNames(kAll), (std::vector<std::string>{"Apple", "Pear", "Plum"}));
}

}  // namespace
