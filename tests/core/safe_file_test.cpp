// The safe writer: what is at the target's name before, and what is there
// after a write that succeeds or fails.
#include "platform/core/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"

namespace {

using core::Existing;

// Each case runs with unnamed temporary files (where the system has them)
// and with named ones, as on a file system without them.
class SafeFile : public testing::TestWithParam<bool> {
  protected:
    // The parameter is true for unnamed staging and false for named. TearDown sets true whatever
    // the case used, so a named case does not pass its setting on to later tests.
    void SetUp() override { core::SetUnnamedStagingForTesting(GetParam()); }
    void TearDown() override { core::SetUnnamedStagingForTesting(true); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // lstat describes the link itself, which the link test needs to tell a link from a regular
    // file. The struct starts zeroed, so a failed call gives mode 0, which is neither.
    static mode_t Mode(const QString& path) {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode;
    }
    // Every name in the folder: no temporary file may be left.
    QStringList Names(const QString& folder = {}) const {
        // Hidden and System matter here: without them a leftover dot file, a pipe or a device
        // would be missing from the list and the counts would be wrong.
        return QDir(folder.isEmpty() ? m_dir.path() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    // The runtime's error that `write` raises.
    template <class F> static core::RuntimeError ErrorOf(F write) {
        try {
            write();
        } catch (const core::RuntimeError& error) {
            return error;
        }
        // Returning an error with this text, instead of failing here, lets the caller's checks on
        // the description fail with a message that says why.
        return core::RuntimeError(0, QStringLiteral("nothing raised"));
    }

    // Removed with its contents when the fixture is destroyed, after TearDown has run.
    QTemporaryDir m_dir;
};

TEST_P(SafeFile, NewFileGetsTheBytesAndANewFilesMode) {
    const QString target = Path(QStringLiteral("a.qmp"));
    EXPECT_TRUE(core::WriteFileSafely(target, "pattern"));
    EXPECT_EQ(Read(target), "pattern");
    // umask can only be read by setting it, so it is set to 0 and put straight back. With a mask
    // of 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(Mode(target) & 07777, 0666 & ~mask);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.qmp")});
}

TEST_P(SafeFile, ReplacedFileKeepsItsPermissionBits) {
    const QString target = Path(QStringLiteral("a.qmp"));
    Write(target, "old");
    // 0640 is not what a new file gets under the common mask 022, so the check below can tell kept
    // bits from default ones.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    EXPECT_TRUE(core::WriteFileSafely(target, "new"));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Mode(target) & 07777, 0640u);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.qmp")});
}

// A link at the target is replaced by the file; what it points at is never
// written, whether it exists or not.
TEST_P(SafeFile, LinkAtTheTargetIsReplacedNotFollowed) {
    // A second folder keeps the link's target out of Names(), which must list a.qmp alone.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("t.txt"));
    // Both rounds use the same two paths, so each first removes what the previous one left: the
    // outside file, then the regular file that replaced the link.
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        QFile::remove(outside);
        if (!dangling) Write(outside, "keep me");
        const QString target = Path(QStringLiteral("a.qmp"));
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(outside, target));

        // Keep counts the link as an occupied name even when it dangles: the write returns false
        // and the link stays a link.
        EXPECT_FALSE(core::WriteFileSafely(target, "new", Existing::Keep));
        EXPECT_TRUE(S_ISLNK(Mode(target)));
        EXPECT_TRUE(core::WriteFileSafely(target, "new", Existing::Replace));
        EXPECT_TRUE(S_ISREG(Mode(target)));
        EXPECT_EQ(Read(target), "new");
        // In the dangling round the outside file must still be missing, because a write that
        // followed the link would have created it.
        EXPECT_EQ(Read(outside), dangling ? QByteArray("<none>") : QByteArray("keep me"));
        EXPECT_EQ(Names(), QStringList{QStringLiteral("a.qmp")});
    }
}

TEST_P(SafeFile, KeepLeavesAnExistingFileWhole) {
    const QString target = Path(QStringLiteral("a.qmp"));
    Write(target, "old");
    // A taken name under Keep is reported by returning false, not by raising; the write to the
    // free name b.qmp below returns true.
    EXPECT_FALSE(core::WriteFileSafely(target, "new", Existing::Keep));
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.qmp")});
    EXPECT_TRUE(core::WriteFileSafely(Path(QStringLiteral("b.qmp")), "new", Existing::Keep));
    EXPECT_EQ(Read(Path(QStringLiteral("b.qmp"))), "new");
}

// What is not a file or a link is refused before anything is written.
TEST_P(SafeFile, FolderPipeAndDeviceAreRefused) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe"))).constData(), 0600), 0);
    // Character device 1,3 is the null device on Linux. Where mknod is refused, `device` is false,
    // its row is skipped and the final count expects two entries instead of three.
    const bool device = ::mknod(QFile::encodeName(Path(QStringLiteral("null"))).constData(),
                                S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Row {
        const char* name;
        const char* why;
    };
    const Row rows[] = {{"folder", "is a folder"},
                        {"folder/", "is a folder"},
                        {"pipe", "is a pipe, not a file"},
                        {"null", "is a device, not a file"}};
    for (const Row& row : rows) {
        if (!device && std::strcmp(row.name, "null") == 0) continue; // mknod needs root
        SCOPED_TRACE(row.name);
        const QString target = Path(QString::fromLatin1(row.name));
        // The reason is matched at the end of the description, so the text before it may vary with
        // the target.
        const core::RuntimeError error = ErrorOf([&] { core::WriteFileSafely(target, "x"); });
        EXPECT_EQ(error.Number(), core::kErrPathFileAccess);
        EXPECT_TRUE(error.Description().endsWith(QString::fromLatin1(row.why)))
            << error.Description().toStdString();
    }
    EXPECT_EQ(Names().size(), device ? 3 : 2);
    EXPECT_EQ(QDir(Path(QStringLiteral("folder"))).entryList(QDir::NoDotAndDotDot).size(), 0);
}

// The temporary name is short, so the longest name a folder holds can still
// be replaced.
TEST_P(SafeFile, LongestNameCanBeReplaced) {
    // 251 + 4 = 255 bytes, the usual limit for one name on Linux. A temporary name built by
    // lengthening the target's would not fit. The 256-character name below is one over and must
    // raise the system's error.
    const QString target = Path(QString(251, QLatin1Char('n')) + QStringLiteral(".qmp"));
    Write(target, "old");
    EXPECT_TRUE(core::WriteFileSafely(target, "new"));
    EXPECT_EQ(Read(target), "new");
    const core::RuntimeError error =
        ErrorOf([&] { core::WriteFileSafely(Path(QString(256, QLatin1Char('n'))), "x"); });
    EXPECT_EQ(error.Number(), core::kErrPathFileAccess);
    EXPECT_TRUE(error.Description().contains(QStringLiteral("File name too long")))
        << error.Description().toStdString();
}

TEST_P(SafeFile, MissingFolderIsTheSystemsError) {
    // The parent folder "none" is not created by the writer; the write raises instead.
    const core::RuntimeError error =
        ErrorOf([&] { core::WriteFileSafely(Path(QStringLiteral("none/a.qmp")), "x"); });
    EXPECT_EQ(error.Number(), core::kErrPathFileAccess);
    EXPECT_TRUE(error.Description().endsWith(QStringLiteral("(No such file or directory)")))
        << error.Description().toStdString();
}

// Files staged together: none is in place until placed, and one dropped
// leaves nothing behind.
TEST_P(SafeFile, StagedFilesAreInvisibleUntilPlaced) {
    const QString first = Path(QStringLiteral("a.qmp")), second = Path(QStringLiteral("a.png"));
    {
        // The inner scope matters: both objects are destroyed at its end, so the listing after it
        // also shows that their destructors leave the placed file and no temporary one.
        core::StagedFile a = core::StagedFile::Stage(first, "a");
        core::StagedFile b = core::StagedFile::Stage(second, "b");
        EXPECT_FALSE(QFileInfo::exists(first));
        EXPECT_EQ(Names().size(), GetParam() ? 0 : 2); // unnamed files have no name yet
        EXPECT_TRUE(a.Place(Existing::Keep));
        b.Discard();
        // Placing after Discard returns false and creates nothing, even with Replace.
        EXPECT_FALSE(b.Place(Existing::Replace));
    }
    // Here the object is destroyed without Place or Discard, and that alone must clean up its
    // temporary file.
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.qmp")});
    { core::StagedFile dropped = core::StagedFile::Stage(second, "b"); }
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.qmp")});
}

TEST_P(SafeFile, AFileWrittenInPiecesIsPlacedWhole) {
    const QString target = Path(QStringLiteral("report.csv"));
    // Begin opens the staged file, each Append adds to its end in call order, and Place puts the
    // result at the target. Until then the target's name does not exist.
    core::StagedFile file = core::StagedFile::Begin(target);
    file.Append("a,b\n");
    file.Append("1,2\n");
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(file.Place(Existing::Keep)); // completes it first
    EXPECT_EQ(Read(target), "a,b\n1,2\n");
    EXPECT_EQ(Names(), QStringList{QStringLiteral("report.csv")});
}

TEST_P(SafeFile, ANameThatIsNotUtf8KeepsItsBytes) {
    const QString target = core::DecodeNativeName(QFile::encodeName(m_dir.path()) + "/caf\xE9.qmp");
    EXPECT_TRUE(core::WriteFileSafely(target, "pattern"));
    // The check goes to lstat with the raw bytes, so it does not depend on how a name is decoded.
    // The size 7 is the length of "pattern".
    const QByteArray native = QFile::encodeName(m_dir.path()) + "/caf\xE9.qmp";
    struct stat st {};
    EXPECT_EQ(::lstat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_size, 7);
}

// A small file system of our own: full, or read-only. Mounting needs root
// (or a user namespace); where it is refused the case is skipped.
class SafeFileOnMount : public SafeFile {
  protected:
    // Mounts a tmpfs of 64 KiB on mnt and puts an old a.qmp in it. The file is written before the
    // remount with `flags`, since a read-only mount would refuse it. GTEST_SKIP returns from this
    // helper only, so each test must check m_mounted before going on.
    void Mount(unsigned long flags) {
        m_mount = Path(QStringLiteral("mnt"));
        ASSERT_TRUE(QDir().mkpath(m_mount));
        const QByteArray at = QFile::encodeName(m_mount);
        if (::mount("tmpfs", at.constData(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
        m_mounted = true;
        Write(m_mount + QStringLiteral("/a.qmp"), "old");
        if (flags != 0) {
            ASSERT_EQ(::mount("tmpfs", at.constData(), "tmpfs", MS_REMOUNT | flags, "size=64k"), 0);
        }
    }
    // Unmounts before the base class and m_dir are torn down, so that the temporary folder can be
    // removed. MNT_DETACH lets the unmount succeed even if something still has the mount in use.
    void TearDown() override {
        if (m_mounted) ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
        SafeFile::TearDown();
    }
    QString m_mount;
    // Set only after the first mount succeeds, so TearDown does not unmount what was never
    // mounted.
    bool m_mounted = false;
};

TEST_P(SafeFileOnMount, FullDiskLeavesTheOldFileWhole) {
    Mount(0);
    if (!m_mounted) return;
    const QString target = m_mount + QStringLiteral("/a.qmp");
    // 256 KiB is four times the size of the mount, so the write must run out of space while
    // staging, before the old file is touched.
    const core::RuntimeError error =
        ErrorOf([&] { core::WriteFileSafely(target, QByteArray(256 * 1024, 'x')); });
    EXPECT_EQ(error.Number(), core::kErrPathFileAccess);
    EXPECT_TRUE(error.Description().contains(QStringLiteral("No space left on device")))
        << error.Description().toStdString();
    EXPECT_EQ(Read(target), "old");
    // The listing is of the mounted folder: a partly written temporary file left there would show
    // up beside a.qmp.
    EXPECT_EQ(Names(m_mount), QStringList{QStringLiteral("a.qmp")});
}

TEST_P(SafeFileOnMount, ReadOnlyMountIsRefused) {
    Mount(MS_RDONLY);
    if (!m_mounted) return;
    const QString target = m_mount + QStringLiteral("/a.qmp");
    // The target exists and can be read, so the error comes from the mount refusing the write, not
    // from a missing name.
    const core::RuntimeError error = ErrorOf([&] { core::WriteFileSafely(target, "new"); });
    EXPECT_EQ(error.Number(), core::kErrPathFileAccess);
    EXPECT_TRUE(error.Description().contains(QStringLiteral("Read-only file system")))
        << error.Description().toStdString();
    EXPECT_EQ(Read(target), "old");
}

// A program killed while it writes (SIGKILL: nothing of it runs after) leaves
// no file behind when its files are unnamed until whole.
TEST_P(SafeFile, KilledWriterLeavesNothing) {
    if (!GetParam()) GTEST_SKIP() << "a named temporary file outlives a killed writer";
    const QString target = Path(QStringLiteral("a.qmp"));
    // An old b.qmp lets the test check a replacement cut short as well as a new file.
    Write(Path(QStringLiteral("b.qmp")), "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child dies with one file of 1 MiB still being appended to and another staged whole,
        // neither of them placed. SIGKILL runs no destructors, so only the system can free the
        // unnamed files.
        core::StagedFile a = core::StagedFile::Begin(target);
        a.Append(QByteArray(1 << 20, 'x'));
        core::StagedFile b = core::StagedFile::Stage(Path(QStringLiteral("b.qmp")), "new");
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the child was ended by a signal and did not exit some other way, which would
    // make the checks below prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("b.qmp")});
    EXPECT_EQ(Read(Path(QStringLiteral("b.qmp"))), "old");
}

// Bool() gives false and true, so each case runs twice, with the suffix "named" or "unnamed".
INSTANTIATE_TEST_SUITE_P(Staging, SafeFile, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "unnamed" : "named";
                         });
// Tests belong to the fixture class they name, so the derived suite needs its own instantiation
// and does not run the base suite's cases again.
INSTANTIATE_TEST_SUITE_P(Staging, SafeFileOnMount, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "unnamed" : "named";
                         });

} // namespace
