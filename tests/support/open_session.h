// The main window with the Open dialog and the message box scripted: each
// use of the dialog takes the next path given (or cancels), and every
// message shown is kept.
#ifndef QUILTMARK_TESTS_SUPPORT_OPEN_SESSION_H
#define QUILTMARK_TESTS_SUPPORT_OPEN_SESSION_H

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

#include "tests/support/main_window_fixture.h"

class OpenSession : public MainWindow {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the test's folder and returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes);
    // A picture file in the given format ("bmp", "jpeg") of w x h pixels,
    // every pixel `colour`.
    QString WritePicture(const QString& name, int w, int h, QRgb colour,
                         const char* format = "bmp");

    // Runs the Open command (the Click of imgLoad) with `path` chosen, or a
    // cancel for nothing.
    void Open(const std::optional<QString>& path);

    // The pixels of a device context's 32 x 32 top-left square.
    static QImage Square(HDC dc);

    QStringList messages;      // every message box, in order
    QStringList dialogFolders; // the folder each use of the dialog started in
};

// The message of the Open command's error trap.
QString LoadError(int number, const QString& description);

#endif
