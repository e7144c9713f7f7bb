/*
 * Checks that decimal_number accepts ASCII digits alone, leading zeros included. It returns
 * nullopt for signs, blanks, hex prefixes, exponents, empty text, or a value one past the target
 * type's maximum.
 */
#include "support/decimal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace vant {
namespace {

TEST(DecimalNumber, TakesDigitsAloneWithinTheTypesRange) {
    EXPECT_EQ(decimal_number<std::uint64_t>("0"), 0u);
    EXPECT_EQ(decimal_number<std::uint64_t>("0042"), 42u);
    EXPECT_EQ(decimal_number<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(decimal_number<std::uint32_t>("4294967295"), UINT32_MAX);
    // "4294967296" is UINT32_MAX plus one.
    for (const char* refused : {"", "-1", "-0", "+1", " 1", "1 ", "0x10", "1e3", "4294967296"}) {
        EXPECT_EQ(decimal_number<std::uint32_t>(refused), std::nullopt) << refused;
    }
    EXPECT_EQ(decimal_number<std::uint64_t>("18446744073709551616"), std::nullopt);
}

} // namespace
} // namespace vant
