// The main window with the Open and Save dialogs, the message box and the
// question box scripted: each use of the Open dialog takes the next path
// given (or cancels), the Save dialog takes nextSave, the question box the
// next of answers; every message and question shown is kept.
#ifndef QUILTMARK_TESTS_SUPPORT_OPEN_SESSION_H
#define QUILTMARK_TESTS_SUPPORT_OPEN_SESSION_H

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

#include "platform/forms/common_dialog.h"
#include "platform/forms/runtime.h"

#include "tests/support/main_window_fixture.h"

class OpenSession : public MainWindow {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the test's folder and returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes);
    // Copies a pattern file of tests/data/patterns into the test's folder,
    // under the same name, and returns its path.
    QString CopyPatternFixture(const QString& name);
    // The bytes of a file.
    static QByteArray ReadFile(const QString& path);
    // A picture file in the given format ("bmp", "jpeg") of w x h pixels,
    // every pixel `colour`.
    QString WritePicture(const QString& name, int w, int h, QRgb colour,
                         const char* format = "bmp");

    // Runs the Open command (the Click of imgLoad) with `path` chosen, or a
    // cancel for nothing.
    void Open(const std::optional<QString>& path);
    // Imports a 32 x 32 blue picture through both choosers: stretched, then
    // palette 3.
    void Import();
    // Drops the file at `path` on the main window, as a file manager does.
    void Drop(const QString& path);
    // What the clipboard holds: a text, or a picture.
    static void SetClipboardText(const QString& text);
    static void SetClipboardPicture(const QImage& picture);

    // The pixels of a device context's 32 x 32 top-left square.
    static QImage Square(HDC dc);

    QStringList messages;      // every message box, in order
    QStringList dialogFolders; // the folder each use of the Open dialog started in
    QStringList dialogNames;   // and the name it had selected there

    // The Save dialog's answer at each use (nothing: a cancel), and what
    // each use showed.
    std::optional<forms::CommonDialog::Choice> nextSave;
    std::vector<forms::CommonDialog::Use> saveUses;
    // The question box's answers, in order (Cancel once none is left), and
    // every question asked.
    std::deque<forms::Answer> answers;
    QStringList questions;
};

// The message of the Open command's error trap.
QString LoadError(int number, const QString& description);

#endif
