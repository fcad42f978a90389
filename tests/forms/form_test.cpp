// Windows: the order of their events, their one instance, their bitmap; the
// message box, the dispatcher and the end of the program.
#include "platform/forms/form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/runtime.h"
#include "platform/core/runtime_error.h"

namespace {

using testing::HasSubstr;
using testing::Not;

std::vector<std::string> g_log;
bool g_failLoad = false;

class RecordingForm : public forms::Form {
  public:
    RecordingForm() {
        SetCaption(QStringLiteral("Recording"));
        SetClientSize(1500, 750); // 100 x 50 pixels
    }

  protected:
    void Form_Load() override {
        g_log.push_back(isVisible() ? "Load while shown" : "Load");
        if (g_failLoad) forms::Raise(forms::kErrInvalidPicture, "Invalid picture: test");
    }
    void Form_Resize() override { g_log.push_back("Resize"); }
    void Form_Unload() override {
        g_log.push_back("Unload");
        std::fprintf(stderr, "Unload ran\n");
    }
};

void DeleteUnloadedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Windows : public testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        g_failLoad = false;
    }
    void TearDown() override {
        if (forms::IsLoaded<RecordingForm>()) forms::Instance<RecordingForm>().Unload();
        DeleteUnloadedWindows();
    }
};

TEST_F(Windows, LoadRunsAtFirstUseBeforeShowAndResizeComesWithTheFirstShow) {
    EXPECT_FALSE(forms::IsLoaded<RecordingForm>());
    RecordingForm& form = forms::Instance<RecordingForm>();
    EXPECT_TRUE(forms::IsLoaded<RecordingForm>());
    EXPECT_EQ(&forms::Instance<RecordingForm>(), &form); // one instance, loaded once
    EXPECT_EQ(g_log, std::vector<std::string>{"Load"});

    form.Show();
    EXPECT_TRUE(form.isVisible());
    form.Show();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Load", "Resize"}));

    form.Unload();
    EXPECT_FALSE(forms::IsLoaded<RecordingForm>());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(g_log, (std::vector<std::string>{"Load", "Resize", "Unload"}));
    DeleteUnloadedWindows();

    forms::Instance<RecordingForm>(); // a new instance, loaded afresh
    EXPECT_EQ(g_log.back(), "Load");
}

TEST_F(Windows, WindowWhoseLoadFailsDoesNotStayLoaded) {
    g_failLoad = true;
    try {
        forms::Instance<RecordingForm>();
        FAIL() << "the error of Load was not passed on";
    } catch (const forms::RuntimeError& error) {
        EXPECT_EQ(error.Number(), forms::kErrInvalidPicture);
    }
    EXPECT_FALSE(forms::IsLoaded<RecordingForm>());
    g_failLoad = false;
    forms::Instance<RecordingForm>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Load", "Load"}));
}

TEST_F(Windows, CloseBoxUnloadsTheWindow) {
    RecordingForm& form = forms::Instance<RecordingForm>();
    form.Show();
    form.close();
    EXPECT_FALSE(forms::IsLoaded<RecordingForm>());
    EXPECT_EQ(g_log.back(), "Unload");
}

TEST_F(Windows, ClientSizeInTwipsAndTheBitmapThatIsShown) {
    RecordingForm& form = forms::Instance<RecordingForm>();
    EXPECT_EQ(form.size(), QSize(100, 50));
    EXPECT_EQ(form.ScalePixelWidth(), 100);
    EXPECT_EQ(form.ScalePixelHeight(), 50);
    EXPECT_FLOAT_EQ(form.Width(), 1500.0f);
    form.Show();
    form.FilledBox(150, 150, 300, 300, RGB(0, 0, 255)); // pixels 10 to 20
    form.Refresh();
    const QImage shown = form.grab().toImage();
    EXPECT_EQ(shown.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(25, 15), qRgb(255, 255, 255));
}

TEST_F(Windows, CenterScreenPlacesTheWindowInTheMiddle) {
    RecordingForm& form = forms::Instance<RecordingForm>();
    form.SetBorderStyle(forms::BorderStyle::None);
    form.SetStartUpPosition(forms::StartUpPosition::CenterScreen);
    form.Show();
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((form.geometry().center() - middle).manhattanLength(), 2);
}

TEST(MessageBox, ShowsTheTextWithOkOnlyNoIconAndTheProgramsCaption) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->accept();
    });
    forms::MsgBox(QStringLiteral("This is not a supported file!"));
    EXPECT_EQ(title, QStringLiteral("Quiltmark"));
    EXPECT_EQ(text, QStringLiteral("This is not a supported file!"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST(MessageBox, ScriptTakesThePromptInsteadOfABox) {
    std::vector<QString> prompts;
    forms::SetMessageBoxScript([&](const QString& prompt) { prompts.push_back(prompt); });
    forms::MsgBox(QStringLiteral("one"));
    forms::SetMessageBoxScript({});
    EXPECT_EQ(prompts, std::vector<QString>{QStringLiteral("one")});
}

// In a death test's process: message boxes go to stderr.
void PrintMessageBoxes() {
    forms::SetMessageBoxScript(
        [](const QString& prompt) { std::fprintf(stderr, "[%s]\n", qPrintable(prompt)); });
}

TEST(DispatcherDeathTest, ErrorThatAHandlerLetsOutIsReportedAndEndsTheProgram) {
    EXPECT_EXIT(
        {
            PrintMessageBoxes();
            forms::Dispatch(
                [] { forms::Raise(forms::kErrFileNotFound, "File not found: libx.so"); });
            std::fprintf(stderr, "went on\n");
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        testing::AllOf(HasSubstr("[Run-time error '53':\n\nFile not found: libx.so]"),
                       Not(HasSubstr("went on"))));
}

TEST(DispatcherDeathTest, OtherExceptionsAreReportedWithTheirOwnNumbers) {
    EXPECT_EXIT(
        {
            PrintMessageBoxes();
            forms::Dispatch([] { throw std::bad_alloc(); });
        },
        testing::ExitedWithCode(1), HasSubstr("[Run-time error '7':\n\nOut of memory]"));
    EXPECT_EXIT(
        {
            PrintMessageBoxes();
            forms::Dispatch([] { throw std::logic_error("oops"); });
        },
        testing::ExitedWithCode(1), HasSubstr("[Run-time error '51':\n\noops]"));
}

TEST(DispatcherDeathTest, ErrorInAResizeEventEndsTheProgram) {
    class FailingResize : public forms::Form {
      protected:
        void Form_Resize() override { forms::Raise(forms::kErrOverflow); }
    };
    EXPECT_EXIT(
        {
            PrintMessageBoxes();
            forms::Instance<FailingResize>().Show();
        },
        testing::ExitedWithCode(1), HasSubstr("[Run-time error '6':\n\nOverflow]"));
}

TEST(Dispatcher, HandlerWithoutErrorJustRuns) {
    bool ran = false;
    forms::Dispatch([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(EndDeathTest, EndsAtOnceWithStatusZeroAndNoUnloadEvent) {
    EXPECT_EXIT(
        {
            forms::Instance<RecordingForm>().Show();
            std::fprintf(stderr, "before End\n");
            forms::End();
        },
        testing::ExitedWithCode(0),
        testing::AllOf(HasSubstr("before End"), Not(HasSubstr("Unload ran"))));
}

} // namespace
