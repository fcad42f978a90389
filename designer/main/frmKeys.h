// frmKeys: the list of the designer's keys and mouse actions, which the
// borderless main window has no menu to show. F1 in the main window
// shows it and closes it again; Escape or F1 in it closes it too. It is a
// window of its own: the main window stays enabled while it is open.
//
// The list is one table of lines in frmKeys.cpp, each under its group's
// heading (File, Editing, Palette, Choosers): a new key is a new line there.
#ifndef QUILTMARK_DESIGNER_MAIN_FRMKEYS_H
#define QUILTMARK_DESIGNER_MAIN_FRMKEYS_H

#include <cstdint>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class frmKeys : public forms::Form {
  public:
    frmKeys();

    // lblGroup(g) is the heading of group g; lblKeys(i) and lblAction(i),
    // on one line, say what to press or click and what it does.
    forms::ControlArray<forms::Label> lblGroup;
    forms::ControlArray<forms::Label> lblKeys;
    forms::ControlArray<forms::Label> lblAction;
    forms::Label lblNote; // which keys the name box keeps for itself

    // F1: shows the window, or closes it when it is loaded.
    static void Toggle();

  protected:
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift) override;
    void Form_Unload() override;
};

#endif
