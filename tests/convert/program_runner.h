// The real converter run as a user runs it, for the program tests: its
// status, what it printed, in a scratch folder of the test's own.
#ifndef QUILTMARK_TESTS_CONVERT_PROGRAM_RUNNER_H
#define QUILTMARK_TESTS_CONVERT_PROGRAM_RUNNER_H

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace program {

struct Outcome {
    int status = -1;
    QString errors;    // standard error
    QByteArray output; // standard output
};

struct Run {
    QStringList arguments; // paths keep their bytes as core::DecodeNativeName gives them
    QByteArray input;      // standard input
    std::optional<QProcessEnvironment> environment; // the test's when not given
    bool asNobody = false; // as the user nobody, where the test runs as root
    QString inputFile;     // standard input redirected from this file, in place of `input`
};

// Runs quiltmark-convert and waits for it (a minute at most).
Outcome RunConverter(const Run& run);

// The same, arguments only.
Outcome RunConverter(const QStringList& arguments);

// Whether the tests run as root (and so read every file whatever its mode).
bool RunningAsRoot();

} // namespace program

#endif
