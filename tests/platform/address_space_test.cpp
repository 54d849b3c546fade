/*
 * Checks the conversion between linear addresses and host pointers, and that what lies outside the
 * space gives null or 0.
 */
#include "platform/address_space.h"

#include <gtest/gtest.h>

TEST(AddressSpace, ConvertsBothWaysInsideTheSpace) {
    init_address_space(4 * 1024 * 1024);
    uint8_t* p = linear_to_ptr(kExtendedMemoryBase);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ptr_to_linear(p), kExtendedMemoryBase);
    EXPECT_EQ(linear_to_ptr(kVideoWindowBase) + 0x10000, linear_to_ptr(0xB0000));
    release_address_space();
}

TEST(AddressSpace, RefusesNullForeignAndOutOfRangeAddresses) {
    init_address_space(2 * 1024 * 1024);
    int local = 0;
    EXPECT_EQ(linear_to_ptr(0), nullptr);
    EXPECT_EQ(linear_to_ptr(2 * 1024 * 1024), nullptr);
    EXPECT_EQ(ptr_to_linear(&local), 0u);
    EXPECT_EQ(ptr_to_linear(nullptr), 0u);
    EXPECT_NE(linear_range_to_ptr(2 * 1024 * 1024 - 16, 16), nullptr);
    // The space ends at 0x200000: 16 bytes from 0x1FFFF0 just fit, a 17th does not.
    EXPECT_EQ(linear_range_to_ptr(2 * 1024 * 1024 - 16, 17), nullptr);
    // In 32 bits the end of this range wraps round to 0x10, which alone would look in range.
    EXPECT_EQ(linear_range_to_ptr(0xFFFFFFF0u, 0x20), nullptr);
    release_address_space();
}
