#include "platform/core/runtime_error.h"

namespace forms {

std::string DefaultDescription(int32_t number) {
    switch (number) {
    case kErrOverflow:
        return "Overflow";
    case kErrOutOfMemory:
        return "Out of memory";
    case kErrSubscriptOutOfRange:
        return "Subscript out of range";
    case kErrTypeMismatch:
        return "Type mismatch";
    case kErrDllLoad:
        return "Error in loading DLL";
    case kErrInternal:
        return "Internal error";
    case kErrFileNotFound:
        return "File not found";
    case kErrPathFileAccess:
        return "Path/File access error";
    case kErrObjectNotSet:
        return "Object variable not set";
    case kErrInvalidUseOfNull:
        return "Invalid use of Null";
    case kErrControlArrayElement:
        return "Control array element doesn't exist";
    case kErrInvalidPropertyValue:
        return "Invalid property value";
    case kErrEntryPointNotFound:
        return "Can't find DLL entry point";
    case kErrInvalidPicture:
        return "Invalid picture";
    case kErrCancel:
        return "Cancel was selected.";
    default:
        return {};
    }
}

} // namespace forms
