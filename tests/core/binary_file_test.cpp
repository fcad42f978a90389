// Binary file reads on things at a path that are not files, and on files
// larger than a caller takes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/core/binary_file.h"
#include "platform/core/runtime_error.h"

namespace {

// What a read raised: its number and description; 0 and nothing when it
// raised nothing.
std::pair<int32_t, QString> ErrorOf(const std::function<void()>& action) {
    // Only a RuntimeError is turned into a pair; an exception of another type passes through and
    // fails the test by itself.
    try {
        action();
    } catch (const core::RuntimeError& error) {
        return {error.Number(), error.Description()};
    }
    return {0, {}};
}

// The system calls below take bytes, not a QString. The result is a temporary, so its constData()
// may be used only within the call it is passed to.
QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// The file is closed as `file` goes out of scope, so its bytes are written out by the time the
// caller has the path.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// Makes what lies at `path`; gives the descriptors to close afterwards.
using Maker = std::function<std::vector<int>(const QString& path)>;

std::vector<int> Pipe(const QString& path) {
    EXPECT_EQ(mkfifo(Native(path).constData(), 0600), 0);
    return {};
}
// A pipe with a writer that never writes: a plain open for reading would
// return at once, a read would wait for ever.
std::vector<int> PipeWithWriter(const QString& path) {
    Pipe(path);
    // Opening for reading and writing succeeds at once on Linux, where opening only for writing
    // without blocking would fail for want of a reader. The descriptor is handed back because the
    // pipe has a writer only as long as it stays open.
    const int writer = ::open(Native(path).constData(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(writer, 0);
    return {writer};
}
std::vector<int> Socket(const QString& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array, and a longer path would be cut here, putting the socket
    // somewhere other than `path`. The test's folder therefore has to have a short name.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Native(path).constData());
    // It is bind that makes the socket's entry in the folder.
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(socket, 1), 0);
    return {socket};
}
// The lambda keeps the pointer, not a copy of the text, so `target` must outlive the Maker; the
// string literals passed below do.
Maker LinkTo(const char* target) {
    return [target](const QString& path) {
        EXPECT_TRUE(QFile::link(QString::fromLatin1(target), path));
        return std::vector<int>{};
    };
}
std::vector<int> Folder(const QString& path) {
    EXPECT_TRUE(QDir().mkdir(path));
    return {};
}

// `make` puts the thing in place, and `kind` is the end of the description that a read of it must
// raise. PrintTo lets gtest show a failing row by its name.
struct NotAFile {
    const char* what;
    Maker make;
    const char* kind; // as the description gives it
    friend void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.what; }
};

class NotARegularFile : public testing::TestWithParam<NotAFile> {};

TEST_P(NotARegularFile, IsRefusedWithAccessErrorNamingIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.qmp"));
    const std::vector<int> open = GetParam().make(path);
    // The description gives only the file's name, "x.qmp", without its folder. For a link it is
    // still the link's name, while the kind is that of the target.
    const std::pair<int32_t, QString> refusal = {int32_t{core::kErrPathFileAccess},
                                                 QStringLiteral("Path/File access error: x.qmp ") +
                                                     QString::fromLatin1(GetParam().kind)};

    QFile file;
    EXPECT_EQ(ErrorOf([&] { core::OpenRegularFile(path, file); }), refusal);
    // The caller's QFile must not be left open on the thing that was refused.
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(ErrorOf([&] { core::ReadBinaryFile(path); }), refusal);
    EXPECT_EQ(ErrorOf([&] { core::ReadFileStart(path, 16, 16); }), refusal);
    // The reads that never raise give nothing instead.
    EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(core::ReadWholeFile(path, 16)); }).first, 0);
    // Comparing with no bytes is the telling case: /dev/null reads as empty, so a comparison of
    // contents alone would say it holds them.
    EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(core::FileHolds(path, {})); }).first, 0);
    // Closed only after the last read, so that the pipe keeps its writer and the socket its
    // listener throughout.
    for (int fd : open) ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    testing::Values(NotAFile{"pipe", Pipe, "is a pipe, not a file"},
                    NotAFile{"pipeWithWriter", PipeWithWriter, "is a pipe, not a file"},
                    NotAFile{"socket", Socket, "is a socket, not a file"},
                    NotAFile{"linkToZero", LinkTo("/dev/zero"), "is a device, not a file"},
                    NotAFile{"linkToNull", LinkTo("/dev/null"), "is a device, not a file"},
                    NotAFile{"folder", Folder, "is a folder"},
                    NotAFile{"linkToFolder", LinkTo("/tmp"), "is a folder"}),
    [](const testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.what); });

TEST(BinaryFile, PathNamingNoFileReadsEmptyAndCreatesNone) {
    QTemporaryDir dir;
    // The link's target is never made, so the link exists but leads to nothing.
    QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling.qmp")));
    WriteFile(dir, "plain.qmp", {});
    // These are three ways of naming no file: nothing there, a link to nothing, and a path that
    // goes through a plain file as if it were a folder.
    for (const char* name : {"missing.qmp", "dangling.qmp", "plain.qmp/inner.qmp"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file;
        EXPECT_FALSE(core::OpenRegularFile(path, file)) << name;
        EXPECT_TRUE(core::ReadBinaryFile(path).isEmpty()) << name;
        const core::FileStart start = core::ReadFileStart(path, 4, 2);
        // Nothing was left out, so the empty start counts as whole.
        EXPECT_TRUE(start.Bytes.isEmpty() && start.Whole) << name;
        // Unlike an empty file, which these read as empty.
        EXPECT_FALSE(core::ReadWholeFile(path, 4)) << name;
        EXPECT_FALSE(core::FileHolds(path, {})) << name;
    }
    // The file that exists but is empty gives a value holding no bytes, where the missing ones
    // above gave no value at all. Callers can tell the two apart only through the optional.
    EXPECT_EQ(core::ReadWholeFile(dir.filePath(QStringLiteral("plain.qmp")), 4), QByteArray());
    EXPECT_TRUE(core::FileHolds(dir.filePath(QStringLiteral("plain.qmp")), {}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.qmp"))));
    // Opening a dangling link in a mode that creates files would make its target, so the target's
    // name is checked as well as the missing one.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone"))));
}

TEST(BinaryFile, LinkToAFileReadsTheFile) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("link.qmp"));
    ASSERT_TRUE(QFile::link(WriteFile(dir, "target.qmp", "pattern"), link));
    EXPECT_EQ(core::ReadBinaryFile(link), QByteArray("pattern"));
}

// A file of at most `limit` bytes is read whole; of a larger one, only the
// prefix.
TEST(BinaryFile, StartOfAFileIsItsPrefixOnlyPastTheLimit) {
    QTemporaryDir dir;
    const QString ten = WriteFile(dir, "ten.qmp", "0123456789");
    const struct {
        qint64 limit, prefix;
        const char* bytes;
        bool whole;
    } rows[] = {{10, 4, "0123456789", true},
                {100, 4, "0123456789", true},
                {9, 4, "0123", false},
                {9, 0, "", false},
                {5, 100, "0123456789", false}};
    for (const auto& row : rows) {
        // The limit alone decides Whole. At limit 10 the ten bytes fit and the prefix of 4 is
        // ignored; at 9 they do not, and 4 bytes come back. With limit 5 and prefix 100 all ten
        // bytes are returned, yet Whole is false, so it must not be read as "some bytes are
        // missing".
        const core::FileStart start = core::ReadFileStart(ten, row.limit, row.prefix);
        EXPECT_EQ(start.Bytes, QByteArray(row.bytes)) << row.limit << " " << row.prefix;
        EXPECT_EQ(start.Whole, row.whole) << row.limit << " " << row.prefix;
    }
}

TEST(BinaryFile, WholeFileIsReadUpToItsLimitAndComparedByteForByte) {
    QTemporaryDir dir;
    const QString ten = WriteFile(dir, "ten.qmp", "0123456789");
    EXPECT_EQ(core::ReadWholeFile(ten, 10), QByteArray("0123456789"));
    // One byte over the limit gives no value, not a shortened one.
    EXPECT_EQ(core::ReadWholeFile(ten, 9), std::nullopt);

    // Past the first of FileHolds' blocks of 64 KiB, too.
    QByteArray large(200 * 1024, 'a');
    // 200 KiB make three full blocks and a short fourth. The bytes run through all 256 values; the
    // one at 70000, in the second block, is 16 and the last is 249, so putting "?" (63) in either
    // place really changes the contents.
    for (qsizetype i = 0; i < large.size(); ++i) large[i] = char(i * 7);
    const QString big = WriteFile(dir, "big.qmp", large);
    const struct {
        const char* what;
        QString path;
        QByteArray bytes;
        bool holds;
    } rows[] = {
        {"the same", ten, "0123456789", true},
        {"one byte other", ten, "0123456788", false},
        {"one byte fewer", ten, "012345678", false},
        {"one byte more", ten, "0123456789!", false},
        {"the same, large", big, large, true},
        {"other in the last block", big, QByteArray(large).replace(large.size() - 1, 1, "?"),
         false},
        {"other in the second block", big, QByteArray(large).replace(70000, 1, "?"), false},
    };
    // The rows one byte shorter and one byte longer than the file agree with it as far as they
    // both go, so the lengths have to be compared too.
    for (const auto& row : rows)
        EXPECT_EQ(core::FileHolds(row.path, row.bytes), row.holds) << row.what;
}

TEST(BinaryFile, WholeReadRefusesAFileOverItsLimit) {
    QTemporaryDir dir;
    const QString big = WriteFile(dir, "big.qmp", {});
    // Resizing extends the file with zeros, so the test need not write out that much data itself.
    ASSERT_TRUE(QFile::resize(big, core::kMaxBinaryFileBytes + 1));
    EXPECT_EQ(ErrorOf([&] { core::ReadBinaryFile(big); }),
              std::make_pair(int32_t{core::kErrOutOfMemory},
                             QStringLiteral("Out of memory: big.qmp is too large to read")));
    // A file of exactly the limit is still read, which pins the bound as inclusive.
    ASSERT_TRUE(QFile::resize(big, core::kMaxBinaryFileBytes));
    EXPECT_EQ(core::ReadBinaryFile(big).size(), core::kMaxBinaryFileBytes);
}

TEST(BinaryFile, BinaryReadNeverCreatesAFile) {
    const QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.qmp"));
    EXPECT_TRUE(core::ReadBinaryFile(missing).isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(core::ReadBinaryFile(WriteFile(dir, "a.qmp", "abc")), QByteArray("abc"));
    // A folder raises an error where the missing path above reads as empty: only a path with
    // nothing at it counts as an empty file.
    EXPECT_EQ(ErrorOf([&] { core::ReadBinaryFile(dir.path()); }).first, core::kErrPathFileAccess);
}

} // namespace
