// The forms runtime's error: a number and a description, as the designer's
// handlers raise and trap it. Only the Open command and the one event
// dispatcher turn it into a message box.
#ifndef QUILTMARK_PLATFORM_CORE_RUNTIME_ERROR_H
#define QUILTMARK_PLATFORM_CORE_RUNTIME_ERROR_H

#include <cstdint>
#include <stdexcept>
#include <string>

namespace forms {

// The numbers the runtime raises, with the description each gets by default.
enum ErrorNumber : int32_t {
    kErrOverflow = 6,               // "Overflow"
    kErrOutOfMemory = 7,            // "Out of memory"
    kErrSubscriptOutOfRange = 9,    // "Subscript out of range"
    kErrTypeMismatch = 13,          // "Type mismatch"
    kErrDllLoad = 48,               // "Error in loading DLL: <file>"
    kErrInternal = 51,              // "Internal error" (an unexpected C++ exception)
    kErrFileNotFound = 53,          // "File not found: <file>"
    kErrPathFileAccess = 75,        // "Path/File access error: <file>"
    kErrObjectNotSet = 91,          // "Object variable not set"
    kErrInvalidUseOfNull = 94,      // "Invalid use of Null"
    kErrControlArrayElement = 340,  // "Control array element doesn't exist"
    kErrInvalidPropertyValue = 380, // "Invalid property value"
    kErrEntryPointNotFound = 453,   // "Can't find DLL entry point <name> in <library>"
    kErrInvalidPicture = 481,       // "Invalid picture: <why>"
    kErrCancel = 32755,             // "Cancel was selected."
};

// The default description of a number above ("Overflow", ...); empty for
// other numbers.
std::string DefaultDescription(int32_t number);

class RuntimeError : public std::runtime_error {
  public:
    // With an empty description the number's default one is used.
    explicit RuntimeError(int32_t number, std::string description = {})
        : std::runtime_error(description.empty() ? DefaultDescription(number) : description),
          m_number(number) {}

    int32_t Number() const noexcept { return m_number; }
    std::string Description() const { return what(); }

  private:
    int32_t m_number;
};

[[noreturn]] inline void Raise(int32_t number, std::string description = {}) {
    throw RuntimeError(number, std::move(description));
}

} // namespace forms

#endif
