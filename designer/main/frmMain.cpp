// The main window's controls and frame: the layout, the Resize painting, the
// close button, the file commands on imgLoad and imgSave, the drop of a file,
// and the keys.
#include "designer/main/frmMain.h"

#include <QFont>

#include "designer/art/art.h"
#include "designer/art/frame.h"
#include "designer/files/chart_commands.h"
#include "designer/files/clipboard_commands.h"
#include "designer/files/open_command.h"
#include "designer/files/save_command.h"
#include "designer/main/frmKeys.h"
#include "designer/state/current_file.h"
#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "platform/forms/runtime.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

// The heavy rounded display face of the headings and the palette number;
// without it fontconfig gives the system's bold face.
QFont DisplayFont(bool underline) {
    QFont font;
    font.setFamilies({QStringLiteral("Comfortaa")});
    font.setPointSizeF(14.25);
    font.setBold(true);
    font.setUnderline(underline);
    return font;
}

} // namespace

frmMain::frmMain()
    : dlgMain(this), Image3(this), txtName(this), imgClose(this), Label1(this), imgLoad(this),
      imgSave(this), Label2(this), Image2(this), picPreview(this), picEdit(this), imlPalDec(this),
      lblPal(this), imlPalInc(this), shpPalette(this, modGlobals::kColourCount), picBG(this),
      imgPencil(this), imgFill(this), imgPicker(this), shpColour(this), imgMirrorAcross(this),
      imgMirrorDown(this), imgCodes(this), imgHighlight(this) {
    SetCaption(QStringLiteral("Quiltmark"));
    SetBorderStyle(forms::BorderStyle::None);
    SetStartUpPosition(forms::StartUpPosition::CenterScreen);
    SetClientSize(7920, 6375);
    SetOLEDropMode(forms::OLEDropMode::Manual);

    Image3.Move(540, 240, 1770, 255);
    Image3.SetPicture(art::Picture("name_caption"));
    txtName.Move(2430, 240, 3705, 285);

    imgClose.Move(60, 60, 375, 375);
    imgClose.SetPicture(art::Picture("close"));

    Label1.Move(120, 1260, 480, 360);
    Label1.SetFont(DisplayFont(true));
    Label1.SetForeColor(kWhite);
    Label1.SetAutoSize(true);
    Label1.SetCaption(QStringLiteral("File"));

    imgLoad.Move(210, 1680, 480, 480);
    imgLoad.SetPicture(art::Picture("load"));
    imgLoad.SetToolTipText(QStringLiteral("Load Pattern"));
    imgSave.Move(690, 1680, 480, 480);
    imgSave.SetPicture(art::Picture("save"));
    imgSave.SetToolTipText(QStringLiteral("Save Pattern"));

    Label2.Move(90, 2790, 675, 360);
    Label2.SetFont(DisplayFont(true));
    Label2.SetForeColor(kWhite);
    Label2.SetAutoSize(true);
    Label2.SetCaption(QStringLiteral("Tools"));

    Image2.Move(1710, 5460, 4500, 750);
    Image2.SetPicture(art::Picture("banner"));

    picPreview.Move(570, 690, 480, 480);
    picPreview.SetBackColor(kWhite);
    picEdit.Move(1553, 690, 4815, 4815);
    picEdit.SetBackColor(kWhite);

    imlPalDec.Move(6660, 330, 375, 375);
    imlPalDec.SetPicture(art::Picture("pal_dec"));
    lblPal.Move(7230, 330, 90, 360);
    lblPal.SetFont(DisplayFont(false));
    lblPal.SetAutoSize(true);
    lblPal.SetCaption(QStringLiteral("1"));
    imlPalInc.Move(7530, 330, 375, 375);
    imlPalInc.SetPicture(art::Picture("pal_inc"));

    for (int16_t i = 0; i <= 14; ++i) {
        forms::Shape& swatch = shpPalette(i);
        swatch.Move(6900, 720 + 330 * i, 765, 315);
        swatch.SetKind(forms::ShapeKind::RoundedRectangle);
        swatch.SetBorderWidth(3);
        swatch.SetFillOpaque(true);
        swatch.SetToolTipText(QStringLiteral("Colour %1 (key %2)")
                                  .arg(i + 1)
                                  .arg(QLatin1Char(palettes::ColourCode(i + 1))));
    }

    picBG.Move(3990, 3210, 930, 930);
    picBG.SetAutoSize(true);
    picBG.SetPicture(art::Picture("tile"));
    picBG.SetVisible(false);

    // The Tools area: two columns under the heading, a key for each tool.
    const auto tool = [](forms::Image& image, float left, float top, const char* picture,
                         const QString& tip) {
        image.Move(left, top, 480, 480);
        image.SetPicture(art::Picture(picture));
        image.SetToolTipText(tip);
    };
    tool(imgPencil, 180, 3330, "pencil", QStringLiteral("Pencil (P)"));
    tool(imgFill, 780, 3330, "fill", QStringLiteral("Fill (G)"));
    tool(imgPicker, 180, 3930, "picker",
         QStringLiteral("Picker (I); a right click on the grid picks with any tool"));
    shpColour.Move(780, 3930, 480, 480);
    shpColour.SetKind(forms::ShapeKind::RoundedRectangle);
    shpColour.SetBorderWidth(3);
    shpColour.SetFillOpaque(true);
    shpColour.SetTakesMouse(true); // for its tooltip
    shpColour.SetToolTipText(
        QStringLiteral("Drawing colour: click a swatch, or press 1 to 9 or A to F"));
    tool(imgMirrorAcross, 180, 4530, "mirror_across", QStringLiteral("Mirror across (M)"));
    tool(imgMirrorDown, 780, 4530, "mirror_down", QStringLiteral("Mirror down (N)"));
    tool(imgCodes, 180, 5130, "codes", QStringLiteral("Codes (T)"));
    tool(imgHighlight, 780, 5130, "highlight", QStringLiteral("Highlight (H)"));
    for (int16_t i = 0; i < modGlobals::kColourCount; ++i) shpPalette(i).SetTakesMouse(true);

    SetKeyPreview(true);

    imgClose.Click = [this] { imgClose_Click(); };
    imgLoad.Click = [this] { imgLoad_Click(); };
    imgSave.Click = [this] { imgSave_Click(); };
    txtName.Change = [this] { txtName_Change(); };
    imlPalDec.MouseUp = [this](int16_t Button, int16_t Shift, float X, float Y) {
        imlPalDec_MouseUp(Button, Shift, X, Y);
    };
    imlPalInc.MouseUp = [this](int16_t Button, int16_t Shift, float X, float Y) {
        imlPalInc_MouseUp(Button, Shift, X, Y);
    };
    picEdit.MouseDown = [this](int16_t Button, int16_t Shift, float X, float Y) {
        picEdit_MouseDown(Button, Shift, X, Y);
    };
    picEdit.MouseMove = [this](int16_t Button, int16_t Shift, float X, float Y) {
        picEdit_MouseMove(Button, Shift, X, Y);
    };
    picEdit.MouseUp = [this](int16_t Button, int16_t Shift, float X, float Y) {
        picEdit_MouseUp(Button, Shift, X, Y);
    };
    picEdit.ToolTipAt = [this](float X, float Y) { return picEdit_ToolTip(X, Y); };
    shpPalette.Click = [this](int16_t Index) { shpPalette_Click(Index); };
    imgPencil.Click = [this] { imgPencil_Click(); };
    imgFill.Click = [this] { imgFill_Click(); };
    imgPicker.Click = [this] { imgPicker_Click(); };
    imgMirrorAcross.Click = [this] { imgMirrorAcross_Click(); };
    imgMirrorDown.Click = [this] { imgMirrorDown_Click(); };
    imgCodes.Click = [this] { imgCodes_Click(); };
    imgHighlight.Click = [this] { imgHighlight_Click(); };
}

void frmMain::Form_Load() {
    // The globals and the blank pattern, unchanged and of no file, then the
    // swatches, number and arrows of palette 1 and the first drawing, which
    // binds the library.
    modGlobals::StartUp();
    modGlobals::StartEditing();
    modGlobals::ForgetChanges();
    ChangePalette(1);

    // The keyboard on the grid, so that the window's keys work at once.
    picEdit.SetFocus();
}

void frmMain::Form_Resize() {
    using namespace modGlobals;
    const float W = Width(), H = Height();

    // Tile the background from picBG, column by column, each top to bottom.
    const float columns = W / static_cast<float>(TwipsPerPixelX) / 58.0f;
    for (int i = 0; static_cast<float>(i) <= columns; ++i) {
        const float rows = H / static_cast<float>(TwipsPerPixelY) / 58.0f;
        for (int j = 0; static_cast<float>(j) <= rows; ++j)
            BitBlt(hDC(), 58 * i, 58 * j, 58, 58, picBG.hDC(), 0, 0, SRCCOPY);
    }

    // The black edge along the outermost pixels.
    SetDrawWidth(3);
    const auto twiceX = static_cast<int16_t>(2 * TwipsPerPixelX);
    const auto twiceY = static_cast<int16_t>(2 * TwipsPerPixelY);
    Box(TwipsPerPixelX, TwipsPerPixelY, W - static_cast<float>(twiceX),
        H - static_cast<float>(twiceY), kBlack);

    // Light green frames around the two views.
    art::DrawLightGreenFrame(*this, picPreview);
    art::DrawLightGreenFrame(*this, picEdit);

    // The chosen tool and the mirrors that are on.
    DrawTools();

    // Both views of the pattern.
    DrawGrid();
}

void frmMain::imgLoad_Click() {
    OpenCommand();
}

void frmMain::Form_OLEDragDrop(const QList<QUrl>& Urls) {
    OpenDropped(Urls);
}

void frmMain::imgSave_Click() {
    SaveCommand(SaveTo::ChosenFile);
}

void frmMain::txtName_Change() {
    // The name is part of what a save keeps: the caption marks a change.
    modGlobals::ShowCaption();
}

void frmMain::imgClose_Click() {
    // A changed pattern is not lost without a word; a save that fails or
    // is cancelled keeps the program open.
    if (AskToSaveChanges()) forms::End();
}

void frmMain::Form_KeyDown(int16_t& KeyCode, int16_t Shift) {
    using forms::kCtrlMask;
    using forms::KeyChord;
    using forms::kShiftMask;
    using modGlobals::Tool;

    // Where a key works: wherever the focus is; in the name box, whose other
    // keys are its own; anywhere else; and there, without Ctrl or Alt (Shift
    // or not), the editing keys. The first three match the whole chord, the
    // last the key alone.
    enum class Where { Everywhere, InNameBox, OutsideNameBox, WithoutCtrlOrAlt };
    struct Key {
        int key;
        Where where;
        void (*handler)(frmMain&);
    };
    static constexpr Key kKeys[] = {
        // The list of keys and the file commands.
        {KeyChord(forms::kKeyF1), Where::Everywhere, [](frmMain&) { frmKeys::Toggle(); }},
        {KeyChord('O', kCtrlMask), Where::Everywhere, [](frmMain&) { OpenCommand(); }},
        {KeyChord('S', kCtrlMask), Where::Everywhere,
         [](frmMain&) { SaveCommand(SaveTo::CurrentFile); }},
        {KeyChord('S', kCtrlMask | kShiftMask), Where::Everywhere,
         [](frmMain&) { SaveCommand(SaveTo::ChosenFile); }},
        {KeyChord('N', kCtrlMask), Where::Everywhere, [](frmMain& w) { w.NewPattern(); }},
        {KeyChord('E', kCtrlMask), Where::Everywhere, [](frmMain&) { ExportChartCommand(); }},
        {KeyChord('P', kCtrlMask), Where::Everywhere, [](frmMain&) { PrintChartCommand(); }},
        // Enter and Escape leave the name box.
        {KeyChord(forms::kKeyReturn), Where::InNameBox, [](frmMain& w) { w.picEdit.SetFocus(); }},
        {KeyChord(forms::kKeyEscape), Where::InNameBox, [](frmMain& w) { w.picEdit.SetFocus(); }},
        // The pattern's keys.
        {KeyChord('C', kCtrlMask), Where::OutsideNameBox, [](frmMain&) { CopyCommand(); }},
        {KeyChord('V', kCtrlMask), Where::OutsideNameBox, [](frmMain&) { PasteCommand(); }},
        {KeyChord('Z', kCtrlMask), Where::OutsideNameBox, [](frmMain& w) { w.Undo(); }},
        {KeyChord('Y', kCtrlMask), Where::OutsideNameBox, [](frmMain& w) { w.Redo(); }},
        {KeyChord('Z', kCtrlMask | kShiftMask), Where::OutsideNameBox,
         [](frmMain& w) { w.Redo(); }},
        // The editing keys: tools, mirrors, marks, palette; the colour codes
        // come before them.
        {'P', Where::WithoutCtrlOrAlt, [](frmMain& w) { w.ChooseTool(Tool::Pencil); }},
        {'G', Where::WithoutCtrlOrAlt, [](frmMain& w) { w.ChooseTool(Tool::Fill); }},
        {'I', Where::WithoutCtrlOrAlt, [](frmMain& w) { w.ChooseTool(Tool::Picker); }},
        {'M', Where::WithoutCtrlOrAlt, [](frmMain& w) { w.ToggleMirror(modEdit::kMirrorAcross); }},
        {'N', Where::WithoutCtrlOrAlt, [](frmMain& w) { w.ToggleMirror(modEdit::kMirrorDown); }},
        {'T', Where::WithoutCtrlOrAlt, [](frmMain& w) { w.ToggleCodes(); }},
        {'H', Where::WithoutCtrlOrAlt, [](frmMain& w) { w.ToggleHighlight(); }},
        {forms::kKeyLeft, Where::WithoutCtrlOrAlt, [](frmMain& w) { w.StepPalette(-1); }},
        {forms::kKeyPageUp, Where::WithoutCtrlOrAlt, [](frmMain& w) { w.StepPalette(-1); }},
        {forms::kKeyRight, Where::WithoutCtrlOrAlt, [](frmMain& w) { w.StepPalette(+1); }},
        {forms::kKeyPageDown, Where::WithoutCtrlOrAlt, [](frmMain& w) { w.StepPalette(+1); }},
    };

    // Runs the key's handler, if it has one where it was pressed, and keeps
    // the key from the control.
    const auto run = [&](Where where, int key) {
        for (const Key& row : kKeys)
            if (row.where == where && row.key == key) {
                KeyCode = 0;
                row.handler(*this);
                return true;
            }
        return false;
    };

    const int chord = KeyChord(KeyCode, Shift);
    if (run(Where::Everywhere, chord)) return;
    if (ActiveControl() == &txtName) {
        run(Where::InNameBox, chord);
        return;
    }
    if (run(Where::OutsideNameBox, chord)) return;

    if (Shift & (kCtrlMask | forms::kAltMask)) return;
    if (const int colour = palettes::ColourOf(static_cast<char>(KeyCode)); colour != 0) {
        KeyCode = 0;
        ChooseColour(static_cast<int16_t>(colour));
        return;
    }
    run(Where::WithoutCtrlOrAlt, KeyCode);
}

void frmMain::SystemClose() {
    // The system's close key does what the close button does.
    imgClose_Click();
}
