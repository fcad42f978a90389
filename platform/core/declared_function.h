// Functions of a shared library, declared by library and exported name and
// bound at their first call, as a Declare statement binds them.
//
//   core::DeclaredFunction<int32_t(const char*, int16_t, HDC)> DrawImage{"quiltmark",
//                                                                          "DrawImage"};
//   DrawImage(codes, palette, dc);   // loads libquiltmark.so and binds here
//
// The library name is the bare name, without "lib", ".so" or ".dll" (a
// trailing ".dll" is accepted and dropped); it names the file
// libNAME.so on Linux, NAME.dll on Windows and libNAME.dylib on macOS. The
// file is loaded from ProgramFolder() first and, when it is not there,
// through the system's library search. A library is loaded once and stays
// loaded; a bound address is kept for all later calls.
//
// When binding fails the call raises, and the function is not called:
//   kErrFileNotFound (53)        "File not found: <file>" - no such library
//   kErrDllLoad (48)             "Error in loading DLL: <file>" - the file in the
//                                program's folder exists but cannot be loaded
//   kErrEntryPointNotFound (453) "Can't find DLL entry point <name> in <file>"
// A failed binding is tried again at the next call.
//
// BindDeclaredFunction may be called from any thread. A DeclaredFunction
// object keeps its address unguarded: call it once before other threads
// share it.
#ifndef QUILTMARK_PLATFORM_CORE_DECLARED_FUNCTION_H
#define QUILTMARK_PLATFORM_CORE_DECLARED_FUNCTION_H

#include <QString>

#include <utility>

namespace core {

// The platform's file name for a library name ("quiltmark" -> "libquiltmark.so").
QString LibraryFileName(const char* library);

// Loads the library (once) and returns the address of its export `name`;
// raises as described above.
void* BindDeclaredFunction(const char* library, const char* name);

// Test seam: where libraries are looked for. The default is the program's
// folder, then the system's search; ProgramFolderOnly leaves the system's
// search out, so that a test can make a library be missing.
enum class LibrarySearch { ProgramFolderThenSystem, ProgramFolderOnly };
void SetLibrarySearchForTesting(LibrarySearch search);

// Signature is the function type, calling convention included.
template <class Signature> class DeclaredFunction {
  public:
    constexpr DeclaredFunction(const char* library, const char* name)
        : m_library(library), m_name(name) {}

    DeclaredFunction(const DeclaredFunction&) = delete;
    DeclaredFunction& operator=(const DeclaredFunction&) = delete;

    template <class... Args> decltype(auto) operator()(Args&&... args) {
        if (!m_address)
            m_address = reinterpret_cast<Signature*>(BindDeclaredFunction(m_library, m_name));
        return m_address(std::forward<Args>(args)...);
    }

    bool IsBound() const noexcept { return m_address != nullptr; }
    const char* Name() const noexcept { return m_name; }

  private:
    const char* m_library;
    const char* m_name;
    Signature* m_address = nullptr;
};

} // namespace core

#endif
