// Ends a picture import the designer began, for the benchmarks that start
// one in each iteration: both choosers unloaded and gone, the main window
// enabled again.
#ifndef QUILTMARK_BENCH_END_IMPORT_H
#define QUILTMARK_BENCH_END_IMPORT_H

#include <QCoreApplication>
#include <QEvent>

#include <typeinfo>

#include "designer/import/frmHearthify.h"
#include "designer/import/frmRender.h"
#include "designer/main/frmMain.h"
#include "platform/forms/runtime.h"

inline void EndImport() {
    for (forms::Form* chooser :
         {forms::FindLoadedForm(typeid(frmRender)), forms::FindLoadedForm(typeid(frmHearthify))})
        if (chooser) chooser->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainForm().SetEnabled(true);
}

#endif
