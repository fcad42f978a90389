// The forms runtime's error: a number and a description, as the designer's
// handlers raise and trap it. Only the Open command and the one event
// dispatcher turn it into a message box.
#ifndef QUILTMARK_PLATFORM_CORE_RUNTIME_ERROR_H
#define QUILTMARK_PLATFORM_CORE_RUNTIME_ERROR_H

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace core {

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
QString DefaultDescription(int32_t number);

// The description of an error about one file or library, as all of them
// read: the number's default description, a colon and the subject, then
// `why`, when given, after a space: "File not found: libx.so",
// "Path/File access error: x.qmp is a folder". A why that is a clause of its
// own follows a colon that ends the subject ("Invalid picture: x.jpg: its
// data is cut short"). Error 453's default description reads on into its
// subject without the colon: "Can't find DLL entry point DrawImage in ...".
QString Describe(int32_t number, const QString& subject, const QString& why = {});

class RuntimeError : public std::runtime_error {
  public:
    // With an empty description the number's default one is used. what()
    // gives the description in UTF-8.
    explicit RuntimeError(int32_t number, const QString& description = {});

    int32_t Number() const noexcept { return m_number; }
    const QString& Description() const noexcept { return m_description; }

  private:
    int32_t m_number;
    QString m_description;
};

[[noreturn]] inline void Raise(int32_t number, const QString& description = {}) {
    throw RuntimeError(number, description);
}

// Raises `number` with Describe's description.
[[noreturn]] inline void RaiseAbout(int32_t number, const QString& subject,
                                    const QString& why = {}) {
    throw RuntimeError(number, Describe(number, subject, why));
}

} // namespace core

#endif
