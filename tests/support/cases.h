#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tavrenel::testing {

// Names each case of a parameterised table after its desc, the one way the
// tests name their cases:
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(...), caseName);
struct CaseName
{
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return info.param.desc;
    }
};

inline constexpr CaseName caseName{};

} // namespace tavrenel::testing
