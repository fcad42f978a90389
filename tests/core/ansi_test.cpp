/*
 * Checks text turned into single bytes and back, and bytes read out of a BSTR. Lengths are
 * compared too, because a zero character is data here and does not end the text.
 */
#include "platform/core/ansi.h"

#include <gtest/gtest.h>

namespace {

TEST(Ansi, KeepsLengthAndZeroCharactersBothWays) {
    const QString text = QStringLiteral("F1") + QChar(u'\0') + QStringLiteral("\u20AC\u00E9");
    const QByteArray bytes = core::ToAnsi(text);
    ASSERT_EQ(bytes.size(), 5);
    EXPECT_EQ(bytes, QByteArray("F1\0\x80\xE9", 5));
    EXPECT_EQ(bytes.constData()[bytes.size()], '\0'); // a C caller's terminator
    EXPECT_EQ(core::FromAnsi(bytes), text);
}

TEST(Ansi, CharacterWithoutAByteBecomesQuestionMark) {
    EXPECT_EQ(core::ToAnsi(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

TEST(Ansi, BstrReadsOneCharacterPerDataByte) {
    const OLECHAR codes[] = {u'F', u'1', u'\0'};
    const QString text = core::TakeBstrAsAnsiText(SysAllocString(codes)); // freed by the call
    // Two 16-bit characters give four, low byte first; the literal is split so that \0 does not
    // swallow the digit 1.
    EXPECT_EQ(text, QString::fromLatin1("F\0"
                                        "1\0",
                                        4));
    EXPECT_EQ(core::TakeBstrAsAnsiText(nullptr), QString());
}

} // namespace
