/*
 * Checks how a file is saved so that a failed or abandoned save leaves the old content. The writer
 * is opened, filled through its stdio stream and committed; dropping it without a commit discards
 * the new text. Where a replacement file cannot be made, or would break a hard link, the target is
 * written in place instead. The permission cases run under an ordinary user's ids, because root
 * passes the checks they rely on.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "AsUser.h"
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
    // The target is the only entry left in the folder; a forgotten temporary file would make it
    // two.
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
    // chmod is not subject to the umask, so the expected mode is exact.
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
    // A path that exists but is a folder cannot be a target either.
    CSafeFileWriter folder(dir.Path());
    EXPECT_FALSE(folder.Open());
}

// The rules of the file system, met as an ordinary user (the test takes an
// unprivileged user's ids where it runs as root).
class SafeFileAsUser : public ::testing::Test {
protected:
    // The folder goes to the ordinary user, who needs write permission on it to create and rename
    // files there.
    void SetUp() override { user.Own(dir.Path(), 0755); }
    std::string Make(const std::string& name, const std::string& content, unsigned mode) {
        const std::string path = dir.File(name);
        // The content is written before the mode is set, since 0444 would keep an ordinary user
        // from writing it.
        test::WriteAll(path, content);
        user.Own(path, mode);
        return path;
    }
    // Opens, writes and commits as the ordinary user. The ids are taken before the writer exists
    // and given back after it is destroyed, so its cleanup runs under them too. inPlace is set
    // only when Open succeeds, and error only when it fails.
    bool Save(const std::string& path, const std::string& content, bool* inPlace = nullptr) {
        test::CAsUser as(user);
        CSafeFileWriter w(path);
        if (!w.Open()) {
            error = w.ErrorText();
            return false;
        }
        std::fputs(content.c_str(), w.File());
        if (inPlace != nullptr) *inPlace = w.InPlace();
        return w.Commit();
    }
    static std::string Text(const std::string& path) {
        const auto b = test::ReadAll(path);
        return std::string(b.begin(), b.end());
    }
    static struct stat Stat(const std::string& path) {
        struct stat st {};
        // lstat describes a link itself, not its target, which the symbolic link test needs.
        lstat(path.c_str(), &st);
        return st;
    }

    test::CTempDir dir;
    test::COrdinaryUser user = test::COrdinaryUser::Get();
    std::string error;
};

TEST_F(SafeFileAsUser, ReadOnlyTargetIsRefused) {
    const std::string path = Make("ro.orx", "old", 0444);
    // The user owns the folder, so a rename over the read-only file would be allowed by the file
    // system. The refusal must therefore come from looking at the target's own permissions.
    EXPECT_FALSE(Save(path, "new"));
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_EQ(Text(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(SafeFileAsUser, KeepsOwnerGroupAndMode) {
    if (user.extraGroup == static_cast<gid_t>(-1))
        GTEST_SKIP() << "the user running the test belongs to one group only";
    const std::string path = Make("g.orx", "old", 0640);
    // An owner of -1 leaves the owner unchanged. An ordinary user may give a file only to a group
    // it belongs to, hence the extra group.
    ASSERT_EQ(lchown(path.c_str(), static_cast<uid_t>(-1), user.extraGroup), 0);
    ASSERT_TRUE(Save(path, "new"));
    const struct stat st = Stat(path);
    EXPECT_EQ(st.st_uid, user.uid);
    EXPECT_EQ(st.st_gid, user.extraGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Text(path), "new");
    // A privileged user replacing someone else's file keeps its owner too.
    if (geteuid() == 0) {
        // No CAsUser here: the writer runs as root, and a newly made file would belong to root
        // unless the owner is carried over.
        CSafeFileWriter w(path);
        ASSERT_TRUE(w.Open());
        ASSERT_TRUE(w.Commit());
        EXPECT_EQ(Stat(path).st_uid, user.uid);
        EXPECT_EQ(Stat(path).st_gid, user.extraGroup);
    }
}

TEST_F(SafeFileAsUser, FolderRefusingNewFilesIsWrittenInPlace) {
    const std::string locked = dir.File("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    const std::string path = locked + "/a.orx";
    // Longer than the new text: without cutting the file, an in-place write would leave "new old
    // old".
    test::WriteAll(path, std::string("old old old"));
    user.Own(path, 0644);
    // The folder is root's where the test runs as root, else made read-only.
    if (geteuid() != 0) chmod(locked.c_str(), 0555);
    const ino_t inode = Stat(path).st_ino;
    bool inPlace = false;
    EXPECT_TRUE(Save(path, "new", &inPlace));
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(Text(path), "new");
    // The same inode shows that the file was rewritten and not replaced by another.
    EXPECT_EQ(Stat(path).st_ino, inode);
    EXPECT_FALSE(Save(locked + "/b.orx", "x"));  // a new file cannot be made there
    // Write permission is needed again for the folder's content to be deleted.
    chmod(locked.c_str(), 0755);
}

TEST_F(SafeFileAsUser, HardLinkedTargetIsWrittenInPlace) {
    const std::string path = Make("a.orx", "old old old", 0644);
    // Both names share one inode. A rename over a.orx would give that name a new inode and leave
    // the old text under b.orx.
    ASSERT_EQ(link(path.c_str(), dir.File("b.orx").c_str()), 0);
    bool inPlace = false;
    EXPECT_TRUE(Save(path, "new", &inPlace));
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(Text(dir.File("b.orx")), "new");
    EXPECT_EQ(Stat(path).st_ino, Stat(dir.File("b.orx")).st_ino);
    EXPECT_EQ(Stat(path).st_nlink, 2u);
}

TEST_F(SafeFileAsUser, SymbolicLinksAreWrittenThrough) {
    // A link whose target does not exist yet creates that target.
    const std::string link = dir.File("link.orx");
    // The relative target is resolved from the link's own folder, not from the current directory.
    ASSERT_EQ(symlink("real.orx", link.c_str()), 0);
    ASSERT_TRUE(Save(link, "new"));
    EXPECT_TRUE(S_ISLNK(Stat(link).st_mode));
    EXPECT_EQ(Text(dir.File("real.orx")), "new");
    // A link to an existing file replaces that file, the link stays.
    ASSERT_TRUE(Save(link, "newer"));
    EXPECT_TRUE(S_ISLNK(Stat(link).st_mode));
    EXPECT_EQ(Text(dir.File("real.orx")), "newer");
    // A loop of links is refused.
    ASSERT_EQ(symlink("loop2", dir.File("loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", dir.File("loop2").c_str()), 0);
    EXPECT_FALSE(Save(dir.File("loop1"), "x"));
}

TEST(SafeFile, TextGetsCrLfLineEnds) {
    test::CTempDir dir;
    const std::string path = dir.File("t.txt");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The stream is binary, so the CR bytes come from the function itself. An empty line gets its
    // pair as well, and no line end is added after the last "d".
    ASSERT_TRUE(WriteTextCrLf(f, "a\nbc\n\nd"));
    std::fclose(f);
    const auto bytes = test::ReadAll(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nbc\r\n\r\nd");
}

}  // namespace
}  // namespace orvex
