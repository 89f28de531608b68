#include "raster/byte_budget_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace raster {
namespace {

// A value that is only its size, with a tag so that a test can tell which one it got back.
struct Sized {
    int tag;
    std::size_t size;
    std::size_t byteSize() const { return size; }
};

using Cache = ByteBudgetCache<int, Sized, std::hash<int>>;

std::vector<int> keptKeys(Cache& cache, std::initializer_list<int> candidates) {
    std::vector<int> kept;
    for (int key : candidates) {
        if (cache.find(key)) kept.push_back(key);
    }
    return kept;
}

TEST(ByteBudgetCache, InsertDropsTheLeastRecentlyUsedUntilTheNewValueFits) {
    struct Case {
        const char* name;
        std::vector<int> touched;  // found after the four inserts, in this order
        std::size_t newSize;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"room enough: nothing goes", {}, 20, {1, 2, 3, 4, 5}},
        {"the oldest goes first", {}, 30, {2, 3, 4, 5}},
        {"a value found is used again", {1}, 30, {1, 3, 4, 5}},
        {"as many go as the new value needs", {2, 1}, 60, {1, 2, 5}},
        {"larger than the budget: kept alone", {}, 150, {5}},
    };
    for (const Case& c : cases) {
        Cache cache(100);
        for (int key : {1, 2, 3, 4}) cache.insert(key, {key, 20});
        for (int key : c.touched) ASSERT_NE(cache.find(key), nullptr) << c.name;
        EXPECT_EQ(cache.insert(5, {5, c.newSize}).tag, 5) << c.name;
        EXPECT_EQ(keptKeys(cache, {1, 2, 3, 4, 5}), c.kept) << c.name;
        std::size_t bytes = 0;
        for (int key : c.kept) bytes += cache.find(key)->size;
        EXPECT_EQ(cache.bytes(), bytes) << c.name;
        EXPECT_EQ(cache.entries(), c.kept.size()) << c.name;
    }
}

TEST(ByteBudgetCache, InsertingAKeyAgainReplacesItsValueAndItsBytes) {
    Cache cache(100);
    cache.insert(1, {10, 40});
    cache.insert(2, {20, 40});
    // The old 40 bytes of key 1 are not counted against the new value: nothing else goes.
    cache.insert(1, {11, 60});
    EXPECT_EQ(cache.find(1)->tag, 11);
    EXPECT_EQ(cache.find(2)->tag, 20);
    EXPECT_EQ(cache.bytes(), 100u);

    cache.insertKeepingOthers(2, {21, 10});
    EXPECT_EQ(cache.find(2)->tag, 21);
    EXPECT_EQ(cache.bytes(), 70u);
    EXPECT_EQ(cache.entries(), 2u);
}

TEST(ByteBudgetCache, InsertKeepingOthersWaitsForTrimToHoldTheBudget) {
    Cache cache(50);
    std::vector<const Sized*> handedOut;
    for (int key = 1; key <= 4; ++key) handedOut.push_back(&cache.insertKeepingOthers(key, {key, 20}));
    EXPECT_EQ(cache.bytes(), 80u);
    // Everything handed out is still there until the trim.
    for (int key = 1; key <= 4; ++key) EXPECT_EQ(cache.find(key), handedOut[key - 1]);
    ASSERT_NE(cache.find(1), nullptr);  // now the most recently used

    EXPECT_EQ(cache.trim(), 2u);
    EXPECT_EQ(keptKeys(cache, {1, 2, 3, 4}), (std::vector<int>{1, 4}));
    EXPECT_EQ(cache.bytes(), 40u);
    EXPECT_EQ(cache.trim(), 0u);

    cache.clear();
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(cache.entries(), 0u);
    EXPECT_EQ(cache.find(1), nullptr);
}

}  // namespace
}  // namespace raster
