/*
 * Runs the main window with its dialogs answered by functions that SetUp installs and TearDown
 * removes. They record what was asked in the fixture's members and take answers from there, except
 * for the Open dialog's path, which Open leaves in a file-level variable just before it triggers
 * the command. Import drives the two choosers in turn on top of Open, and the remaining helpers
 * make files, fill the clipboard and read pixels.
 */
#include "tests/support/open_session.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "designer/files/open_command.h"
#include "designer/import/frmHearthify.h"
#include "designer/import/frmRender.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/runtime.h"
#include "tests/support/pictures.h"

namespace {
// Using the choice does not clear it: it holds until the next Open or SetUp.
std::optional<QString> g_nextChoice;
}

// The number is filled in first: its digits cannot form a place marker, whereas a description
// holding one would be altered by a later arg().
QString LoadError(int number, const QString& description) {
    return QStringLiteral("There was an error loading your file.\r\n%1: %2")
        .arg(number)
        .arg(description);
}

void OpenSession::SetUp() {
    MainWindow::SetUp();
    g_nextChoice.reset();
    forms::SetMessageBoxScript([this](const QString& prompt) { messages << prompt; });
    forms::SetQuestionBoxScript([this](const QString& prompt, forms::Buttons) {
        questions << prompt;
        // Without this check an unplanned question would call front() on an empty deque, which is
        // undefined.
        if (answers.empty()) return forms::Answer::Cancel;
        const forms::Answer answer = answers.front();
        answers.pop_front();
        return answer;
    });
    forms::CommonDialog::SetScript(
        [this](const forms::CommonDialog::Use& use) -> std::optional<forms::CommonDialog::Choice> {
            // One script serves both dialogs; a save is answered before the Open dialog's lists
            // and choice are touched.
            if (use.Save) {
                saveUses.push_back(use);
                return nextSave;
            }
            dialogFolders << use.Folder;
            dialogNames << use.Name;
            if (!g_nextChoice) return std::nullopt;
            return forms::CommonDialog::Choice{*g_nextChoice};
        });
}

void OpenSession::TearDown() {
    for (forms::Form* chooser :
         {forms::FindLoadedForm(typeid(frmRender)), forms::FindLoadedForm(typeid(frmHearthify))})
        if (chooser) chooser->Unload();
    frmRender::CurLikeness = frmRender::kDesigner; // as the next start of the program has it
    // The scripts capture this fixture, which is destroyed after TearDown, so none may stay
    // installed.
    forms::CommonDialog::SetScript({});
    forms::SetMessageBoxScript({});
    forms::SetQuestionBoxScript({});
    MainWindow::TearDown();
}

QString OpenSession::WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded
    // and the test goes on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
    return path;
}

QString OpenSession::CopyPatternFixture(const QString& name) {
    return WriteFile(name, ReadFile(QStringLiteral(QUILTMARK_TEST_DATA_DIR "/patterns/") + name));
}

QByteArray OpenSession::ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString OpenSession::WritePicture(const QString& name, int w, int h, QRgb colour,
                                  const char* format) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    return WriteFile(name, support::Encoded(picture, format));
}

void OpenSession::Open(const std::optional<QString>& path) {
    // Set before the click, because the dialog script reads it while the command runs.
    g_nextChoice = path;
    MainForm().imgLoad_Click();
    QCoreApplication::processEvents();
}

void OpenSession::Import() {
    Open(WritePicture(QStringLiteral("photo.bmp"), 32, 32, qRgb(0, 0, 255)));
    forms::Instance<frmHearthify>().picStretch_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The index counts from 0, so 2 picks palette 3.
    forms::Instance<frmRender>().picPalette_Click(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OpenSession::Drop(const QString& path) {
    OpenDropped({QUrl::fromLocalFile(path)});
    QCoreApplication::processEvents();
}

void OpenSession::SetClipboardText(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void OpenSession::SetClipboardPicture(const QImage& picture) {
    auto* data = new QMimeData;
    data->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(data);
}

QImage OpenSession::Square(HDC dc) {
    QImage square(32, 32, QImage::Format_RGB32);
    // Shown turns each COLORREF into an opaque pixel, so the square can be compared with a part of
    // a grab.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) square.setPixel(x, y, Shown(GetPixel(dc, x, y)));
    return square;
}
