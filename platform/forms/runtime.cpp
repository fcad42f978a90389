/*
 * Converts between twips and pixels, puts up the message and question boxes, and ends the program
 * on request or after an error. Errors take one path: Dispatch turns whatever a handler throws
 * into a number and a text, and ReportAndEnd shows them through MsgBox and exits. The two script
 * functions are the only state kept here, and each replaces its box while it is set.
 */
#include "platform/forms/runtime.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/core/runtime_error.h"

namespace forms {

namespace {

std::function<void(const QString&)> g_messageBoxScript;
std::function<Answer(const QString&, Buttons)> g_questionBoxScript;

// A dpi of 0 or less gives 15, the same as 96 dpi, so the divisions by this value never meet a
// zero or negative resolution.
float TwipsPerPixel(qreal dpi) {
    return dpi > 0 ? static_cast<float>(1440.0 / dpi) : 15.0f;
}

// nearbyint follows the current rounding mode, by default ties to even: at 15 twips per pixel,
// 37.5 twips is 2.5 pixels and gives 2, while 52.5 is 3.5 and gives 4.
int RoundToPixels(double value) {
    return static_cast<int>(std::nearbyint(value));
}

[[noreturn]] void ReportAndEnd(int number, const QString& description) {
    try {
        MsgBox(RuntimeErrorMessage(number, description));
    } catch (...) {
        // The program ends either way.
    }
    // _Exit runs no destructors or atexit handlers and need not write out stdio buffers, so they
    // are flushed first.
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

float TwipsPerPixelX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchX() : 96.0);
}

float TwipsPerPixelY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchY() : 96.0);
}

int TwipsToPixelsX(double twips) {
    return RoundToPixels(twips / TwipsPerPixelX());
}

int TwipsToPixelsY(double twips) {
    return RoundToPixels(twips / TwipsPerPixelY());
}

void MsgBox(const QString& prompt) {
    if (g_messageBoxScript) {
        g_messageBoxScript(prompt);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quiltmark"), prompt, QMessageBox::Ok);
    // So that an error's text can be copied into a report.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void SetMessageBoxScript(std::function<void(const QString&)> script) {
    g_messageBoxScript = std::move(script);
}

Answer QuestionBox(const QString& prompt, Buttons buttons) {
    if (g_questionBoxScript) return g_questionBoxScript(prompt, buttons);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quiltmark"), prompt);
    // Own texts, with the letters that press them; the platform's standard
    // ones have none.
    QPushButton* save = box.addButton(QStringLiteral("&Save"), QMessageBox::AcceptRole);
    QPushButton* discard =
        buttons == Buttons::SaveDiscardCancel
            ? box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole)
            : nullptr;
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return Answer::Save;
    // clickedButton() can be null, and so is discard in a SaveCancel box; without the null test
    // the two could match and answer Discard. Whatever is neither Save nor Discard counts as
    // Cancel.
    if (discard != nullptr && box.clickedButton() == discard) return Answer::Discard;
    return Answer::Cancel;
}

void SetQuestionBoxScript(std::function<Answer(const QString&, Buttons)> script) {
    g_questionBoxScript = std::move(script);
}

QString RuntimeErrorMessage(int number, const QString& description) {
    // The number goes in first: a "%1" inside the description would otherwise be taken for a place
    // marker and replaced.
    return QStringLiteral("Run-time error '%1':\n\n%2").arg(number).arg(description);
}

void Dispatch(const std::function<void()>& handler) noexcept {
    // The report shows a message box, which runs a nested event loop; it is
    // made outside the catch blocks so that no exception is active meanwhile.
    int number = 0;
    QString description;
    try {
        handler();
        return;
    } catch (const core::RuntimeError& error) {
        number = error.Number();
        description = error.Description();
    } catch (const std::bad_alloc&) {
        number = core::kErrOutOfMemory;
        description = core::DefaultDescription(core::kErrOutOfMemory);
    } catch (const std::exception& error) {
        number = core::kErrInternal;
        description = QString::fromLocal8Bit(error.what());
    } catch (...) {
        number = core::kErrInternal;
        description = core::DefaultDescription(core::kErrInternal);
    }
    ReportAndEnd(number, description);
}

void End() {
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace forms
