// The image fitting chooser: the picture centred, stretched, scaled with its
// aspect ratio kept, and filled (scaled to cover, its middle cropped), each
// 32 x 32.
#include "designer/import/frmHearthify.h"

#include <QImage>

#include <utility>

#include "designer/import/frmRender.h"
#include "designer/import/import_session.h"
#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "likeness/perceptual.h"
#include "patterns/fitting.h"
#include "platform/core/runtime_error.h"
#include "platform/forms/fonts.h"
#include "platform/gdi/gdi.h"

using modGlobals::Main;

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;

// A large photo's reduction in linear light is shared by this many threads:
// more gain little, as it is bound by reading the memory.
constexpr int kReductionThreads = 8;

// A picture box's bitmap as an image that shares its pixels.
QImage BitmapOf(const forms::PictureBox& box) {
    int width = 0, height = 0, stride = 0;
    uint32_t* bits = GetMemoryDCBits(box.hDC(), &width, &height, &stride);
    return QImage(reinterpret_cast<const uchar*>(bits), width, height, qsizetype(stride) * 4,
                  QImage::Format_RGB32);
}

} // namespace

frmHearthify::frmHearthify()
    : Label3(this), picCentered(this), picStretch(this), picScaled(this), picFilled(this),
      Label1(this), Label2(this), Label4(this), Label5(this), picTemp(this) {
    SetCaption(QStringLiteral("Choose Image to Use"));
    SetBorderStyle(forms::BorderStyle::FixedToolWindow);
    SetStartUpPosition(forms::StartUpPosition::WindowsDefault);
    setFont(forms::DialogFont());
    SetClientSize(5850, 1665);

    Label3.Move(368, 60, 3945, 495);
    Label3.SetAlignment(forms::Alignment::Center);
    Label3.SetCaption(QStringLiteral("This image is smaller than a standard Hearthvale pattern. "
                                     "How do you want it displayed?"));

    picCentered.Move(990, 780, 480, 480);
    picStretch.Move(2115, 780, 480, 480);
    picScaled.Move(3300, 780, 480, 480);
    picFilled.Move(4485, 780, 480, 480);
    for (forms::PictureBox* box : {&picCentered, &picStretch, &picScaled, &picFilled})
        box->SetBackColor(kWhite);

    Label1.Move(900, 1290, 645, 195);
    Label1.SetAutoSize(true);
    Label1.SetCaption(QStringLiteral("Centered"));
    Label2.Move(1995, 1290, 690, 195);
    Label2.SetAutoSize(true);
    Label2.SetCaption(QStringLiteral("Stretched"));
    Label4.Move(2880, 1290, 1335, 195);
    Label4.SetAutoSize(true);
    Label4.SetCaption(QStringLiteral("Keep Aspect Ratio"));
    // Centred under its box once it has sized itself to its text.
    Label5.Move(4485, 1290, 480, 195);
    Label5.SetAutoSize(true);
    Label5.SetCaption(QStringLiteral("Filled"));
    Label5.SetLeft(picFilled.Left() + (picFilled.Width() - Label5.Width()) / 2);

    picTemp.Move(120, 870, 495, 345);
    picTemp.SetVisible(false);
    picTemp.SetAutoSize(true);
    picTemp.SetScaleMode(forms::ScaleMode::Pixels);

    picCentered.Click = [this] { picCentered_Click(); };
    picStretch.Click = [this] { picStretch_Click(); };
    picScaled.Click = [this] { picScaled_Click(); };
    picFilled.Click = [this] { picFilled_Click(); };
}

void frmHearthify::Form_Load() {
    using namespace modGlobals;
    using patterns::DrawFitting;
    using patterns::Fitting;

    // The main window waits until the import ends.
    Main().SetEnabled(false);

    // The picture, from the file or pasted, decoded once; one that cannot
    // be loaded ends the import here: the main window is given back before
    // the error goes on to the command.
    try {
        // Only an import loads this window; without one there is no picture.
        if (!CurImport) core::Raise(core::kErrInvalidPicture);
        if (CurImport->Pasted()) {
            // Through the decoder files go through, with their limits.
            picTemp.LoadPicture(std::exchange(CurImport->PastedBytes, QByteArray()),
                                QLatin1String(kPastedPictureName));
        } else {
            picTemp.LoadPicture(CurImport->FileName);
        }
    } catch (...) {
        Main().SetEnabled(true);
        throw;
    }
    CurImport->Picture = BitmapOf(picTemp);

    // The picture's size in pixels.
    const float w = picTemp.Width() / static_cast<float>(TwipsPerPixelX);
    const float h = picTemp.Height() / static_cast<float>(TwipsPerPixelY);

    // Stretched.
    DrawFitting(Fitting::Stretched, picStretch.hDC(), picTemp.hDC(), w, h);

    // Centred, clipped to the box.
    DrawFitting(Fitting::Centred, picCentered.hDC(), picTemp.hDC(), w, h);

    // Aspect kept: the longer side becomes 32, from the whole picture.
    DrawFitting(Fitting::AspectKept, picScaled.hDC(), picTemp.hDC(), w, h);

    // Filled: the largest centred square of the picture over the whole box.
    DrawFitting(Fitting::Filled, picFilled.hDC(), picTemp.hDC(), w, h);

    // The four fittings on the screen.
    picCentered.Refresh();
    picStretch.Refresh();
    picScaled.Refresh();
    picFilled.Refresh();
}

void frmHearthify::picCentered_Click() {
    ChooseFitting(picCentered, patterns::Fitting::Centred);
}

void frmHearthify::picStretch_Click() {
    ChooseFitting(picStretch, patterns::Fitting::Stretched);
}

void frmHearthify::picScaled_Click() {
    ChooseFitting(picScaled, patterns::Fitting::AspectKept);
}

void frmHearthify::picFilled_Click() {
    ChooseFitting(picFilled, patterns::Fitting::Filled);
}

void frmHearthify::ChooseFitting(forms::PictureBox& box, patterns::Fitting fitting) {
    // The preview's bitmap becomes the picture to convert; the screen
    // keeps the pattern until the views are next drawn.
    BitBlt(Main().Preview().hDC(), 0, 0, 32, 32, box.hDC(), 0, 0, SRCCOPY);

    // The import keeps the fitting; the palette chooser's closer likenesses
    // match it reduced in linear light from the decoded picture, as the
    // converter does.
    modGlobals::ImportSession& session = *modGlobals::CurImport;
    session.Fitting = fitting;
    session.Fitted = BitmapOf(box).copy(0, 0, 32, 32);
    session.Linear =
        likeness::FitLinear(session.Picture, fitting, session.Picture.size(), kReductionThreads);

    // Loading the palette chooser renders all 16 palettes.
    forms::Instance<frmRender>().Show();

    // The main window stays disabled until the palette chooser closes.
    Unload();
}

void frmHearthify::Form_Unload() {
    // The decoded picture goes with picTemp.
    if (modGlobals::CurImport) modGlobals::CurImport->Picture = QImage();
}

void frmHearthify::SystemClose() {
    // Closed without a choice: nothing changes, the main window comes back.
    modGlobals::CurImport.reset();
    Main().SetEnabled(true);
    Main().SetFocus();
    Unload();
}
