/*
 * Checks that mirrorChildValuesOf<T>() collects the fields of a value into a vector when all of
 * them are exactly T, and gives nullopt when one is not. Fields come from mirrorChildren() on the
 * structs below or from the elements of a tuple, pair or array. Having no fields is a success with
 * an empty vector, which must be kept apart from nullopt.
 */
#include <gtest/gtest.h>

#include <any>
#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Util/Array.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util2_array_test {

using qev::Array::mirrorChildValuesOf;

// std::tie in a const method yields const references, so the match on int has to ignore const and
// reference. The order in the tie is the order of the result.
struct Point {
    int x = 0;
    int y = 0;
    auto mirrorChildren() const { return std::tie(x, y); }
};

struct Tagged {
    int count = 0;
    std::string tag;
    auto mirrorChildren() const { return std::tie(count, tag); }
};

struct Empty {
    auto mirrorChildren() const { return std::tuple<>(); }
};

enum class Side { left, right };

TEST(Util2ArrayTest, AllFieldsOfTheElementTypeGiveTheirValuesInOrder) {
    EXPECT_EQ(mirrorChildValuesOf<int>(Point{3, -7}), (std::vector<int>{3, -7}));
    EXPECT_EQ(mirrorChildValuesOf<int>(std::make_tuple(1, 2, 3)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(mirrorChildValuesOf<std::string>(std::make_pair(std::string("a"), std::string("b"))),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(mirrorChildValuesOf<double>(std::array<double, 2>{0.5, 1.5}), (std::vector<double>{0.5, 1.5}));
}

TEST(Util2ArrayTest, OneFieldOfAnotherTypeGivesNothing) {
    // The result is all or nothing: asking for int does not return the 1 and skip the text.
    EXPECT_EQ(mirrorChildValuesOf<int>(Tagged{1, "one"}), std::nullopt);
    EXPECT_EQ(mirrorChildValuesOf<std::string>(Tagged{1, "one"}), std::nullopt);
    // No conversion: an int is not a long, nor a double.
    EXPECT_EQ(mirrorChildValuesOf<long>(Point{1, 2}), std::nullopt);
    EXPECT_EQ(mirrorChildValuesOf<double>(std::make_tuple(1.0, 2)), std::nullopt);
}

TEST(Util2ArrayTest, ValuesWithoutFieldsGiveAnEmptyArray) {
    EXPECT_EQ(mirrorChildValuesOf<int>(Empty{}), std::vector<int>{});
    EXPECT_EQ(mirrorChildValuesOf<int>(42), std::vector<int>{});
    // A string counts as a single value here, not as a sequence of characters, unlike the
    // std::array above.
    EXPECT_EQ(mirrorChildValuesOf<int>(std::string("text")), std::vector<int>{});
    EXPECT_EQ(mirrorChildValuesOf<int>(Side::left), std::vector<int>{});
    EXPECT_EQ(mirrorChildValuesOf<int>(std::tuple<>()), std::vector<int>{});
}

TEST(Util2ArrayTest, AnyTakesEveryField) {
    auto values = mirrorChildValuesOf<std::any>(Tagged{4, "four"});
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 2u);
    // any_cast throws when the stored type differs, so these lines check that each field kept its
    // own type as well as its value.
    EXPECT_EQ(std::any_cast<int>((*values)[0]), 4);
    EXPECT_EQ(std::any_cast<std::string>((*values)[1]), "four");
}

}  // namespace util2_array_test
