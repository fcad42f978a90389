// Keys at the main window while a chooser is open, as a window system with
// no window manager hands them: the main window stays the active one, so its
// keys come to it though it is disabled (Qt turns the activation down here,
// so each key is sent to its widget). None of them may act: not the file
// commands, not a paste, not the name box.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <ostream>
#include <string>
#include <utility>

#include "designer/import/frmHearthify.h"
#include "designer/import/frmRender.h"
#include "designer/state/modGlobals.h"
#include "patterns/pattern_text.h"
#include "tests/support/open_session.h"

namespace {

using modGlobals::CurPattern;

struct Chooser {
    const char* name;
    void (*open)(); // from the fitting chooser just opened
    friend void PrintTo(const Chooser& chooser, std::ostream* out) { *out << chooser.name; }
};

class KeysWhileAChooserIsOpen : public OpenSession, public testing::WithParamInterface<Chooser> {};

TEST_P(KeysWhileAChooserIsOpen, ReachNothingOfTheDisabledMainWindow) {
    frmMain& form = StartActive();
    Open(WritePicture(QStringLiteral("picture.bmp"), 40, 30, qRgb(200, 30, 30)));
    ASSERT_TRUE(forms::IsLoaded<frmHearthify>());
    GetParam().open();
    ASSERT_FALSE(form.Enabled());

    const modGlobals::PatternRecord before = CurPattern;
    const QString name = form.txtName.Text();
    const qsizetype opened = dialogFolders.size();
    auto* text = new QMimeData;
    text->setText(patterns::PatternText(QString(1024, QLatin1Char('7')), 5));
    QGuiApplication::clipboard()->setMimeData(text);

    QWidget* nameBox = form.txtName.findChild<QLineEdit*>();
    for (QWidget* to :
         {static_cast<QWidget*>(&form), static_cast<QWidget*>(&form.picEdit), nameBox})
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_V, Qt::ControlModifier},
                                             {Qt::Key_O, Qt::ControlModifier},
                                             {Qt::Key_N, Qt::ControlModifier},
                                             {Qt::Key_S, Qt::ControlModifier},
                                             {Qt::Key_Z, Qt::ControlModifier},
                                             {Qt::Key_Right, Qt::NoModifier},
                                             {Qt::Key_3, Qt::NoModifier},
                                             {Qt::Key_A, Qt::NoModifier}})
            QTest::keyClick(to, key, modifiers);

    EXPECT_EQ(CurPattern, before);
    EXPECT_EQ(form.txtName.Text(), name);
    EXPECT_EQ(dialogFolders.size(), opened) << "a second Open dialog";
    EXPECT_TRUE(saveUses.empty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(form.Enabled());
}

void StayInTheFittingChooser() {}

void GoOnToThePaletteChooser() {
    forms::Instance<frmHearthify>().picStretch_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(forms::IsLoaded<frmRender>());
}

INSTANTIATE_TEST_SUITE_P(Choosers, KeysWhileAChooserIsOpen,
                         testing::Values(Chooser{"Fitting", StayInTheFittingChooser},
                                         Chooser{"Palette", GoOnToThePaletteChooser}),
                         [](const testing::TestParamInfo<Chooser>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
