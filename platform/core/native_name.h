// File names as the system has them: any bytes but NUL and, in a path, the
// slash. Qt's own conversion (QFile::encodeName, decodeName) turns bytes that
// are not UTF-8 into U+FFFD, so a file named in Latin-1 could not be opened
// again by its decoded name. These conversions lose nothing: each byte that
// is not part of a valid UTF-8 sequence becomes a lone low surrogate, U+DC80
// plus the byte, and comes back as that byte, as Python's "surrogateescape"
// does. A name that is valid UTF-8 converts exactly as Qt converts it.
#ifndef QUILTMARK_PLATFORM_CORE_NATIVE_NAME_H
#define QUILTMARK_PLATFORM_CORE_NATIVE_NAME_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>

namespace core {

// The name's bytes as text, every byte kept.
QString DecodeNativeName(QByteArrayView bytes);

// The bytes of a name that DecodeNativeName gave, or of any text (as UTF-8;
// a lone surrogate outside U+DC80 to U+DCFF becomes U+FFFD's bytes).
QByteArray EncodeNativeName(QStringView name);

// The name for a message or a report: as it is, with each byte that
// DecodeNativeName kept as a surrogate written \xNN (two hexadecimal digits,
// upper case).
QString ShownName(QStringView name);

// The name as a person reads it: each byte that DecodeNativeName kept as a
// surrogate read as a Windows-1252 character (core::FromAnsi), as a name
// that is not UTF-8 was most often written in that code page or in Latin-1.
QString ReadableName(QStringView name);

// The name made absolute, a relative one from the working folder (whose
// bytes are kept as DecodeNativeName keeps them), with "." and ".." and
// doubled slashes resolved in the text as QDir::cleanPath does. Nothing on
// the disk is asked, beyond the working folder.
QString AbsoluteName(const QString& name);

// What a name names, every byte of it kept: nothing (nothing there, or a
// link to nothing), a folder (or a link to one), a regular file (or a link
// to one), or something else (a device, a pipe, a socket).
enum class NameKind { Nothing, Folder, File, Other };
NameKind KindOfName(const QString& name);

// The local file a file URL names, every byte of its percent-decoded path
// kept: "file:///tmp/caf%E9.qmp" names the bytes "/tmp/caf\xE9.qmp". A URL
// with a host other than "localhost" gives "//host/path", as
// QUrl::toLocalFile does. For a URL that is no file's, an empty name.
QString LocalFileName(const QUrl& url);

} // namespace core

#endif
