/*
 * Starts the real converter as a child process, feeds its standard input, waits for it and gathers
 * its exit status and both outputs. Arguments go straight to QProcess when UTF-8 can carry them,
 * and otherwise through a shell line that rebuilds their bytes. A failed start or a timeout is
 * recorded as a test failure, yet an Outcome is still returned.
 */
#include "tests/convert/program_runner.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/core/native_name.h"

namespace program {

Outcome RunConverter(const Run& run) {
    QProcess process;
    if (run.environment) process.setProcessEnvironment(*run.environment);
    if (run.asNobody && RunningAsRoot())
        process.setChildProcessModifier([] {
            // The group goes first: once the user is given up, the process may no longer change
            // its group.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
        });
    if (!run.inputFile.isEmpty()) process.setStandardInputFile(run.inputFile);
    const QString program = QStringLiteral(QUILTMARK_PROGRAM_DIR "/quiltmark-convert");
    bool bytes = false;
    for (const QString& argument : run.arguments)
        bytes = bytes || core::EncodeNativeName(argument) != argument.toUtf8();
    if (!bytes) {
        process.start(program, run.arguments);
    } else {
        // QProcess passes text, which loses bytes that are not UTF-8; the
        // shell's printf makes each argument from its bytes in octal.
        QString script = QStringLiteral("exec '%1'").arg(program);
        for (const QString& argument : run.arguments) {
            QString octal;
            // Byte 0xE9 becomes \351; with every byte escaped, quotes and percent signs mean
            // nothing to the shell or to printf.
            for (const char byte : core::EncodeNativeName(argument))
                octal += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
            script += QStringLiteral(" \"$(printf '%1')\"").arg(octal);
        }
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    }
    EXPECT_TRUE(process.waitForStarted());
    if (run.inputFile.isEmpty()) {
        process.write(run.input);
        // Without this a converter reading to the end of its input would wait for ever.
        process.closeWriteChannel();
    }
    EXPECT_TRUE(process.waitForFinished(60000));
    Outcome outcome;
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.errors = QString::fromUtf8(process.readAllStandardError());
    outcome.output = process.readAllStandardOutput();
    return outcome;
}

Outcome RunConverter(const QStringList& arguments) {
    return RunConverter(Run{arguments, {}, {}, false, {}});
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

} // namespace program
