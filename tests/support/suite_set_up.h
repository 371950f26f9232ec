// A test suite's shared set-up that cannot be had fails every test of the suite: GoogleTest
// reports an exception thrown from SetUpTestSuite as a skip, which CTest counts as a pass.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace lightshow {

class SuiteSetUp {
public:
    template <class F>
    void run(F&& set_up) {
        try {
            set_up();
        } catch (const std::exception& e) {
            error_ = e.what();
        }
    }
    // In each test's SetUp: ASSERT_NO_FATAL_FAILURE(set_up.check()).
    void check() const { ASSERT_TRUE(error_.empty()) << "the suite could not be set up: " << error_; }

private:
    std::string error_;
};

}  // namespace lightshow
