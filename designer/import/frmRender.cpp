// The palette chooser: the fitted picture rendered with each of the 16
// palettes in one of three likenesses, the best fit framed.
#include "designer/import/frmRender.h"

#include "designer/art/frame.h"
#include "designer/import/import_session.h"
#include "designer/state/document.h"
#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "likeness/perceptual.h"
#include "platform/core/ansi.h"
#include "platform/forms/fonts.h"

using modGlobals::Main;

int16_t frmRender::CurLikeness = frmRender::kDesigner;

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;

// The perceptual likenesses render the palettes on this many threads, so a
// key redraws them in a few milliseconds.
constexpr int kMatchingThreads = 8;

// The colour codes of palette i_Palette for the picture in the main
// window's preview. The result string arrives as 8-bit text with a zero
// after every code; the zeros go and the first 1024 characters stay.
QString ConvertPreview(int16_t i_Palette, int32_t& totalError) {
    using namespace modGlobals;
    const BSTR result = Hearthify(Main().Preview().hDC(), i_Palette, &totalError);
    QString codes = core::TakeBstrAsAnsiText(result);
    codes.remove(QChar(u'\0'));
    return codes.left(kImageLength);
}

} // namespace

frmRender::frmRender()
    : Label1(this), picPalette(this, modGlobals::kPaletteCount),
      lblPalette(this, modGlobals::kPaletteCount), optLikeness(this, 3) {
    SetCaption(QStringLiteral("Choose Palette"));
    SetBorderStyle(forms::BorderStyle::FixedToolWindow);
    SetStartUpPosition(forms::StartUpPosition::WindowsDefault);
    // It opens where the fitting chooser stood, under the pointer: the
    // second click of a double click on a fitting must not choose a palette
    // that the user has not seen.
    SetClickGuard(true);
    setFont(forms::DialogFont());
    SetClientSize(5160, 2775);

    Label1.Move(450, 60, 4320, 195);
    Label1.SetAutoSize(true);
    Label1.SetCaption(
        QStringLiteral("Which palette would you like to use for your rendered image?"));

    for (int16_t k = 0; k < modGlobals::kPaletteCount; ++k) {
        const float left = 240 + 600 * (k % 8);
        picPalette(k).Move(left, k < 8 ? 570 : 1470, 480, 480);
        picPalette(k).SetBackColor(kWhite);
        lblPalette(k).Move(left, k < 8 ? 1050 : 1950, 480, 225);
        lblPalette(k).SetAlignment(forms::Alignment::Center);
        lblPalette(k).SetBackStyle(forms::BackStyle::Opaque);
        lblPalette(k).SetCaption(QStringLiteral("Label2"));
    }

    // The likenesses in a row below the renderings.
    const QString captions[] = {QStringLiteral("&Designer"), QStringLiteral("&Closer"),
                                QStringLiteral("D&ithered")};
    for (int16_t k = 0; k < 3; ++k) {
        optLikeness(k).Move(780 + 1200 * k, 2385, 1200, 300);
        optLikeness(k).SetCaption(captions[k]);
    }

    picPalette.Click = [this](int16_t Index) { picPalette_Click(Index); };
    lblPalette.Click = [this](int16_t Index) { lblPalette_Click(Index); };
    optLikeness.Click = [this](int16_t Index) { optLikeness_Click(Index); };
}

void frmRender::Form_Load() {
    using namespace modGlobals;

    // Shown at once, on a clear surface.
    Show();
    Cls();

    // The palette numbers under the boxes.
    for (int16_t i = 1; i <= kPaletteCount; ++i) lblPalette(i - 1).SetCaption(QString::number(i));

    // The likeness chosen last, rendered.
    optLikeness(CurLikeness).SetValue(true);
    DrawRenderings();
}

void frmRender::DrawRenderings() {
    using namespace modGlobals;
    std::array<double, kPaletteCount> totals{};

    // The perceptual likenesses match all 16 palettes at once.
    likeness::Renderings matched;
    if (CurLikeness != kDesigner)
        matched = likeness::RenderPalettes(
            CurImport ? CurImport->Linear : likeness::FittedPicture{},
            CurLikeness == kDithered ? likeness::Dither::Refined : likeness::Dither::None,
            kMatchingThreads);

    // The frame of another likeness goes.
    Cls();

    // Each rendering shown as soon as it is drawn.
    for (int16_t i = 1; i <= kPaletteCount; ++i) {
        if (CurLikeness == kDesigner) {
            int32_t currentError = 0;
            m_codes[i - 1] = ConvertPreview(i, currentError);
            totals[i - 1] = currentError;
        } else {
            m_codes[i - 1] = std::move(matched[i - 1].codes);
            totals[i - 1] = matched[i - 1].total;
        }
        DrawImage(core::ToAnsi(m_codes[i - 1]).constData(), i, picPalette(i - 1).hDC());
        picPalette(i - 1).Refresh();
    }

    // The frame around the best box and its number; of equal totals the
    // lowest palette.
    const int16_t bestPalette = likeness::BestPalette(totals);
    SetDrawWidth(3);
    art::DrawLightGreenFrame(*this, picPalette(bestPalette - 1));
    art::DrawLightGreenFrame(*this, lblPalette(bestPalette - 1));
}

void frmRender::picPalette_Click(int16_t Index) {
    // The pattern becomes the rendering shown in the box, a new pattern of
    // no file yet, shown in both views and on the palette bar; the import is
    // one step of the history.
    modGlobals::ReplacePattern(
        modGlobals::UnsavedDocument(m_codes[Index], static_cast<int16_t>(Index + 1)), false);

    // The chooser goes; its Unload gives the main window back.
    Unload();
}

void frmRender::lblPalette_Click(int16_t Index) {
    picPalette_Click(Index);
}

void frmRender::optLikeness_Click(int16_t Index) {
    CurLikeness = Index;
    DrawRenderings();
}

void frmRender::Form_Unload() {
    modGlobals::CurImport.reset();
    Main().SetEnabled(true);
    Main().SetFocus();
}
