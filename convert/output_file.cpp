/*
 * Writes outputs in two steps: each is staged in full, and only then do the staged files take
 * their final names. A single file goes through the same OutputSet as a picture's several outputs,
 * so both keep the same rules. Place looks for an interrupt, then for taken names, then places in
 * order, and takes back what it placed when a later name turns out to be taken.
 */
#include "convert/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "convert/files.h"
#include "convert/interrupt.h"
#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"

namespace convert {

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& why) {
    core::RaiseAbout(core::kErrPathFileAccess, path, why);
}

[[noreturn]] void RefuseTaken(const QString& path) {
    Refuse(path, QStringLiteral("exists (--force replaces it)"));
}

core::StagedFile StageOutput(const QString& path, const QByteArray& bytes, bool replace) {
    if (!replace && NameTaken(path)) RefuseTaken(path);
    MakeFolders(FolderOf(path));
    return core::StagedFile::Stage(path, bytes);
}

// The file at `path` when it is the one just placed there.
std::optional<FileId> PlacedId(const QString& path) {
    struct stat st {};
    // lstat looks at the name itself, so a link put there since has its own identity and does not
    // pass for the placed file.
    if (::lstat(core::EncodeNativeName(path).constData(), &st) != 0) return {};
    return FileId{st.st_dev, st.st_ino};
}

} // namespace

bool SameFile(const QString& a, const QString& b) {
    const std::optional<FileId> first = IdOf(a), second = IdOf(b);
    // With an identity for both, two spellings of one file compare equal; otherwise only the
    // absolute names are left to compare.
    if (first && second) return *first == *second;
    return core::AbsoluteName(a) == core::AbsoluteName(b);
}

void WriteOutputFile(const QString& path, const QByteArray& bytes, bool replace) {
    if (IsStandardStream(path)) {
        WriteStandardOutput(bytes);
        return;
    }
    OutputSet set;
    set.Add(path, bytes);
    set.Place(replace);
}

void OutputSet::Add(const QString& path, const QByteArray& bytes) {
    // Staged as if replacing, because the check for a taken name belongs to Place, which is told
    // the caller's choice.
    m_staged.push_back(StageOutput(path, bytes, true));
}

void OutputSet::Place(bool replace) {
    if (InterruptSignal() != 0) {
        const QString first = m_staged.empty() ? QString() : m_staged.front().Target();
        m_staged.clear();
        Refuse(first, QStringLiteral("(interrupted)"));
    }
    // Looking at all the names first refuses a taken one before anything is placed, so nothing has
    // to be undone; Existing::Keep below covers a name taken after this look.
    if (!replace)
        for (const core::StagedFile& file : m_staged)
            if (NameTaken(file.Target())) RefuseTaken(file.Target());

    // The identity noted at placing lets the undo below leave a name alone when it now holds
    // another file.
    std::vector<std::pair<QString, FileId>> placed;
    for (core::StagedFile& file : m_staged) {
        const QString target = file.Target();
        if (!file.Place(replace ? core::Existing::Replace : core::Existing::Keep)) {
            // Taken since it was looked at: what this set placed goes again.
            for (const auto& [path, id] : placed)
                if (PlacedId(path) == id) ::unlink(core::EncodeNativeName(path).constData());
            m_staged.clear();
            RefuseTaken(target);
        }
        if (const std::optional<FileId> id = PlacedId(target)) placed.emplace_back(target, *id);
    }
    m_staged.clear();
}

} // namespace convert
