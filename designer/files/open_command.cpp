// The Open command, the Click of imgLoad, and the files handed to the
// designer from outside.
#include "designer/files/open_command.h"

#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <new>

#include "designer/files/modAPIs.h"
#include "designer/state/main_window.h"
#include "platform/core/runtime_error.h"
#include "platform/forms/runtime.h"
#include "platform/pictures/picture_formats.h"

namespace {

// Written out rather than made from pictures::kPictureFormats: the dialog
// has always offered these patterns, in this order, and no "*.jpeg".
const QString kOpenFilter = QStringLiteral(
    "All Supported Files |*.qmp;*.gif;*.jpg;*.bmp;*.hvs|Quiltmark Patterns (*.qmp)|*.qmp|"
    "Image Files|*.bmp;*.jpg;*.gif|Hearthify Files (*.hvs)|*.hvs|");

void ShowLoadError(int32_t number, const QString& description) {
    forms::MsgBox(QStringLiteral("There was an error loading your file.\r\n%1: %2")
                      .arg(number)
                      .arg(description));
}

// The one error trap: whatever a loader, or anything it calls, raises ends
// here, in one message.
void Trapped(const std::function<void()>& steps) {
    try {
        steps();
    } catch (const core::RuntimeError& error) {
        // A cancelled dialog ends the command without a word.
        if (error.Number() == core::kErrCancel) return;
        ShowLoadError(error.Number(), error.Description());
    } catch (const std::bad_alloc&) {
        ShowLoadError(core::kErrOutOfMemory, core::DefaultDescription(core::kErrOutOfMemory));
    }
}

// Endings are compared each over its own length; a title shorter than an
// ending is compared whole, so a title that is only "gif" matches.
bool TitleEndsWith(const QString& title, const char* ending, Qt::CaseSensitivity cs) {
    return title.endsWith(QLatin1String(ending), cs);
}

// Hands the file the Open dialog holds to the loader its title's ending
// picks. A name typed in the dialog goes by the endings the dialog has
// always taken and PNG; a name handed in, by those of every picture format
// decoded here.
void LoadChosenFile(Qt::CaseSensitivity cs, pictures::Formats formats) {
    const forms::CommonDialog& dlgMain = modGlobals::Main().OpenDialog();
    const QString title = dlgMain.FileTitle;
    if (TitleEndsWith(title, "qmp", cs)) {
        modAPIs::LoadPatternFile(dlgMain.FileName);
    } else if (pictures::HasPictureEnding(title, cs, pictures::Dot::NotNeeded, formats)) {
        modAPIs::LoadImageFile(dlgMain.FileName);
    } else if (TitleEndsWith(title, "hvs", cs)) {
        modAPIs::LoadHearthifyFile(dlgMain.FileName);
    } else {
        forms::MsgBox(QStringLiteral("This is not a supported file!"));
    }
}

// One line each for the names after the first.
void ReportAllButTheFirst(const QStringList& names) {
    for (qsizetype i = 1; i < names.size(); ++i)
        std::fprintf(stderr, "quiltmark: %s not opened: the designer opens one file at a time\n",
                     qPrintable(names[i]));
}

void RefuseNotAFile(const QString& name, const char* why) {
    forms::MsgBox(QStringLiteral("Only files can be opened: %1 %2.").arg(name, QLatin1String(why)));
}

} // namespace

void OpenCommand() {
    Trapped([] {
        forms::CommonDialog& dlgMain = modGlobals::Main().OpenDialog();
        dlgMain.Filter = kOpenFilter;
        dlgMain.ShowOpen();
        LoadChosenFile(Qt::CaseSensitive, pictures::Formats::Dialog);
    });
}

void OpenHandedIn(const QString& s_Name) {
    const QFileInfo file(s_Name);
    if (file.isDir()) {
        RefuseNotAFile(s_Name, "is a folder");
        return;
    }
    Trapped([&] {
        if (!file.exists()) core::RaiseAbout(core::kErrFileNotFound, s_Name);
        modGlobals::Main().OpenDialog().SetChosenFile(s_Name);
        // Names from file managers and cameras are often in capitals.
        LoadChosenFile(Qt::CaseInsensitive, pictures::Formats::Decoded);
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
        names << (url.isLocalFile() ? url.toLocalFile() : url.toDisplayString());
    ReportAllButTheFirst(names);
    if (Urls.first().isLocalFile())
        OpenHandedIn(names.first());
    else
        RefuseNotAFile(names.first(), "is not a local file");
}
