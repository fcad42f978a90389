// The Open command, the Click of imgLoad, and the files handed to the
// designer from outside.
#include "designer/files/open_command.h"

#include <QFileInfo>

#include <cstdio>

#include "designer/files/command_trap.h"
#include "designer/files/modAPIs.h"
#include "designer/files/save_command.h"
#include "designer/state/main_window.h"
#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"
#include "platform/forms/runtime.h"
#include "platform/pictures/picture_formats.h"

namespace {

// Written out rather than made from pictures::kPictureFormats: the dialog
// has always offered these patterns, in this order, and no "*.jpeg".
const QString kOpenFilter = QStringLiteral(
    "All Supported Files |*.qmp;*.gif;*.jpg;*.bmp;*.hvs|Quiltmark Patterns (*.qmp)|*.qmp|"
    "Image Files|*.bmp;*.jpg;*.gif|Hearthify Files (*.hvs)|*.hvs|");

const QString kLoadError = QStringLiteral("There was an error loading your file.");

// Endings are compared each over its own length; a title shorter than an
// ending is compared whole, so a title that is only "gif" matches.
bool TitleEndsWith(const QString& title, const char* ending, Qt::CaseSensitivity cs) {
    return title.endsWith(QLatin1String(ending), cs);
}

// The loaders of modAPIs, as a title's ending picks them.
enum class Loader { Pattern, Picture, Hearthify, None };

// A name typed in the dialog goes by the endings the dialog has always taken
// and PNG; a name handed in, by those of every picture format decoded here.
Loader LoaderFor(const QString& title, Qt::CaseSensitivity cs, pictures::Formats formats) {
    if (TitleEndsWith(title, "qmp", cs)) return Loader::Pattern;
    if (pictures::HasPictureEnding(title, cs, pictures::Dot::NotNeeded, formats))
        return Loader::Picture;
    if (TitleEndsWith(title, "hvs", cs)) return Loader::Hearthify;
    return Loader::None;
}

// Hands the file at `path` to the loader that the ending of its name,
// `title`, picks.
void LoadChosenFile(const QString& path, const QString& title, Qt::CaseSensitivity cs,
                    pictures::Formats formats) {
    switch (LoaderFor(title, cs, formats)) {
    case Loader::Pattern:
        if (const auto error = modAPIs::LoadPatternFile(path)) ShowTrappedError(kLoadError, *error);
        break;
    case Loader::Picture:
        modAPIs::LoadImageFile(path);
        break;
    case Loader::Hearthify:
        modAPIs::LoadHearthifyFile(path);
        break;
    case Loader::None:
        forms::MsgBox(QStringLiteral("This is not a supported file!"));
        break;
    }
}

// One line each for the names after the first.
void ReportAllButTheFirst(const QStringList& names) {
    for (qsizetype i = 1; i < names.size(); ++i)
        std::fprintf(stderr, "quiltmark: %s not opened: the designer opens one file at a time\n",
                     core::ShownName(names[i]).toUtf8().constData());
}

void RefuseNotAFile(const QString& name, const char* why) {
    forms::MsgBox(QStringLiteral("Only files can be opened: %1 %2.")
                      .arg(core::ShownName(name), QLatin1String(why)));
}

} // namespace

void OpenCommand() {
    // Asked before the dialog, as it would be lost to whatever is chosen.
    if (!AskToSaveChanges()) return;
    RunTrapped(kLoadError, [] {
        forms::CommonDialog& dlgMain = modGlobals::Main().OpenDialog();
        dlgMain.Filter = kOpenFilter;
        dlgMain.ShowOpen();
        LoadChosenFile(dlgMain.FileName, dlgMain.FileTitle, Qt::CaseSensitive,
                       pictures::Formats::Dialog);
    });
}

void OpenHandedIn(const QString& s_Name, bool b_AskFirst) {
    // Every byte of the name is kept, through every step: one that is not
    // UTF-8 names its file all the same.
    const core::NameKind kind = core::KindOfName(s_Name);
    if (kind == core::NameKind::Folder) {
        RefuseNotAFile(s_Name, "is a folder");
        return;
    }
    RunTrapped(kLoadError, [&] {
        if (kind == core::NameKind::Nothing) core::RaiseAbout(core::kErrFileNotFound, s_Name);
        const QString path = core::AbsoluteName(s_Name);
        const QString title = QFileInfo(path).fileName();
        // Names from file managers and cameras are often in capitals.
        constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
        constexpr pictures::Formats formats = pictures::Formats::Decoded;
        // Only a file that would replace the pattern is asked about; the
        // loader refuses anything but a regular file without a change.
        const Loader loader = LoaderFor(title, cs, formats);
        if (b_AskFirst && kind == core::NameKind::File &&
            (loader == Loader::Pattern || loader == Loader::Picture) && !AskToSaveChanges())
            return;
        // The next Open starts where this file lies.
        modGlobals::Main().OpenDialog().StartIn(path);
        LoadChosenFile(path, title, cs, formats);
    });
}

void OpenFirstHandedIn(const QStringList& s_Names) {
    if (s_Names.isEmpty()) return;
    ReportAllButTheFirst(s_Names);
    OpenHandedIn(s_Names.first());
}

void OpenDropped(const QList<QUrl>& Urls) {
    if (Urls.isEmpty()) return;
    QStringList names;
    for (const QUrl& url : Urls)
        names << (url.isLocalFile() ? core::LocalFileName(url) : url.toDisplayString());
    ReportAllButTheFirst(names);
    if (Urls.first().isLocalFile())
        OpenHandedIn(names.first(), true);
    else
        RefuseNotAFile(names.first(), "is not a local file");
}
