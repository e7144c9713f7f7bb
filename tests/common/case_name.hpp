#pragma once

// Parameterised tests name each case by a short identifier of its own, its `name`: ctest lists the
// case under it, and runs it by it.

#include <gtest/gtest.h>

#include <string>

namespace vant::testing_support {

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

} // namespace vant::testing_support
