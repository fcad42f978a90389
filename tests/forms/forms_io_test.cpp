// The forms runtime's file services: the Open dialog's filter, text to
// integer, binary file reads and LoadPicture, on files made here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>

#include "platform/core/runtime_error.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/controls.h"
#include "platform/pictures/picture.h"
#include "tests/support/gif_writer.h"
#include "tests/support/pictures.h"
#include "tests/support/temporary_folder.h"

namespace {

using testing::HasSubstr;

// Runs the action and turns its outcome into a number: that of the core::RuntimeError it throws,
// or 0 when it returns normally. An exception of another type is not caught here and fails the
// calling test, so 0 means that nothing was thrown.
int32_t ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const core::RuntimeError& error) {
        return error.Number();
    }
    return 0;
}

// Gives the file tests a suite name of their own; the temporary folder, m_dir and Write come from
// the base.
class FormsFiles : public support::TemporaryFolder {};

TEST(OpenDialogFilter, SplitsTextAndPatterns) {
    const auto entries = forms::ParseFilter(QStringLiteral(
        "All Supported Files |*.qmp;*.gif;*.jpg;*.bmp;*.hvs|Quiltmark Patterns (*.qmp)|*.qmp|"
        "Image Files|*.bmp;*.jpg;*.gif|Hearthify Files (*.hvs)|*.hvs|"));
    // The space before the first bar belongs to the text and is kept. The bar that ends the filter
    // adds no empty fifth entry, and the patterns keep the order in which they were written.
    const std::vector<forms::FilterEntry> expected = {
        {QStringLiteral("All Supported Files "), {"*.qmp", "*.gif", "*.jpg", "*.bmp", "*.hvs"}},
        {QStringLiteral("Quiltmark Patterns (*.qmp)"), {"*.qmp"}},
        {QStringLiteral("Image Files"), {"*.bmp", "*.jpg", "*.gif"}},
        {QStringLiteral("Hearthify Files (*.hvs)"), {"*.hvs"}},
    };
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(forms::ParseFilter(QString()).empty());
    // A text without a pattern after it makes no entry: three pieces give the one pair "Odd" and
    // "*.x", and "Dangling" is dropped.
    EXPECT_EQ(forms::ParseFilter(QStringLiteral("Odd|*.x|Dangling")).size(), 1u);
}

// SetScript puts a function in place of the user. It belongs to the class and not to one dialog,
// so it stays in force until it is set again.
TEST(OpenDialog, ScriptedChoiceAndCancel) {
    forms::CommonDialog dialog;
    dialog.Filter = QStringLiteral("Patterns|*.qmp|");
    // Starts as a text no folder would have, so the check for an empty folder after ShowOpen also
    // shows that the script ran.
    QString seenFolder = QStringLiteral("unset");
    forms::CommonDialog::SetScript([&](const forms::CommonDialog::Use& use) {
        EXPECT_FALSE(use.Save);
        EXPECT_EQ(use.Entries.size(), 1u);
        seenFolder = use.Folder;
        return std::optional(
            forms::CommonDialog::Choice{QStringLiteral("/tmp/some folder/flower.qmp")});
    });
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("flower.qmp"));
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/some folder/flower.qmp"));
    EXPECT_EQ(seenFolder, QString());

    // A second use starts in the folder of the first; a cancel keeps the
    // earlier choice and raises the cancel error.
    forms::CommonDialog::SetScript([&](const forms::CommonDialog::Use& use) {
        seenFolder = use.Folder;
        return std::optional<forms::CommonDialog::Choice>();
    });
    // The script's empty optional stands for the cancel. ShowOpen reports it by raising an error,
    // so the caller never gets a return value to test.
    EXPECT_EQ(ErrorOf([&] { dialog.ShowOpen(); }), core::kErrCancel);
    EXPECT_EQ(seenFolder, QStringLiteral("/tmp/some folder"));
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("flower.qmp"));
    // The script holds references to this test's locals and would outlive them, so it is removed
    // before they go.
    forms::CommonDialog::SetScript({});
}

// Both entries have the same pattern, so neither the name nor its ending can tell which was
// chosen. Only the index, counted from 0, can.
const QString kTwoForms = QStringLiteral("Binary (*.qmp)|*.qmp|XML (*.qmp)|*.qmp|");

TEST(SaveDialog, ScriptIsToldItIsASaveAndWhatIsProposed) {
    forms::CommonDialog dialog;
    dialog.Filter = kTwoForms;
    dialog.DefaultExt = QStringLiteral(".qmp");
    std::vector<forms::CommonDialog::Use> uses;
    std::optional<forms::CommonDialog::Choice> answer;
    // The script reads `answer` by reference, so each step below changes the reply by assigning to
    // it. Each use is copied into `uses`, where it can be examined after the dialog has returned.
    forms::CommonDialog::SetScript([&](const forms::CommonDialog::Use& use) {
        uses.push_back(use);
        return answer;
    });

    // A full path opens its folder; the entry chosen comes back.
    answer = forms::CommonDialog::Choice{QStringLiteral("/tmp/out/Roses"), 1};
    // Entry 0 is proposed and the script picks entry 1, so the 1 returned is the choice and not
    // the proposal.
    EXPECT_EQ(dialog.ShowSave(QStringLiteral("/tmp/in/heart.qmp"), 0), 1);
    // An ASSERT, because the lines below index into `uses`.
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_TRUE(uses[0].Save);
    EXPECT_EQ(uses[0].Entries.size(), 2u);
    EXPECT_EQ(uses[0].Folder, QStringLiteral("/tmp/in"));
    EXPECT_EQ(uses[0].Name, QStringLiteral("heart.qmp"));
    EXPECT_EQ(uses[0].Entry, 0);
    // The ending is added as the dialog adds it.
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/out/Roses.qmp"));
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("Roses.qmp"));

    // A bare name opens the folder of the last choice; no entry chosen is
    // the one proposed.
    answer = forms::CommonDialog::Choice{QStringLiteral("/tmp/out/b.QMP")};
    // The choice carries a path but no entry, so the proposed 1 comes back.
    EXPECT_EQ(dialog.ShowSave(QStringLiteral("Tulips.qmp"), 1), 1);
    EXPECT_EQ(uses[1].Folder, QStringLiteral("/tmp/out"));
    EXPECT_EQ(uses[1].Name, QStringLiteral("Tulips.qmp"));
    EXPECT_EQ(uses[1].Entry, 1);
    // Endings are compared with regard to case: "b.QMP" does not end in ".qmp", so the ending is
    // added after it.
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/out/b.QMP.qmp"));

    // A cancel keeps the last choice.
    answer.reset();
    EXPECT_EQ(ErrorOf([&] { dialog.ShowSave(QStringLiteral("x.qmp"), 0); }), core::kErrCancel);
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/out/b.QMP.qmp"));
    forms::CommonDialog::SetScript({});
}

TEST(SaveDialog, EndingTable) {
    // The ending is added unless the name already ends in exactly that text, dot and case
    // included. So "aqmp" gains one for want of the dot, "a.qmp.txt" gains one because only its
    // end counts, and a bare ".qmp" is left alone.
    const struct {
        const char* name;
        const char* written;
    } rows[] = {{"a", "a.qmp"},         {"a.qmp", "a.qmp"},
                {"a.QMP", "a.QMP.qmp"}, {"a.qmp.txt", "a.qmp.txt.qmp"},
                {".qmp", ".qmp"},       {"aqmp", "aqmp.qmp"}};
    for (const auto& row : rows)
        EXPECT_EQ(forms::WithEnding(QString::fromLatin1(row.name), QStringLiteral(".qmp")),
                  QString::fromLatin1(row.written))
            << row.name;
    // An empty ending changes nothing, which is the case of a dialog without a DefaultExt.
    EXPECT_EQ(forms::WithEnding(QStringLiteral("a"), QString()), QStringLiteral("a"));
}

// The real Save dialog, answered as the user does: `name` typed into its
// name box, entry `entry` chosen, Enter pressed; a question whether to
// replace a file is answered Yes, and its text kept.
class RealSaveDialog : public support::TemporaryFolder {
  protected:
    void SetUp() override {
        QObject::connect(&poll, &QTimer::timeout, [this] { Tick(); });
        poll.start(5);
    }
    void Answer(const QString& name, int entry) {
        m_name = name;
        m_entry = entry;
        m_answered = false;
        m_chooseAfterName = false;
        replaceQuestion.clear();
    }
    // The same, but the entry chosen after the name is typed, as the user
    // chooses it.
    void AnswerThenChoose(const QString& name, int entry) {
        Answer(name, entry);
        m_chooseAfterName = true;
    }

    QWidget owner;
    QString title, shownName, replaceQuestion;
    // -1 until a dialog has been seen, which no real entry has as its index.
    int shownEntry = -1;

  private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            replaceQuestion = box->text();
            box->button(QMessageBox::Yes)->click();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr || !dialog->isVisible() || std::exchange(m_answered, true)) return;
        title = dialog->windowTitle();
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        shownName = box->text();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        shownEntry = types->currentIndex();
        if (m_chooseAfterName) {
            box->setText(m_name);
            types->setCurrentIndex(m_entry);
            emit types->activated(m_entry);
        } else {
            types->setCurrentIndex(m_entry);
            box->setText(m_name);
        }
        // Pressed after this tick, which the question must not wait for.
        QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
    }

    QTimer poll;
    QString m_name;
    int m_entry = 0;
    bool m_answered = true;
    bool m_chooseAfterName = false;
};

// The Open dialog shows, at its next use, the entry chosen at the last.
TEST_F(RealSaveDialog, OpenDialogRemembersTheEntryChosen) {
    forms::CommonDialog dialog(&owner);
    dialog.Filter = QStringLiteral("All |*.qmp;*.gif|Patterns (*.qmp)|*.qmp|Pictures|*.gif|");
    const QString picture = Write(QStringLiteral("rose.gif"), "GIF89a");
    // Chooses "Pictures", the third entry, at index 2. The file exists, as the dialog needs for
    // opening.
    Answer(picture, 2);
    dialog.ShowOpen();
    EXPECT_EQ(shownEntry, 0);
    EXPECT_EQ(dialog.FileName, picture);
    Answer(picture, 1);
    dialog.ShowOpen();
    // Tick reads the entry before it sets the new one, so this 2 comes from the first use and not
    // from the 1 just given to Answer.
    EXPECT_EQ(shownEntry, 2);
}

TEST_F(RealSaveDialog, AddsTheEndingBeforeAskingToReplaceAndKeepsLinks) {
    forms::CommonDialog dialog(&owner);
    dialog.Filter = kTwoForms;
    dialog.DefaultExt = QStringLiteral(".qmp");
    // The file is there under its full name only. Were the ending added after the check for an
    // existing file, "flower" would be looked for, not found, and no question asked.
    const QString existing = Write(QStringLiteral("flower.qmp"), "old");

    // "flower" is flower.qmp, which is there: the question names it.
    Answer(QStringLiteral("flower"), 1);
    // The full path opens the temporary folder, which is where the bare name "flower" is then
    // looked up.
    EXPECT_EQ(dialog.ShowSave(m_dir.filePath(QStringLiteral("proposed.qmp")), 0), 1);
    EXPECT_EQ(title, QStringLiteral("Save As"));
    EXPECT_EQ(shownName, QStringLiteral("proposed.qmp"));
    EXPECT_THAT(replaceQuestion.toStdString(), HasSubstr("flower.qmp already exists"));
    EXPECT_EQ(dialog.FileName, existing);

    // A link is given back as it is, not the file it leads to.
    QDir(m_dir.path()).mkdir(QStringLiteral("elsewhere"));
    const QString target = Write(QStringLiteral("elsewhere/target.qmp"), "kept");
    const QString link = m_dir.filePath(QStringLiteral("link.qmp"));
    ASSERT_TRUE(QFile::link(target, link));
    Answer(QStringLiteral("link.qmp"), 0);
    // The bare "x.qmp" leaves the dialog in the folder of the last choice, so "link.qmp" is found
    // there. The 0 returned is the entry set in the combo box, not the proposed 1.
    EXPECT_EQ(dialog.ShowSave(QStringLiteral("x.qmp"), 1), 0);
    EXPECT_EQ(dialog.FileName, link);
    EXPECT_THAT(replaceQuestion.toStdString(), HasSubstr("link.qmp already exists"));
}

const QString kChartForms = QStringLiteral("PDF|*.pdf|Plain PDF|*.pdf|SVG|*.svg|PNG|*.png|");

TEST_F(RealSaveDialog, WithTheEntrysEndingTheNameFollowsTheEntryChosen) {
    forms::CommonDialog dialog(&owner);
    dialog.Filter = kChartForms;
    dialog.DefaultExt = QStringLiteral(".qmp");
    const auto ofEntry = forms::CommonDialog::SaveEnding::OfEntry;

    // Chosen after the name: the entry's ending replaces the name's.
    const struct {
        const char* typed;
        int entry;
        const char* written;
    } rows[] = {{"chart.pdf", 3, "chart.png"},
                {"chart.pdf", 1, "chart.pdf"},
                {"chart.txt", 2, "chart.svg"},
                {"chart", 2, "chart.svg"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        AnswerThenChoose(QString::fromLatin1(row.typed), row.entry);
        EXPECT_EQ(dialog.ShowSave(m_dir.filePath(QStringLiteral("proposed.pdf")), 0, ofEntry),
                  row.entry);
        EXPECT_EQ(dialog.FileTitle, QLatin1String(row.written));
    }

    // A bare name gets the entry's ending; without OfEntry, DefaultExt.
    Answer(QStringLiteral("bare"), 2);
    EXPECT_EQ(dialog.ShowSave(QStringLiteral("proposed.pdf"), 0, ofEntry), 2);
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("bare.svg"));
    Answer(QStringLiteral("bare"), 2);
    dialog.ShowSave(QStringLiteral("proposed.pdf"), 0);
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("bare.qmp"));
}

TEST(SaveDialog, ScriptedTheEndingIsTheEntrysAsWell) {
    forms::CommonDialog dialog;
    dialog.Filter = kChartForms;
    forms::CommonDialog::SetScript([](const forms::CommonDialog::Use&) {
        return std::optional(forms::CommonDialog::Choice{QStringLiteral("/tmp/out/rose"), 2});
    });
    EXPECT_EQ(dialog.ShowSave(QStringLiteral("rose-chart.pdf"), 0,
                              forms::CommonDialog::SaveEnding::OfEntry),
              2);
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/out/rose.svg"));
    forms::CommonDialog::SetScript({});

    const struct {
        const char* pattern;
        const char* ending;
    } rows[] = {{"*.svg", ".svg"}, {"*.tar.gz", ".tar.gz"}, {"*", ""},
                {"*.*", ""},       {"a*.png", ""},          {"*.", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(forms::EntryEnding({QString(), {QString::fromLatin1(row.pattern)}}),
                  QString::fromLatin1(row.ending))
            << row.pattern;
}

// A picture box takes a file as it takes the decoded picture, whether the
// picture is decoded straight into its bitmap (a plain JPEG) or not.
TEST_F(FormsFiles, PictureBoxLoadsAFileAsItsPicture) {
    // The colour differs from pixel to pixel, with red up to 39 * 6 = 234 and green up to 29 * 8 =
    // 232, so a shifted, turned or mirrored picture would not match.
    QImage photo(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 6, y * 8, 90));
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
    } rows[] = {
        {"plain.jpg", support::Encoded(photo, "jpeg"), {40, 30}},
        {"turned.jpg",
         support::Encoded(photo, "jpeg", {.turn = QImageIOHandler::TransformationRotate90}),
         {30, 40}},
        {"plain.bmp", support::Encoded(photo, "bmp"), {40, 30}},
        {"clear.gif", gif::TwoPixels(), {2, 1}},
    };
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        QWidget window;
        forms::PictureBox box(&window);
        // With AutoSize the box takes the picture's size, and with the scale in pixels that size
        // can be compared directly with the row's.
        box.SetAutoSize(true);
        box.SetScaleMode(forms::ScaleMode::Pixels);
        box.LoadPicture(path);
        ASSERT_EQ(QSize(box.ScalePixelWidth(), box.ScalePixelHeight()), row.size) << row.name;
        const QImage expected = pictures::LoadPicture(path);
        for (int y = 0; y < row.size.height(); ++y)
            for (int x = 0; x < row.size.width(); ++x) {
                // A COLORREF has red in its lowest byte and a QRgb has blue there, so the parts
                // are taken out and put together again before comparing.
                const COLORREF pixel = GetPixel(box.hDC(), x, y);
                ASSERT_EQ(qRgb(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)),
                          expected.pixel(x, y))
                    << row.name << " at " << x << ", " << y;
            }
    }
    // A file cut short raises, in place or not.
    QWidget window;
    forms::PictureBox box(&window);
    const QByteArray jpeg = support::Encoded(photo, "jpeg");
    EXPECT_EQ(ErrorOf([&] { box.LoadPicture(Write(QStringLiteral("cut.jpg"), jpeg.left(300))); }),
              core::kErrInvalidPicture);
}

// A JPEG decoded straight into a bitmap made for it, which is not filled
// first: should the file fail, the box is left at the picture's size in its
// back colour, and nothing its memory held shows. Large and small bitmaps
// take their memory in different ways.
TEST_F(FormsFiles, PictureBoxThatFailsWhileDecodingIsLeftInItsBackColour) {
    for (const QSize size : {QSize(40, 30), QSize(1200, 900)}) {
        // Red and green wrap past 255 in the large picture, as qRgb keeps the low eight bits of
        // each part.
        QImage photo(size, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x, y, 90));
        const QByteArray jpeg = support::Encoded(photo, "jpeg");
        // Cut halfway through the scan.
        const qsizetype scan = jpeg.indexOf("\xff\xda");
        const QByteArray cut = jpeg.left(scan + (jpeg.size() - scan) / 2);
        QWidget window;
        forms::PictureBox box(&window);
        box.SetAutoSize(true);
        box.SetScaleMode(forms::ScaleMode::Pixels);
        // Three different parts, so swapped channels would show in the check of the bits.
        box.SetBackColor(RGB(0, 128, 255));
        EXPECT_EQ(ErrorOf([&] { box.LoadPicture(Write(QStringLiteral("cut.jpg"), cut)); }),
                  core::kErrInvalidPicture);
        int width = 0, height = 0, stride = 0;
        // Reads the bitmap's own memory. The stride is used as a count of 32-bit pixels, not
        // bytes, to step from row to row.
        const uint32_t* bits = GetMemoryDCBits(box.hDC(), &width, &height, &stride);
        ASSERT_EQ(QSize(width, height), size);
        // In memory blue is the lowest byte, so RGB(0, 128, 255) reads as 0x000080FF. The mask
        // leaves out the top byte, which is no part of the colour.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(bits[y * stride + x] & 0x00FFFFFFu, 0x000080FFu)
                    << size.width() << " at " << x << ", " << y;
    }
}

} // namespace
