/*
 * Builds the texts that runtime errors carry. DefaultDescription gives a number's fixed text,
 * Describe adds a subject and a reason to it, and the RuntimeError constructor falls back on it
 * when its description is empty. A number added to the enum needs a case here too, or its default
 * text is empty.
 */
#include "platform/core/runtime_error.h"

namespace core {

QString DefaultDescription(int32_t number) {
    switch (number) {
    case kErrOverflow:
        return QStringLiteral("Overflow");
    case kErrOutOfMemory:
        return QStringLiteral("Out of memory");
    case kErrSubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case kErrTypeMismatch:
        return QStringLiteral("Type mismatch");
    case kErrDllLoad:
        return QStringLiteral("Error in loading DLL");
    case kErrInternal:
        return QStringLiteral("Internal error");
    case kErrFileNotFound:
        return QStringLiteral("File not found");
    case kErrPathFileAccess:
        return QStringLiteral("Path/File access error");
    case kErrObjectNotSet:
        return QStringLiteral("Object variable not set");
    case kErrInvalidUseOfNull:
        return QStringLiteral("Invalid use of Null");
    case kErrControlArrayElement:
        return QStringLiteral("Control array element doesn't exist");
    case kErrInvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case kErrEntryPointNotFound:
        return QStringLiteral("Can't find DLL entry point");
    case kErrInvalidPicture:
        return QStringLiteral("Invalid picture");
    case kErrCancel:
        return QStringLiteral("Cancel was selected.");
    default:
        return {};
    }
}

// Expects a number that has a default text: for another the result would start with the separator.
QString Describe(int32_t number, const QString& subject, const QString& why) {
    QString description = DefaultDescription(number);
    description += number == kErrEntryPointNotFound ? QLatin1String(" ") : QLatin1String(": ");
    description += subject;
    if (!why.isEmpty()) description += QLatin1Char(' ') + why;
    return description;
}

namespace {

QString DescriptionOrDefault(int32_t number, const QString& description) {
    return description.isEmpty() ? DefaultDescription(number) : description;
}

} // namespace

// The text is worked out twice, as the base class needs it in UTF-8 before the members exist. Both
// go through DescriptionOrDefault, so what() and Description() agree.
RuntimeError::RuntimeError(int32_t number, const QString& description)
    : std::runtime_error(DescriptionOrDefault(number, description).toStdString()), m_number(number),
      m_description(DescriptionOrDefault(number, description)) {}

} // namespace core
