#include "platform/core/ansi.h"

#include <limits>

namespace core {

namespace {
// Windows-1252 itself, not the system's code page, which on Windows can be
// another.
constexpr UINT kAnsiCodePage = 1252;
} // namespace

QByteArray ToAnsi(const QString& text) {
    if (text.isEmpty()) return {};
    // Each code unit gives one byte, so the copy has the text's length.
    QByteArray bytes(text.size(), '\0');
    WideCharToMultiByte(kAnsiCodePage, 0, reinterpret_cast<const WCHAR*>(text.utf16()),
                        static_cast<int>(text.size()), bytes.data(), static_cast<int>(bytes.size()),
                        nullptr, nullptr);
    return bytes;
}

QString FromAnsi(const char* bytes, qsizetype count) {
    if (count <= 0 || count > std::numeric_limits<int>::max()) return {};
    QString text(count, QChar(u'\0'));
    MultiByteToWideChar(kAnsiCodePage, 0, bytes, static_cast<int>(count),
                        reinterpret_cast<WCHAR*>(text.data()), static_cast<int>(text.size()));
    return text;
}

QString FromAnsi(const QByteArray& bytes) {
    return FromAnsi(bytes.constData(), bytes.size());
}

QString TakeBstrAsAnsiText(BSTR text) {
    if (!text) return {};
    // SysStringLen counts 16-bit units: 3 of them are 6 bytes, hence 6 characters.
    const qsizetype byteCount = static_cast<qsizetype>(SysStringLen(text)) * 2;
    QString result = FromAnsi(reinterpret_cast<const char*>(text), byteCount);
    SysFreeString(text);
    return result;
}

} // namespace core
