// For the start-up benchmark's probes: at the first paint of a top-level
// window, writes "painted\n" to standard output and ends the process, so the
// launcher can time the way from process start to the first paint.
#ifndef QUILTMARK_BENCH_STARTUP_FIRST_PAINT_H
#define QUILTMARK_BENCH_STARTUP_FIRST_PAINT_H

// Installs the watcher on the application; call it once the application exists.
void ReportFirstPaint();

#endif
