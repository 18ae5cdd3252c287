/*
 * Checks the list helpers for random picks, containment, rotation, swaps and shuffling on short
 * lists of letters whose results can be worked out by hand. Random results are made exact by
 * installing a scripted source of draws for the scope of a test. The helpers that change a list
 * take a pointer to it, and when they refuse an argument they log an error and leave the list as
 * it was, so those tests compare both the log and the contents.
 */
#include "foundation/tech/ExtensionMethodsList.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation::testing
{
namespace
{
using engine::LogCapture;
using engine::LogLevel;
using engine::ScopedRandomSource;
using engine::ScriptedRandom;
namespace List = TavrinPackages::Tech::ExtensionMethodsList;
using Letters = std::vector<std::string>;

TEST(ExtensionMethodsListTest, GetRandomValueDrawsAnIndexOrGivesTheDefault)
{
    // A draw times the size, rounded down, gives the index: 0.0 gives 0, 0.99 * 4 = 3.96 gives 3,
    // and 0.5 * 1 gives 0 for the single element.
    ScriptedRandom draws{0.0, 0.99, 0.5};
    ScopedRandomSource scoped(draws);
    const Letters letters{"a", "b", "c", "d"};
    EXPECT_EQ(List::GetRandomValue(letters), "a");
    EXPECT_EQ(List::GetRandomValue(letters), "d");
    EXPECT_EQ(List::GetRandomValue(Letters{"only"}), "only");
    EXPECT_EQ(List::GetRandomValue(Letters{}), "");
    EXPECT_EQ(List::GetRandomValue(std::vector<int>{}), 0);
    EXPECT_EQ(draws.Remaining(), 0u); // an empty list takes no draw
}

TEST(ExtensionMethodsListTest, ContainsAllNeedsOneOccurrencePerValue)
{
    // The first list is the one searched; a value asked for twice is satisfied by a single
    // occurrence, and order does not matter.
    EXPECT_TRUE(List::ContainsAll(Letters{"a", "b"}, Letters{"a", "a"}));
    EXPECT_FALSE(List::ContainsAll(Letters{"a"}, Letters{"a", "b"}));
    EXPECT_TRUE(List::ContainsAll(Letters{}, Letters{}));
    EXPECT_TRUE(List::ContainsAll(Letters{"c", "b", "a"}, Letters{"a", "c"}));
}

struct ShiftCase
{
    // A positive offset moves elements towards the end, with the last ones wrapping to the front;
    // a negative one moves them the other way.
    int offset;
    Letters expected;
    bool refused;
};

// An offset is refused when its size reaches the length of the list, even though rotating three
// elements by 3 would change nothing. By the same rule an empty list refuses an offset of 0.
TEST(ExtensionMethodsListTest, ShiftRotatesOrRefuses)
{
    const ShiftCase cases[] = {
        {1, {"c", "a", "b"}, false}, {-1, {"b", "c", "a"}, false}, {2, {"b", "c", "a"}, false},
        {0, {"a", "b", "c"}, false}, {3, {"a", "b", "c"}, true},   {-3, {"a", "b", "c"}, true},
    };
    for (const ShiftCase& c : cases)
    {
        // A fresh list and a fresh capture per case keep one rotation or error from leaking into
        // the next.
        Letters letters{"a", "b", "c"};
        LogCapture capture;
        List::Shift(&letters, c.offset);
        EXPECT_EQ(letters, c.expected) << c.offset;
        EXPECT_EQ(capture.Count(LogLevel::Error, "Can't shift, the list does not have enough elements"),
                  c.refused ? 1 : 0);
    }
    Letters empty;
    LogCapture capture;
    List::Shift(&empty, 0);
    EXPECT_EQ(capture.Count(LogLevel::Error, "not have enough elements"), 1);
}

TEST(ExtensionMethodsListTest, SwapChecksTheUpperBound)
{
    Letters letters{"a", "b", "c"};
    List::Swap(&letters, 0, 2);
    EXPECT_EQ(letters, (Letters{"c", "b", "a"}));
    LogCapture capture;
    List::Swap(&letters, 1, 5);
    // The message gives the offending index and then the list's size, and the list keeps its
    // earlier order.
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              std::vector<std::string>{"Can't swap indexes, the list is out of range : 5 > 3"});
    EXPECT_EQ(letters, (Letters{"c", "b", "a"}));
}

TEST(ExtensionMethodsListTest, NullListsAreLogged)
{
    LogCapture capture;
    Letters* none = nullptr;
    List::Swap(none, 0, 1);
    List::Shuffle(none);
    List::Shift(none, 1);
    List::SwapRange(none, 0, 0, 1, 1);
    // Comparing the whole list of texts shows that each call logs exactly one error, in call
    // order, and then returns.
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"Can't swap indexes, the list is null",
                                        "Can't shuffle, the list is null", "Can't shift, the list is null",
                                        "Can't swap index range, the list is null"}));
}

TEST(ExtensionMethodsListTest, ShuffleSwapsEachIndexWithOneFromTheWholeList)
{
    // Draws pick 2, 2, 0: swap(0,2) -> c b a, swap(1,2) -> c a b, swap(2,0) -> b a c.
    ScriptedRandom draws{0.9, 0.9, 0.0};
    // The indexes come from draws times the full size of 3: 0.9 gives 2 (from 2.7) and 0.0 gives
    // 0. One draw is used per element, so none remain.
    ScopedRandomSource scoped(draws);
    Letters letters{"a", "b", "c"};
    List::Shuffle(&letters);
    EXPECT_EQ(letters, (Letters{"b", "a", "c"}));
    EXPECT_EQ(draws.Remaining(), 0u);
}

TEST(ExtensionMethodsListTest, SwapRangeExchangesTwoRanges)
{
    Letters letters{"a", "b", "c", "d", "e", "f"};
    // Both bounds are inclusive and the ranges may differ in length: a b and d e f trade places
    // around c, which moves from index 2 to index 3.
    List::SwapRange(&letters, 0, 1, 3, 5);
    EXPECT_EQ(letters, (Letters{"d", "e", "f", "c", "a", "b"}));
    List::SwapRange(&letters, 5, 5, 0, 0); // either order of the two ranges
    EXPECT_EQ(letters, (Letters{"b", "e", "f", "c", "a", "d"}));

    // Three refusals: 0..2 and 2..3 share index 2, 2..1 runs backwards, and 9 lies beyond the size
    // of 6. None of them changes the list.
    LogCapture capture;
    List::SwapRange(&letters, 0, 2, 2, 3);
    List::SwapRange(&letters, 2, 1, 3, 4);
    List::SwapRange(&letters, 0, 1, 3, 9);
    EXPECT_EQ(
        capture.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "Can't swap index range, the ranges overlap",
            "Can't swap index range, baseFirstIndex < baseSecondIndex OR destFirstIndex < destSecondIndex",
            "Can't swap index range, the list is out of range : 9 > 6"}));
    EXPECT_EQ(letters, (Letters{"b", "e", "f", "c", "a", "d"}));
}

} // namespace
} // namespace foundation::testing
