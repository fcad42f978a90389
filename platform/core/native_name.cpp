/*
 * Carries file names between the system's bytes and QString without loss, and answers questions
 * about names on top of that. SequenceAt decides for DecodeNativeName which bytes are text and
 * which become escapes; EncodeNativeName turns the escapes back into bytes, and Replaced turns
 * them into something to show. Calls to the system must get the encoded bytes, not the shown or
 * readable form, which cannot be turned back reliably.
 */
#include "platform/core/native_name.h"

#include <QDir>

#include <cstdint>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/ansi.h"

namespace core {

namespace {

constexpr char16_t kEscapeBase = 0xDC80; // U+DC80 + a byte from 0x80 to 0xFF

bool IsEscape(char16_t unit) {
    return unit >= kEscapeBase && unit <= kEscapeBase + 0x7F;
}

// The length of the valid UTF-8 sequence at `at`, or 0: overlong forms,
// surrogates and code points past U+10FFFF are not valid.
int SequenceAt(QByteArrayView bytes, qsizetype at, char32_t& code) {
    const auto byte = [&](qsizetype i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(at);
    int length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // Surrogates must be refused to keep the round trip: the bytes ED B3 A9 would give U+DCE9,
    // which EncodeNativeName would write as the single byte E9. The check against least refuses
    // overlong forms: C0 AF gives 0x2F, below 0x80.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// The name with each escaped byte replaced by `replace(byte)`.
template <typename Replace> QString Replaced(QStringView name, Replace replace) {
    QString text;
    text.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (IsEscape(unit) && !(i > 0 && name[i - 1].isHighSurrogate()))
            text += replace(uint8_t(0x80 + (unit - kEscapeBase)));
        else
            text += name[i];
    }
    return text;
}

} // namespace

QString ShownName(QStringView name) {
    return Replaced(name, [](uint8_t byte) {
        return QStringLiteral("\\x") + QString::number(byte, 16).toUpper();
    });
}

QString ReadableName(QStringView name) {
    return Replaced(name, [](uint8_t byte) {
        const char c = char(byte);
        return FromAnsi(&c, 1);
    });
}

QString DecodeNativeName(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t code = 0;
        if (const int length = SequenceAt(bytes, at, code)) {
            if (code < 0x10000) {
                name += QChar(char16_t(code));
            } else {
                name += QChar(QChar::highSurrogate(code));
                name += QChar(QChar::lowSurrogate(code));
            }
            at += length;
        } else {
            // SequenceAt accepts any byte below 0x80, so the difference is never negative: byte E9
            // becomes U+DCE9. Only one byte is passed over, as a valid sequence may start at the
            // next.
            name += QChar(char16_t(kEscapeBase + (static_cast<uint8_t>(bytes[at]) - 0x80)));
            ++at;
        }
    }
    return name;
}

QByteArray EncodeNativeName(QStringView name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0; // the start of the run of text not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsEscape(name[i].unicode())) continue;
        // A low surrogate after a high one is half of a pair, not an escape.
        if (i > 0 && name[i - 1].isHighSurrogate()) continue;
        // The text before the escape is encoded as one run, which keeps surrogate pairs whole for
        // toUtf8.
        bytes += name.mid(from, i - from).toUtf8();
        bytes += char(0x80 + (name[i].unicode() - kEscapeBase));
        from = i + 1;
    }
    bytes += name.mid(from).toUtf8();
    return bytes;
}

QString AbsoluteName(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) return QDir::cleanPath(name);
    char here[4096];
    // When the working folder cannot be had, or its path does not fit the buffer, the name is
    // cleaned but stays relative.
    if (!::getcwd(here, sizeof here)) return QDir::cleanPath(name);
    return QDir::cleanPath(DecodeNativeName(here) + QLatin1Char('/') + name);
}

NameKind KindOfName(const QString& name) {
    struct stat st {};
    // stat follows links, so a link counts as its target. Any failure gives Nothing, a folder that
    // may not be searched included.
    if (::stat(EncodeNativeName(name).constData(), &st) != 0) return NameKind::Nothing;
    if (S_ISDIR(st.st_mode)) return NameKind::Folder;
    return S_ISREG(st.st_mode) ? NameKind::File : NameKind::Other;
}

QString LocalFileName(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and the percent signs are
    // decoded straight to bytes: %E9 becomes byte E9, then U+DCE9.
    const QString path =
        DecodeNativeName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    const QString host = url.host();
    if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return path;
    return QStringLiteral("//") + host + path;
}

} // namespace core
