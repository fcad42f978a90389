/*
 * Checks the conversions between QString and one-byte ANSI text, both ways and from a BSTR, for
 * length, embedded zeros and characters that have no byte.
 */
#include "platform/core/ansi.h"

#include <gtest/gtest.h>

namespace {

TEST(Ansi, KeepsLengthAndZeroCharactersBothWays) {
    const QString text = QStringLiteral("F1") + QChar(u'\0') + QStringLiteral("\u20AC\u00E9");
    const QByteArray bytes = forms::ToAnsi(text);
    ASSERT_EQ(bytes.size(), 5);
    EXPECT_EQ(bytes, QByteArray("F1\0\x80\xE9", 5));
    EXPECT_EQ(bytes.constData()[bytes.size()], '\0'); // a C caller's terminator
    EXPECT_EQ(forms::FromAnsi(bytes), text);
}

TEST(Ansi, CharacterWithoutAByteBecomesQuestionMark) {
    EXPECT_EQ(forms::ToAnsi(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

TEST(Ansi, BstrReadsOneCharacterPerDataByte) {
    const OLECHAR codes[] = {u'F', u'1', u'\0'};
    const QString text = forms::TakeBstrAsAnsiText(SysAllocString(codes)); // freed by the call
    // SysAllocString stops at the zero, so the BSTR holds F and 1, two bytes each, and gives four
    // characters.
    EXPECT_EQ(text, QString::fromLatin1("F\0"
                                        "1\0",
                                        4));
    EXPECT_EQ(forms::TakeBstrAsAnsiText(nullptr), QString());
}

} // namespace
