// Texts in the one 8-bit code page, Windows-1252, as they pass to the
// rendering library and come from 8-bit files. One byte per UTF-16 code
// unit, both ways, so lengths are kept: a character that has no byte becomes
// '?'.
#ifndef QUILTMARK_PLATFORM_CORE_ANSI_H
#define QUILTMARK_PLATFORM_CORE_ANSI_H

#include <QByteArray>
#include <QString>

#include "platform/gdi/gdi.h"

namespace core {

// The 8-bit copy of `text`, text.size() bytes; QByteArray keeps a zero byte
// after them, so constData() is a zero-terminated text for a C caller.
// Zero characters inside the text stay zero bytes.
QByteArray ToAnsi(const QString& text);

// The text of `count` bytes (all of them, zero bytes included).
QString FromAnsi(const char* bytes, qsizetype count);
QString FromAnsi(const QByteArray& bytes);

// Reads an OLE Automation string as 8-bit text, one character for each of
// its data bytes in memory order (so "F" in UTF-16 reads as "F" and a zero
// character), then frees it with SysFreeString. A null string gives "".
QString TakeBstrAsAnsiText(BSTR text);

} // namespace core

#endif
