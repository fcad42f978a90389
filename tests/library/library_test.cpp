// Runs the library's shared cases as gtest cases, one each.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/library/library_cases.h"

// gtest prints a case's parameter when it fails; its name says it all.
void PrintTo(const LibraryCase& c, std::ostream* out) {
    *out << c.name;
}

namespace {

class GtestCheck : public Check {
  public:
    void Fail(const std::string& message) override { ADD_FAILURE() << message; }
};

class LibraryCaseTest : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(LibraryCaseTest, Passes) {
    ASSERT_EQ(Quiltmark().error, "") << "cannot bind the library";
    GtestCheck check;
    GetParam().run(check);
}

INSTANTIATE_TEST_SUITE_P(Shared, LibraryCaseTest, ::testing::ValuesIn(LibraryCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
