/*
 * Turns a library name and an export name into a callable address. BindDeclaredFunction forms the
 * platform's file name, takes the library's handle from a map or loads it, then looks the export
 * up in it. The search mode matters only for a file not yet in the map, so changing it later does
 * not affect libraries already loaded.
 */
#include "platform/core/declared_function.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <string>

#include "platform/core/program_folder.h"
#include "platform/core/runtime_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace core {

namespace {

LibrarySearch g_search = LibrarySearch::ProgramFolderThenSystem;

// Loaded libraries by file name; never unloaded, as bound addresses stay in use.
std::map<QString, void*>& LoadedLibraries() {
    static std::map<QString, void*> libraries;
    return libraries;
}

void* OpenLibrary(const QString& path) {
#ifdef _WIN32
    return LoadLibraryW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
#else
    // RTLD_NOW resolves function symbols here, so a missing one fails the load and not some later
    // call.
    return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void* FindExport(void* library, const char* name) {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

// The lock covers the load as well as the lookup, so two threads cannot both load one file. A
// failure raises before the handle is stored, so the next call searches again.
void* LoadLibraryByName(const QString& file) {
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    auto& libraries = LoadedLibraries();
    if (auto found = libraries.find(file); found != libraries.end()) return found->second;

    // The program's own folder first, as the system's loader looks there first.
    void* library = nullptr;
    const QString local = ProgramFolder() + QLatin1Char('/') + file;
    if (QFileInfo::exists(local)) {
        library = OpenLibrary(local);
        // A local file that does not load ends the search, so a system copy of the same name never
        // hides it.
        if (!library) RaiseAbout(kErrDllLoad, file);
    } else if (g_search == LibrarySearch::ProgramFolderThenSystem) {
        library = OpenLibrary(file);
    }
    if (!library) RaiseAbout(kErrFileNotFound, file);
    libraries.emplace(file, library);
    return library;
}

} // namespace

QString LibraryFileName(const char* library) {
    QString name = QString::fromUtf8(library);
    // The suffix goes whatever its case: "quiltmark.DLL" gives libquiltmark.so on Linux.
    if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) name.chop(4);
#if defined(_WIN32)
    return name + QLatin1String(".dll");
#elif defined(__APPLE__)
    return QLatin1String("lib") + name + QLatin1String(".dylib");
#else
    return QLatin1String("lib") + name + QLatin1String(".so");
#endif
}

void* BindDeclaredFunction(const char* library, const char* name) {
    const QString file = LibraryFileName(library);
    void* address = FindExport(LoadLibraryByName(file), name);
    if (!address)
        RaiseAbout(kErrEntryPointNotFound, QString::fromUtf8(name), QLatin1String("in ") + file);
    return address;
}

void SetLibrarySearchForTesting(LibrarySearch search) {
    g_search = search;
}

} // namespace core
