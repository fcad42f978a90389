// Presses and releases stamped with the window system's time as a test
// gives it, sent straight to a widget: Qt's test clicks carry stamps of their
// own (they add a double-click interval after each release).
#ifndef QUILTMARK_TESTS_SUPPORT_STAMPED_MOUSE_H
#define QUILTMARK_TESTS_SUPPORT_STAMPED_MOUSE_H

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace support {

inline void SendMouse(QWidget& widget, QEvent::Type type, unsigned long time, QPoint at = {5, 5}) {
    const bool down = type == QEvent::MouseButtonPress;
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(&widget, &event);
}

// A left click whose button goes down at `pressTime`.
inline void ClickAt(QWidget& widget, unsigned long pressTime, QPoint at = {5, 5}) {
    SendMouse(widget, QEvent::MouseButtonPress, pressTime, at);
    SendMouse(widget, QEvent::MouseButtonRelease, pressTime + 60, at);
}

} // namespace support

#endif
