// Windows: the order of their events, their one instance, their bitmap, what
// a disabled one does when it is reached, drops, the click guard; the message
// box, the dispatcher and the end of the program.
#define QTEST_QPA_MOUSE_HANDLING // route test clicks through the window, as real ones go
#include "platform/forms/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/runtime_error.h"
#include "platform/forms/controls.h"
#include "platform/forms/runtime.h"
#include "tests/support/stamped_mouse.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Drives windows, the message and question boxes, the dispatcher and the end of the program with
// Qt events, then checks what came out: logged events, click counts, pixels, box contents or a
// child process's stderr. forms::Instance creates and loads a window at first use, so a window
// outlives its test unless it is unloaded; the fixtures do that and then have the deferred deletes
// carried out. The flags at file level steer the Load handlers and must be set before the call
// that loads the window. Mouse presses carry made-up times, so the click guard can be tested
// against exact intervals.
std::vector<std::string> g_log;
// Read by RecordingForm's Load, so it works only when set before the Instance call that loads the
// window. SetUp clears it, since globals carry over from one test to the next.
bool g_failLoad = false;

class RecordingForm : public forms::Form {
  public:
    RecordingForm() {
        SetCaption(QStringLiteral("Recording"));
        // 15 twips make a pixel: 1500 / 15 = 100 and 750 / 15 = 50.
        SetClientSize(1500, 750); // 100 x 50 pixels
    }

  protected:
    void Form_Load() override {
        // The two texts make a wrong order visible: a Load that came after the window was shown
        // would log a string that no expected log contains. The entry is written before the raise,
        // so a failed Load is counted too.
        g_log.push_back(isVisible() ? "Load while shown" : "Load");
        if (g_failLoad)
            core::Raise(core::kErrInvalidPicture, QStringLiteral("Invalid picture: test"));
    }
    void Form_Resize() override { g_log.push_back("Resize"); }
    void Form_Unload() override {
        g_log.push_back("Unload");
        // g_log of a death test's child process is out of the parent's reach, so the event also
        // leaves a trace on stderr, which EXPECT_EXIT can match.
        std::fprintf(stderr, "Unload ran\n");
    }
};

// An unloaded window lives on until its deferred delete is delivered, and processEvents does not
// deliver those. Until this call a test may still look at a window it has unloaded; afterwards its
// references dangle.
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
        // Asked first, because Instance would otherwise load a fresh window only to unload it,
        // running its events once more.
        if (forms::IsLoaded<RecordingForm>()) forms::Instance<RecordingForm>().Unload();
        DeleteUnloadedWindows();
    }
};

// Follows one window through its whole life by comparing the complete log after each stage, so an
// event too many fails as well as one missing. The second Show must add no second Resize.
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
    // Reading the window after Unload is possible only because its delete is still pending; the
    // reference must not be used once DeleteUnloadedWindows has run.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(g_log, (std::vector<std::string>{"Load", "Resize", "Unload"}));
    DeleteUnloadedWindows();

    forms::Instance<RecordingForm>(); // a new instance, loaded afresh
    EXPECT_EQ(g_log.back(), "Load");
}

// The error raised inside Load has to come out of the Instance call itself, and the half-loaded
// window must be gone afterwards.
TEST_F(Windows, WindowWhoseLoadFailsDoesNotStayLoaded) {
    g_failLoad = true;
    try {
        forms::Instance<RecordingForm>();
        FAIL() << "the error of Load was not passed on";
    } catch (const core::RuntimeError& error) {
        EXPECT_EQ(error.Number(), core::kErrInvalidPicture);
    }
    EXPECT_FALSE(forms::IsLoaded<RecordingForm>());
    g_failLoad = false;
    forms::Instance<RecordingForm>();
    // The second "Load" proves that a new window was made. Had the failed one been kept, the
    // second Instance call would have returned it without an event and the log would hold one
    // entry.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Load", "Load"}));
}

TEST_F(Windows, CloseBoxUnloadsTheWindow) {
    RecordingForm& form = forms::Instance<RecordingForm>();
    form.Show();
    // QWidget::close sends the same close event that the window system's close box leads to.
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
    // The last two numbers are the opposite corner, not a size: 150 / 15 = 10 and 300 / 15 = 20.
    // Taken as a size, the box would reach pixel 30 and the white pixel checked at x = 25 would be
    // blue.
    form.FilledBox(150, 150, 300, 300, RGB(0, 0, 255)); // pixels 10 to 20
    form.Refresh();
    // grab has the widget paint itself into a pixmap, so the pixels are those the window shows,
    // not those read straight from its bitmap.
    const QImage shown = form.grab().toImage();
    EXPECT_EQ(shown.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(25, 15), qRgb(255, 255, 255));
}

TEST_F(Windows, CenterScreenPlacesTheWindowInTheMiddle) {
    RecordingForm& form = forms::Instance<RecordingForm>();
    // geometry() leaves the window frame out; without a border it is the whole window, so its
    // centre can be compared with the screen's.
    form.SetBorderStyle(forms::BorderStyle::None);
    form.SetStartUpPosition(forms::StartUpPosition::CenterScreen);
    form.Show();
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // QRect::center rounds down for even sizes. manhattanLength adds both axes, so one pixel off
    // in each direction still passes.
    EXPECT_LE((form.geometry().center() - middle).manhattanLength(), 2);
}

TEST_F(Windows, AfterFirstPaintRunsQueuedOnceTheWindowHasBeenPainted) {
    RecordingForm& form = forms::Instance<RecordingForm>();
    struct PaintLog : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) g_log.push_back("Paint");
            // Returning false lets the paint go on to the window; true would swallow it and the
            // window would never be painted. The filter sees the event before the window does, so
            // "Paint" is logged ahead of the handlers.
            return false;
        }
    } paints;
    form.installEventFilter(&paints);
    form.AfterFirstPaint([] { g_log.push_back("first"); });
    form.AfterFirstPaint([] { g_log.push_back("second"); });
    // Gives a handler queued too early its chance to run; without this the check below would pass
    // even if the handlers did not wait for the paint.
    QCoreApplication::processEvents();
    EXPECT_EQ(g_log, std::vector<std::string>{"Load"}) << "ran before the window was shown";

    form.Show();
    ASSERT_TRUE(QTest::qWaitFor([] { return g_log.back() == "second"; }));
    EXPECT_EQ(g_log, (std::vector<std::string>{"Load", "Resize", "Paint", "first", "second"}));

    // Once painted, a handler is still queued, not run at once.
    form.AfterFirstPaint([] { g_log.push_back("late"); });
    // Checked before any event is processed, so a handler called directly from AfterFirstPaint
    // would already show here as "late".
    EXPECT_EQ(g_log.back(), "second");
    ASSERT_TRUE(QTest::qWaitFor([] { return g_log.back() == "late"; }));
    form.removeEventFilter(&paints);
}

// ---- A disabled window and the window it waits for ------------------------

// An owner with a picture box in its top-left quarter, and the window it
// waits for.
class OwnerForm : public forms::Form {
  public:
    OwnerForm() : picBox(this) {
        SetBorderStyle(forms::BorderStyle::None);
        SetClientSize(1500, 1500); // 100 x 100 pixels
        // 750 / 15 = 50, so the box covers pixels 0 to 49 each way. The test presses at 25 to hit
        // the box and at 75 to hit the bare window.
        picBox.Move(0, 0, 750, 750);
    }
    forms::PictureBox picBox;
};

class ToolForm : public forms::Form {
  public:
    ToolForm() { SetClientSize(1500, 750); }
};

// The ways a user gets to the owner while another window is open. A press on the control goes to
// the child widget instead of the form, so it takes a different path from a press on the window.
enum class Reach { Activate, PressOnWindow, PressOnControl };

// One row: the state of the owner, how it is reached, and whether the minimised tool window is
// expected back.
struct Waiting {
    const char* name;
    bool ownerEnabled;
    Reach reach;
    bool broughtBack;
    // GoogleTest finds this overload through the argument's type and prints the row's name in a
    // failure, not the bytes of the struct.
    friend void PrintTo(const Waiting& row, std::ostream* out) { *out << row.name; }
};

class DisabledWindow : public testing::TestWithParam<Waiting> {
  protected:
    void TearDown() override {
        forms::Instance<ToolForm>().Unload();
        forms::Instance<OwnerForm>().Unload();
        DeleteUnloadedWindows();
    }
};

// The tool window is minimised after the owner's state is set, then the owner is reached in the
// row's way. A disabled owner must bring the tool window back active and restored; an enabled one
// must leave it minimised.
TEST_P(DisabledWindow, BringsTheWindowItWaitsForBackRestored) {
    const Waiting& row = GetParam();
    OwnerForm& owner = forms::Instance<OwnerForm>();
    owner.Show();
    ToolForm& tool = forms::Instance<ToolForm>();
    tool.Show();
    owner.SetEnabled(row.ownerEnabled);
    tool.showMinimized();
    ASSERT_TRUE(tool.isMinimized());

    switch (row.reach) {
    case Reach::Activate:
        owner.activateWindow();
        // Waits for any active window, not for the owner: a disabled owner may already have passed
        // the activation on to the tool window by the time this looks.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }));
        break;
    case Reach::PressOnWindow:
        QTest::mouseClick(&owner, Qt::LeftButton, {}, QPoint(75, 75));
        break;
    case Reach::PressOnControl:
        QTest::mouseClick(&owner, Qt::LeftButton, {}, QPoint(25, 25));
        break;
    }
    if (row.broughtBack) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &tool; }));
        EXPECT_FALSE(tool.isMinimized());
        EXPECT_TRUE(tool.isVisible());
    } else {
        // There is nothing to wait for when nothing should happen, so the pending events are
        // handled and the tool window must still be minimised.
        QCoreApplication::processEvents();
        EXPECT_TRUE(tool.isMinimized());
    }
}

// The name function makes each row's name the end of its test name, so the names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, DisabledWindow,
    testing::Values(Waiting{"Activated", false, Reach::Activate, true},
                    Waiting{"PressedOn", false, Reach::PressOnWindow, true},
                    // The press goes to the disabled control first.
                    Waiting{"PressedOnAControl", false, Reach::PressOnControl, true},
                    Waiting{"EnabledPressedOn", true, Reach::PressOnControl, false},
                    Waiting{"EnabledActivated", true, Reach::Activate, false}),
    [](const testing::TestParamInfo<Waiting>& info) { return std::string(info.param.name); });

// ---- Drops ----------------------------------------------------------------------

// A window that takes drops, a text box over its top half, and the drops it
// was handed.
class DropForm : public forms::Form {
  public:
    DropForm() : txtName(this) {
        SetClientSize(1500, 1500);
        txtName.Move(0, 0, 1500, 750);
        SetOLEDropMode(forms::OLEDropMode::Manual);
    }
    forms::TextBox txtName;
    std::vector<QList<QUrl>> drops;

  protected:
    void Form_OLEDragDrop(const QList<QUrl>& Urls) override { drops.push_back(Urls); }
};

// One drag: the window's settings, what is offered, and whether it should be taken. `taken` holds
// for the entering and the drop alike.
struct Offer {
    const char* name;
    forms::OLEDropMode mode;
    bool enabled;
    QList<QUrl> urls; // none: the drag carries text only
    Qt::DropActions actions;
    bool taken;
    friend void PrintTo(const Offer& row, std::ostream* out) { *out << row.name; }
};

class Drops : public testing::TestWithParam<Offer> {
  protected:
    void TearDown() override {
        forms::Instance<DropForm>().Unload();
        DeleteUnloadedWindows();
    }
};

// Sends the events straight to the form, without a real drag, and reads the answer from their
// accepted flags. The handler's record is read twice: right after the drop, when it must be empty,
// and again after the queued events have run.
TEST_P(Drops, AreTakenAsACopyByAnEnabledWindowAndHandedOnOnceTheDropHasEnded) {
    const Offer& row = GetParam();
    DropForm& form = forms::Instance<DropForm>();
    form.SetOLEDropMode(row.mode);
    form.Show();
    form.SetEnabled(row.enabled);
    QMimeData data;
    if (row.urls.isEmpty())
        data.setText(QStringLiteral("some text"));
    else
        data.setUrls(row.urls);

    // In the lower half, clear of the text box, which ends at pixel 50 (750 / 15).
    const QPoint at(50, 75);
    QDragEnterEvent enter(at, row.actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_EQ(enter.isAccepted(), row.taken) << "entering";
    // Sent even when the entering was refused, so the drop has to make the same decision on its
    // own.
    QDropEvent drop(at, row.actions, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_EQ(drop.isAccepted(), row.taken) << "dropping";
    // The action goes back to the source of the drag, and after a move the source may delete its
    // originals. Although move and link are offered as well, the answer must be copy.
    if (row.taken) {
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
    EXPECT_TRUE(form.drops.empty()) << "handled before the drop had ended";

    QCoreApplication::processEvents();
    if (row.taken)
        EXPECT_EQ(form.drops, std::vector<QList<QUrl>>{row.urls});
    else
        EXPECT_TRUE(form.drops.empty());
}

const QList<QUrl> kTwoFiles{QUrl::fromLocalFile(QStringLiteral("/tmp/a.qmp")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/b.jpg"))};
// Several actions at once, with copy among them. The "MoveOnly" row offers no copy and is
// therefore refused.
constexpr Qt::DropActions kFileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
using forms::OLEDropMode;

// Each later row differs from "Files" in one input only: the URLs, the window's state, the actions
// or the mode. A failing row therefore points at the rule that broke.
INSTANTIATE_TEST_SUITE_P(
    Offers, Drops,
    testing::Values(
        Offer{"Files", OLEDropMode::Manual, true, kTwoFiles, kFileManager, true},
        // The handler decides about a URL that is not a file's.
        Offer{"WebAddress",
              OLEDropMode::Manual,
              true,
              {QUrl(QStringLiteral("https://example.org/"))},
              kFileManager,
              true},
        Offer{"TextOnly", OLEDropMode::Manual, true, {}, kFileManager, false},
        Offer{"OnADisabledWindow", OLEDropMode::Manual, false, kTwoFiles, kFileManager, false},
        Offer{"MoveOnly", OLEDropMode::Manual, true, kTwoFiles, Qt::MoveAction, false},
        Offer{"WindowWithoutDrops", OLEDropMode::None, true, kTwoFiles, kFileManager, false}),
    [](const testing::TestParamInfo<Offer>& info) { return std::string(info.param.name); });

// Both the box and the line edit inside it have to refuse drops, since either one accepting would
// end Qt's search before it came to the window.
TEST(TextBox, LeavesADropToItsWindow) {
    // Qt hands a drop to the innermost widget under it that takes drops;
    // a line edit takes them by default and types the path in.
    QWidget window;
    forms::TextBox box(&window);
    EXPECT_FALSE(box.acceptDrops());
    for (const QLineEdit* edit : box.findChildren<QLineEdit*>()) EXPECT_FALSE(edit->acceptDrops());
}

// ---- The click guard ----------------------------------------------------------

using support::ClickAt;
using support::SendMouse;

// These two steer GuardedForm's Load and are cleared by ClickGuard::SetUp. They have to be set
// before the window is loaded.
bool g_showInLoad = false;
bool g_clickInLoad = false;
// In milliseconds. The other press times in the guard tests are written as offsets from this one.
constexpr unsigned long kOpenedAt = 100000; // when the opening press went down

// A guarded window whose picture box (its top-left quarter) counts the
// events it gets.
class GuardedForm : public forms::Form {
  public:
    GuardedForm() : picBox(this) {
        // Set in the constructor, so the guard is already on when Load runs and may show or click
        // the window.
        SetClickGuard(true);
        SetClientSize(1500, 1500);
        picBox.Move(0, 0, 750, 750);
        // MouseUp is counted beside Click because a press that is turned down must give neither; a
        // guard that held back Click alone would show in mouseUps.
        picBox.MouseUp = [this](int16_t, int16_t, float, float) { ++mouseUps; };
        picBox.Click = [this] { ++clicks; };
    }

    void ClickBox(unsigned long pressTime) { ClickAt(picBox, pressTime); }

    forms::PictureBox picBox;
    int mouseUps = 0;
    int clicks = 0;

  protected:
    void Form_Load() override {
        if (g_showInLoad) Show();
        // Comes after Show and still inside Load. Its time lies far beyond the opening press, so
        // the only ground for turning it down is that the window is not on the screen yet.
        if (g_clickInLoad) ClickBox(kOpenedAt + 100000);
    }
};

// A window whose box, clicked, opens the guarded window: the press that
// opened it.
class OpenerForm : public forms::Form {
  public:
    OpenerForm() : picOpen(this) {
        SetClientSize(750, 750);
        picOpen.Move(0, 0, 750, 750);
        // Only loads the window. It appears when g_showInLoad has its Load call Show, and stays
        // hidden otherwise.
        picOpen.Click = [] { forms::Instance<GuardedForm>(); };
    }
    forms::PictureBox picOpen;
};

class ClickGuard : public testing::Test {
  protected:
    void SetUp() override { g_showInLoad = g_clickInLoad = false; }
    void TearDown() override {
        // The double-click interval belongs to the whole application, so a value left behind would
        // change later tests.
        SetInterval(m_interval);
        // FindLoadedForm gives null for a window that is not loaded, where Instance would load
        // one.
        for (forms::Form* form : {forms::FindLoadedForm(typeid(GuardedForm)),
                                  forms::FindLoadedForm(typeid(OpenerForm))})
            if (form) form->Unload();
        DeleteUnloadedWindows();
    }
    static void SetInterval(int ms) {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms);
    }
    // The guarded window opened by a press on the opener at kOpenedAt,
    // shown by its Load.
    static GuardedForm& OpenedByAPress() {
        g_showInLoad = true;
        OpenerForm& opener = forms::Instance<OpenerForm>();
        opener.Show();
        ClickAt(opener.picOpen, kOpenedAt);
        // Must come before the Instance call below, which would load the window itself and so hide
        // that the press had not opened it.
        EXPECT_TRUE(forms::IsLoaded<GuardedForm>());
        return forms::Instance<GuardedForm>();
    }
    // Waits until the window is on the screen: it then takes a press made
    // long after anything else.
    static bool OnTheScreen(const forms::Form& form) {
        // 10000000 ms after the opening press is beyond every interval set in these tests, the
        // longest being 60000, so the wait depends on the window being painted and not on the
        // double click.
        return QTest::qWaitFor([&] { return form.TakesClick(kOpenedAt + 10000000); });
    }
    // Whether the clicks on the box came through, both of their events.
    static bool Taken(const GuardedForm& form, int clicks) {
        return form.clicks == clicks && form.mouseUps == clicks;
    }

  private:
    // Read when the fixture is constructed, before SetUp or a test body can change it. GoogleTest
    // makes a new fixture for each test, so this is the value the TearDown before it put back.
    int m_interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
};

TEST_F(ClickGuard, TakesNoPressUntilTheWindowIsOnTheScreen) {
    // An interval of 0 leaves no double click to wait out, so a refusal can come only from the
    // window not being on the screen.
    SetInterval(0);
    g_showInLoad = g_clickInLoad = true;
    GuardedForm& form = forms::Instance<GuardedForm>();
    EXPECT_TRUE(Taken(form, 0)) << "a click while Load runs";
    // No events have been processed since the window was loaded, so it is shown but not yet
    // painted.
    form.ClickBox(kOpenedAt + 200000);
    EXPECT_TRUE(Taken(form, 0)) << "a click before the window was painted";
    ASSERT_TRUE(OnTheScreen(form));
    form.ClickBox(kOpenedAt + 300000);
    EXPECT_TRUE(Taken(form, 1)) << "a click once it is on the screen";
}

TEST_F(ClickGuard, AWindowLoadedHiddenIsOnTheScreenOnlyOnceShownAndPainted) {
    SetInterval(0);
    GuardedForm& form = forms::Instance<GuardedForm>();
    // Lets queued work run first: a hidden window must not count as being on the screen merely
    // because the program has been idle.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.TakesClick(kOpenedAt)) << "loaded, never shown";
    form.Show();
    EXPECT_FALSE(form.TakesClick(kOpenedAt)) << "shown, not painted yet";
    EXPECT_TRUE(OnTheScreen(form));
}

// The second press of the double click that opened the window, however late
// the program gets to it: the press's own time counts, from the press that
// opened the window, not the program's clock.
TEST_F(ClickGuard, ThePressesOfTheDoubleClickThatOpenedTheWindowAreTurnedDown) {
    constexpr int kInterval = 40;
    SetInterval(kInterval);
    GuardedForm& form = OpenedByAPress();
    ASSERT_TRUE(OnTheScreen(form));
    // Time passing by design: the program's clock goes past the interval,
    // as on a slow machine, before the queued second press is handled.
    QElapsedTimer shown;
    shown.start();
    // Waits past 80 ms of real time, twice the interval. A guard that measured by the program's
    // clock would now take the press at 39 ms, which the table expects to be refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.elapsed() > 2 * kInterval; }));

    const struct {
        // Negative for a press made before the opening one. The limit itself is taken: with an
        // interval of 40, a press at 39 is refused and one at 40 goes through.
        long after; // ms after the opening press
        bool taken;
    } presses[] = {{-1000, false},         {0, false},        {1, false},
                   {kInterval - 1, false}, {kInterval, true}, {kInterval + 5000, true}};
    // A running total, because the window's counters are not reset between presses; it ends at 2.
    int clicks = 0;
    for (const auto& press : presses) {
        form.ClickBox(kOpenedAt + press.after);
        if (press.taken) ++clicks;
        EXPECT_TRUE(Taken(form, clicks)) << press.after << " ms after the opening press";
    }
}

// The press at 100 ms falls inside the interval of 400; its release at 2000 lies outside, but must
// share the fate of its press. The whole click at 3000 then goes through, so a refusal does not
// stick.
TEST_F(ClickGuard, AClickWhosePressWasTurnedDownGivesNothingAtItsRelease) {
    SetInterval(400);
    GuardedForm& form = OpenedByAPress();
    ASSERT_TRUE(OnTheScreen(form));
    SendMouse(form.picBox, QEvent::MouseButtonPress, kOpenedAt + 100);
    SendMouse(form.picBox, QEvent::MouseButtonRelease, kOpenedAt + 2000);
    EXPECT_TRUE(Taken(form, 0));
    form.ClickBox(kOpenedAt + 3000);
    EXPECT_TRUE(Taken(form, 1));
}

// Opened by a key, a paste or the program, the window has no double click to
// wait out.
TEST_F(ClickGuard, AWindowOpenedWithoutAPressTakesAPressAtOnceOnceOnTheScreen) {
    // Long enough that a window still counting from the opener's press would refuse the click 1 ms
    // after it. The second window is loaded by the program, so that old press must not count
    // against it.
    SetInterval(60000);
    g_showInLoad = true;
    OpenerForm& opener = forms::Instance<OpenerForm>();
    opener.Show();
    ClickAt(opener.picOpen, kOpenedAt); // opens it, then ...
    forms::Instance<GuardedForm>().Unload();
    DeleteUnloadedWindows();
    GuardedForm& form = forms::Instance<GuardedForm>(); // ... not by a press
    ASSERT_TRUE(OnTheScreen(form));
    form.ClickBox(kOpenedAt + 1);
    EXPECT_TRUE(Taken(form, 1));
}

// The second press of a double click whose first unloaded the window reaches
// it all the same when the window system sent it there before the window
// went: an unloaded window, guarded or not, takes it for nothing.
TEST_F(ClickGuard, AnUnloadedWindowTakesNoPress) {
    SetInterval(0);
    // Instance returns a new window in each round, since the last one was unloaded and deleted.
    // SetClickGuard replaces the setting made in the constructor.
    for (const bool guarded : {true, false}) {
        GuardedForm& form = forms::Instance<GuardedForm>();
        form.SetClickGuard(guarded);
        form.Show();
        ASSERT_TRUE(OnTheScreen(form));
        // Unloads the window from within its own click. The object outlives the handler because
        // its delete is deferred, which also allows the second click to be sent to it.
        form.picBox.Click = [&form] { form.Unload(); };
        form.ClickBox(kOpenedAt + 1000);
        ASSERT_FALSE(forms::IsLoaded<GuardedForm>());
        int later = 0;
        // Replaces the handler that unloads, so a click that comes through is counted. The window
        // is deleted before `later` goes out of scope, so the reference stays valid.
        form.picBox.Click = [&later] { ++later; };
        form.ClickBox(kOpenedAt + 1100);
        EXPECT_EQ(later, 0) << (guarded ? "guarded" : "unguarded");
        DeleteUnloadedWindows();
    }
}

// ---- Keys for option buttons --------------------------------------------------

// A guarded tool window with two option buttons and a text box.
class OptionForm : public forms::Form {
  public:
    OptionForm() : optFirst(this), optSecond(this), txtName(this) {
        SetClickGuard(true);
        SetClientSize(1500, 1500);
        optFirst.Move(0, 0, 1500, 300);
        // The letter after the ampersand is the access key: F here, and C, not S, for "Se&cond".
        optFirst.SetCaption(QStringLiteral("&First"));
        optSecond.Move(0, 300, 1500, 300);
        optSecond.SetCaption(QStringLiteral("Se&cond"));
        txtName.Move(0, 900, 1500, 300);
        optFirst.Click = [this] { clicks.push_back("First"); };
        optSecond.Click = [this] { clicks.push_back("Second"); };
    }
    forms::OptionButton optFirst, optSecond;
    forms::TextBox txtName;
    std::vector<std::string> clicks;
};

class OptionKeys : public ClickGuard {
  protected:
    // Opened by a press at kOpenedAt.
    OptionForm& ShownForm() {
        SetInterval(0);
        OpenerForm& opener = forms::Instance<OpenerForm>();
        // Replaces the opener's own handler before the click, so the press opens the option window
        // in place of the guarded one.
        opener.picOpen.Click = [] { forms::Instance<OptionForm>().Show(); };
        opener.Show();
        ClickAt(opener.picOpen, kOpenedAt);
        OptionForm& form = forms::Instance<OptionForm>();
        EXPECT_TRUE(OnTheScreen(form));
        // Key events need an active window, and activation is asynchronous, hence the wait that
        // follows.
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }
    // The base class knows nothing of the option window, so it is unloaded here. The base TearDown
    // comes last because it also carries out the deferred deletes.
    void TearDown() override {
        if (forms::IsLoaded<OptionForm>()) forms::Instance<OptionForm>().Unload();
        ClickGuard::TearDown();
    }
};

// Keys are sent to the form, not to a button, so the form has to find the button by its letter.
// The log of clicks shows that each choice gave one Click, in the order of the keys.
TEST_F(OptionKeys, TheAccessKeyChoosesAloneOrWithAltAtOnce) {
    OptionForm& form = ShownForm();
    QTest::keyClick(&form, Qt::Key_C);
    EXPECT_TRUE(form.optSecond.Value());
    QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(form.optFirst.Value()) << "chosen at once, not after a pause";
    EXPECT_FALSE(form.optSecond.Value());
    EXPECT_EQ(form.clicks, (std::vector<std::string>{"Second", "First"}));

    // The same key again, a disabled button's key, another letter: nothing.
    QTest::keyClick(&form, Qt::Key_F);
    form.optSecond.SetEnabled(false);
    QTest::keyClick(&form, Qt::Key_C);
    QTest::keyClick(&form, Qt::Key_X);
    EXPECT_TRUE(form.optFirst.Value());
    // Still the two clicks from above: the key of a button already chosen gives no Click, nor does
    // a disabled button's key or an unknown letter.
    EXPECT_EQ(form.clicks.size(), 2u);
    EXPECT_TRUE(form.IsLoaded());
}

TEST_F(OptionKeys, ALetterTypedIntoATextBoxStaysThere) {
    OptionForm& form = ShownForm();
    // The text box wraps an inner editing widget; focus and keys have to go to that one, as they
    // do when a user types.
    QWidget* edit = form.txtName.findChild<QWidget*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_C);
    EXPECT_EQ(form.txtName.Text(), QStringLiteral("c"));
    EXPECT_FALSE(form.optSecond.Value());
    EXPECT_TRUE(form.clicks.empty());
}

TEST_F(OptionKeys, TheMouseIsUnderTheClickGuardTheKeysAreNot) {
    OptionForm& form = ShownForm();
    // Changed after the window is already on the screen, so the guard has to use the interval in
    // force when the press arrives.
    SetInterval(400);
    // The mouse has to hit the Qt button inside the option button, which is the widget a real
    // click would reach.
    auto button = [](forms::OptionButton& option) -> QWidget& {
        return *option.findChild<QAbstractButton*>();
    };
    ClickAt(button(form.optSecond), kOpenedAt + 100); // the double click's second press
    EXPECT_FALSE(form.optSecond.Value());
    QTest::keyClick(&form, Qt::Key_C);
    EXPECT_TRUE(form.optSecond.Value());
    ClickAt(button(form.optFirst), kOpenedAt + 1000);
    EXPECT_TRUE(form.optFirst.Value());
    EXPECT_EQ(form.clicks, (std::vector<std::string>{"Second", "First"}));
}

// What the box shown next holds, read when it shows; `answer` then closes
// it.
struct ShownBox {
    QString title, text;
    // Starts as an icon the tests do not expect, so a box that was never read fails the check for
    // NoIcon.
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons standardButtons;
    QStringList buttons; // their texts, sorted
    QString defaultButton;
};

// Call it before the box opens: the call that shows the box blocks, and the timer fires inside the
// box's own event loop. `shown` is held by reference and must live until then; `answer` is copied,
// because this function has returned by that time.
void ReadNextBox(ShownBox& shown, const std::function<void(QMessageBox&)>& answer) {
    QTimer::singleShot(0, [&shown, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.standardButtons = box->standardButtons();
        for (QAbstractButton* button : box->buttons()) shown.buttons << button->text();
        shown.buttons.sort();
        if (box->defaultButton() != nullptr) shown.defaultButton = box->defaultButton()->text();
        // Comes last because it closes the box, after which there would be nothing left to read.
        answer(*box);
    });
}

TEST(MessageBox, ShowsTheTextWithOkOnlyNoIconAndTheProgramsCaption) {
    ShownBox shown;
    ReadNextBox(shown, [](QMessageBox& box) { box.accept(); });
    forms::MsgBox(QStringLiteral("This is not a supported file!"));
    EXPECT_EQ(shown.title, QStringLiteral("Quiltmark"));
    EXPECT_EQ(shown.text, QStringLiteral("This is not a supported file!"));
    EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
    EXPECT_EQ(shown.standardButtons, QMessageBox::Ok);
    EXPECT_EQ(shown.buttons.size(), 1);
}

TEST(MessageBox, ScriptTakesThePromptInsteadOfABox) {
    std::vector<QString> prompts;
    forms::SetMessageBoxScript([&](const QString& prompt) { prompts.push_back(prompt); });
    forms::MsgBox(QStringLiteral("one"));
    // An empty script brings back the real box. It has to be set before the test ends, because the
    // script holds a reference to the local `prompts`.
    forms::SetMessageBoxScript({});
    EXPECT_EQ(prompts, std::vector<QString>{QStringLiteral("one")});
}

// The question box: what it shows, and which button gives which answer.
struct Press {
    const char* what;
    forms::Buttons buttons;
    QString button; // pressed by its text; empty: Escape
    forms::Answer answer;
    friend void PrintTo(const Press& p, std::ostream* out) { *out << p.what; }
};

class QuestionBoxes : public testing::TestWithParam<Press> {};

// The answer is arranged first, since QuestionBox returns only once the box is closed. An empty
// button text stands for the Escape key, which must give Cancel with either set of buttons.
TEST_P(QuestionBoxes, ShowTheButtonsAndGiveTheOnePressed) {
    const Press& row = GetParam();
    ShownBox shown;
    ReadNextBox(shown, [&row](QMessageBox& box) {
        if (row.button.isEmpty()) {
            QTest::keyClick(&box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box.buttons())
            if (button->text() == row.button) button->click();
    });
    EXPECT_EQ(forms::QuestionBox(QStringLiteral("Save changes to the pattern?"), row.buttons),
              row.answer);
    EXPECT_EQ(shown.title, QStringLiteral("Quiltmark"));
    EXPECT_EQ(shown.text, QStringLiteral("Save changes to the pattern?"));
    EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
    // The texts were sorted when read, and the ampersand sorts before the letters, so "&Discard"
    // and "&Save" come ahead of "Cancel".
    EXPECT_EQ(shown.buttons, row.buttons == forms::Buttons::SaveDiscardCancel
                                 ? QStringList({"&Discard", "&Save", "Cancel"})
                                 : QStringList({"&Save", "Cancel"}));
    EXPECT_EQ(shown.defaultButton, QStringLiteral("&Save"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuestionBoxes,
    testing::Values(
        Press{"save", forms::Buttons::SaveDiscardCancel, "&Save", forms::Answer::Save},
        Press{"discard", forms::Buttons::SaveDiscardCancel, "&Discard", forms::Answer::Discard},
        Press{"cancel", forms::Buttons::SaveDiscardCancel, "Cancel", forms::Answer::Cancel},
        Press{"escape", forms::Buttons::SaveDiscardCancel, "", forms::Answer::Cancel},
        Press{"saveOfTwo", forms::Buttons::SaveCancel, "&Save", forms::Answer::Save},
        Press{"escapeOfTwo", forms::Buttons::SaveCancel, "", forms::Answer::Cancel}),
    [](const testing::TestParamInfo<Press>& info) { return std::string(info.param.what); });

TEST(QuestionBox, ScriptAnswersInsteadOfABox) {
    QString asked;
    forms::SetQuestionBoxScript([&](const QString& prompt, forms::Buttons buttons) {
        asked = prompt;
        EXPECT_EQ(buttons, forms::Buttons::SaveCancel);
        return forms::Answer::Save;
    });
    EXPECT_EQ(forms::QuestionBox(QStringLiteral("Keep?"), forms::Buttons::SaveCancel),
              forms::Answer::Save);
    // Removes the script before `asked`, which it holds by reference, goes out of scope.
    forms::SetQuestionBoxScript({});
    EXPECT_EQ(asked, QStringLiteral("Keep?"));
}

// In a death test's process: message boxes go to stderr.
void PrintMessageBoxes() {
    // A real box would block the child process. EXPECT_EXIT compares the child's stderr, and the
    // brackets mark where the message begins and ends.
    forms::SetMessageBoxScript(
        [](const QString& prompt) { std::fprintf(stderr, "[%s]\n", qPrintable(prompt)); });
}

// The statement runs in a child process, so ending the program does not end the test run. If
// Dispatch returned, "went on" would be printed and the status would be 0; either one fails the
// test.
TEST(DispatcherDeathTest, ErrorThatAHandlerLetsOutIsReportedAndEndsTheProgram) {
    EXPECT_EXIT(
        {
            PrintMessageBoxes();
            forms::Dispatch([] {
                core::Raise(core::kErrFileNotFound, QStringLiteral("File not found: libx.so"));
            });
            std::fprintf(stderr, "went on\n");
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        testing::AllOf(HasSubstr("[Run-time error '53':\n\nFile not found: libx.so]"),
                       Not(HasSubstr("went on"))));
}

// Exceptions of the standard library get a number too: bad_alloc becomes 7 with a fixed text,
// while logic_error("oops") becomes 51 and keeps its own what() text.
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

// No Dispatch is placed around Show here, so the error has to be caught and reported on the way
// from the event. It is raised without a text, and "Overflow" comes from its number.
TEST(DispatcherDeathTest, ErrorInAResizeEventEndsTheProgram) {
    class FailingResize : public forms::Form {
      protected:
        void Form_Resize() override { core::Raise(core::kErrOverflow); }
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

// "before End" shows that the child got as far as the call. RecordingForm's Unload would print
// "Unload ran", so its absence shows that End skips the event although a window is still open.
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
