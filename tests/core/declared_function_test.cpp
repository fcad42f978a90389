// Functions bound by library and name at their first call.
#include "platform/core/declared_function.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include "platform/core/program_folder.h"
#include "platform/core/runtime_error.h"

namespace {

const QString kTestLibraryFolder = QStringLiteral(CORE_TESTLIB_DIR);

class DeclaredFunctions : public testing::Test {
  protected:
    // Starts each test with an empty program folder and the system's search turned off, so a
    // library is found only where the test puts it or points to.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        core::SetProgramFolderForTesting(folder.path());
        core::SetLibrarySearchForTesting(core::LibrarySearch::ProgramFolderOnly);
    }
    // Both settings live outside the fixture and would otherwise carry over into later tests,
    // naming a folder that has been deleted.
    void TearDown() override {
        core::SetProgramFolderForTesting({});
        core::SetLibrarySearchForTesting(core::LibrarySearch::ProgramFolderThenSystem);
    }

    // The number and description of the error that calling `function` raises.
    template <class F> std::pair<int, QString> ErrorOf(F& function) {
        // The arguments are arbitrary, since only the error matters; number 0 means that the call
        // went through.
        try {
            function(1, 2);
        } catch (const core::RuntimeError& error) {
            return {error.Number(), error.Description()};
        }
        return {0, QStringLiteral("no error")};
    }

    QTemporaryDir folder;
};

TEST(LibraryFileName, IsThePlatformsFileForTheBareName) {
    // An ending of .dll in either case is dropped before the prefix and the .so ending are added.
    EXPECT_EQ(core::LibraryFileName("quiltmark"), QStringLiteral("libquiltmark.so"));
    EXPECT_EQ(core::LibraryFileName("quiltmark.dll"), QStringLiteral("libquiltmark.so"));
    EXPECT_EQ(core::LibraryFileName("quiltmark.DLL"), QStringLiteral("libquiltmark.so"));
}

TEST_F(DeclaredFunctions, BindsFromTheProgramsFolderAtTheFirstCallAndKeepsTheAddress) {
    core::SetProgramFolderForTesting(kTestLibraryFolder);
    core::DeclaredFunction<int(int, int)> add{"core_testlib", "core_test_add"};
    // Declaring the function looks nothing up, so a missing library does no harm until a call.
    EXPECT_FALSE(add.IsBound());
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_TRUE(add.IsBound());

    // Bound once: the library is not looked for again.
    core::SetProgramFolderForTesting(folder.path());
    // The folder is now the empty one, so a second search would raise error 53; the sum 42 shows
    // that the stored address was used.
    EXPECT_EQ(add(40, 2), 42);
}

TEST_F(DeclaredFunctions, MissingLibraryRaisesFileNotFound) {
    core::DeclaredFunction<int(int, int)> missing{"no_such_library", "core_test_add"};
    EXPECT_EQ(ErrorOf(missing),
              std::make_pair(53, QStringLiteral("File not found: libno_such_library.so")));
    EXPECT_FALSE(missing.IsBound());

    // The system's search does not find it either.
    core::SetLibrarySearchForTesting(core::LibrarySearch::ProgramFolderThenSystem);
    EXPECT_EQ(ErrorOf(missing).first, 53);
}

TEST_F(DeclaredFunctions, MissingExportRaisesEntryPointNotFound) {
    core::SetProgramFolderForTesting(kTestLibraryFolder);
    core::DeclaredFunction<int(int, int)> missing{"core_testlib", "core_test_subtract"};
    // The library loads but lacks the name, which has its own number, 453, apart from 53 for a
    // missing file.
    EXPECT_EQ(ErrorOf(missing),
              std::make_pair(453, QStringLiteral("Can't find DLL entry point core_test_subtract in "
                                                 "libcore_testlib.so")));
    EXPECT_FALSE(missing.IsBound());
}

TEST_F(DeclaredFunctions, FileThatIsNoLibraryRaisesErrorInLoading) {
    QFile broken(folder.filePath(QStringLiteral("libforms_broken.so")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    // Closed before the call so that the loader sees the written bytes. The file exists, so the
    // error is 48 and not 53.
    broken.close();
    core::DeclaredFunction<int(int, int)> function{"forms_broken", "core_test_add"};
    EXPECT_EQ(ErrorOf(function),
              std::make_pair(48, QStringLiteral("Error in loading DLL: libforms_broken.so")));
}

TEST_F(DeclaredFunctions, FailedBindingIsTriedAgainAtTheNextCall) {
    core::DeclaredFunction<int(int, int)> add{"forms_retry", "core_test_add"};
    // This failure must not be remembered: once the library is copied in under the wanted name,
    // the same object binds and gives 42.
    EXPECT_EQ(ErrorOf(add).first, 53);
    ASSERT_TRUE(QFile::copy(kTestLibraryFolder + QStringLiteral("/libcore_testlib.so"),
                            folder.filePath(QStringLiteral("libforms_retry.so"))));
    EXPECT_EQ(add(20, 22), 42);
}

} // namespace
