// The test programs' main: Google Test's own, except that a run whose every
// selected test skipped exits with 77, which ctest reports as skipped (a
// ctest test runs a whole suite, and a skip message from one of its tests
// must not hide another's failure).

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    const ::testing::UnitTest* run = ::testing::UnitTest::GetInstance();
    if (failed == 0 && run->test_to_run_count() > 0 && run->skipped_test_count() == run->test_to_run_count())
        return 77;
    return failed;
}
