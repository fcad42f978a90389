/*
 * Routes messages from Qt and libtiff to the innermost scope on the calling thread. The first
 * scope installs process-wide handlers that stay in place; they find their target through a
 * thread-local pointer, set by the constructor and put back by the destructor.
 */
#include "platform/pictures/decoder_words.h"

#include <QtGlobal>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include <tiffio.h>

namespace pictures {

namespace {

thread_local DecoderWords* t_words = nullptr;
QtMessageHandler g_qtHandler = nullptr; // the one before ours

void KeepQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Fatal messages still reach the earlier handler, as Qt aborts after them and the kept words
    // would be lost.
    if (t_words != nullptr && type != QtFatalMsg)
        t_words->Add(message);
    else if (g_qtHandler != nullptr)
        g_qtHandler(type, context, message);
}

void KeepTiffMessage(const char* module, const char* format, va_list arguments) {
    if (t_words == nullptr) return;
    char text[512];
    // Cuts a message to 511 bytes and the terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    QString words = QString::fromLocal8Bit(text);
    if (module != nullptr && *module != '\0')
        words = QString::fromLocal8Bit(module) + QStringLiteral(": ") + words;
    t_words->Add(words);
}

} // namespace

DecoderWords::DecoderWords() : m_outer(t_words) {
    // Once only: a second install would save KeepQtMessage as its own fallback, recursing without
    // end.
    static std::once_flag installed;
    std::call_once(installed, [] {
        g_qtHandler = qInstallMessageHandler(KeepQtMessage);
        TIFFSetErrorHandler(KeepTiffMessage);
        TIFFSetWarningHandler(KeepTiffMessage);
    });
    t_words = this;
}

DecoderWords::~DecoderWords() {
    // Right only if scopes end in reverse order, on the thread that made them.
    t_words = m_outer;
}

void DecoderWords::Add(const QString& words) {
    const QString line = words.simplified();
    if (!line.isEmpty() && !m_said.contains(line)) m_said << line;
}

QString WithWords(const QString& why, const QStringList& said) {
    if (said.isEmpty()) return why;
    return why + QStringLiteral(" (") + said.mid(0, 4).join(QStringLiteral("; ")) +
           QLatin1Char(')');
}

} // namespace pictures
