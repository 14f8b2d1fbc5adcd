#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "TempDir.h"
#include "platform/SafeFile.h"

namespace orvex {
namespace {

TEST(SafeFile, ReplacesTheTargetOnlyOnCommit) {
    test::CTempDir dir;
    const std::string target = dir.File("curve.orx");
    test::WriteAll(target, std::string("old"));
    {
        CSafeFileWriter w(target);
        ASSERT_TRUE(w.Open());
        std::fputs("new", w.File());
        // Not committed: the old file stays and the temporary file goes.
    }
    EXPECT_EQ(test::ReadAll(target), std::vector<std::uint8_t>({'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    CSafeFileWriter w(target);
    ASSERT_TRUE(w.Open());
    std::fputs("new", w.File());
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(test::ReadAll(target), std::vector<std::uint8_t>({'n', 'e', 'w'}));
}

TEST(SafeFile, KeepsTheModeOfTheReplacedFile) {
    test::CTempDir dir;
    const std::string target = dir.File("a.txt");
    test::WriteAll(target, std::string("x"));
    chmod(target.c_str(), 0640);
    CSafeFileWriter w(target);
    ASSERT_TRUE(w.Open());
    ASSERT_TRUE(w.Commit());
    struct stat st {};
    stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeFile, FolderThatCannotTakeTheFileFailsOpen) {
    test::CTempDir dir;
    CSafeFileWriter missing(dir.File("no/such/folder/a.orx"));
    EXPECT_FALSE(missing.Open());
    EXPECT_FALSE(missing.ErrorText().empty());
    CSafeFileWriter folder(dir.Path());
    EXPECT_FALSE(folder.Open());
}

TEST(SafeFile, TextGetsCrLfLineEnds) {
    test::CTempDir dir;
    const std::string path = dir.File("t.txt");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(WriteTextCrLf(f, "a\nbc\n\nd"));
    std::fclose(f);
    const auto bytes = test::ReadAll(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nbc\r\n\r\nd");
}

}  // namespace
}  // namespace orvex
