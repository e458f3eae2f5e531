// SPDX-License-Identifier: MIT
#pragma once

#include "x11handles.h"

#include <QObject>
#include <QPoint>

class QSocketNotifier;

namespace platform {

// Tells where the pointer goes, anywhere on the X screen, without taking it from anyone: the
// XInput 2 raw motion events, which the server sends to every client that selects them on the
// root window, whoever holds the pointer and whatever window it is over. They carry only the
// device's motion, so each batch of them is followed by one question for the pointer's place.
// On a connection of its own, so that no other reader takes its events; nothing is polled.
class X11PointerWatch : public QObject
{
    Q_OBJECT

public:
    // Null when the display cannot be reached or its server lacks XInput 2.
    static X11PointerWatch *create(const char *displayName, unsigned int root, QObject *parent);
    ~X11PointerWatch() override;

signals:
    // The pointer's place on the screen (device pixels) after it moved.
    void moved(QPoint position);

private:
    X11PointerWatch(x11::OwnXcbConnection connection, unsigned int root, quint8 opcode, QObject *parent);
    void readEvents();
    // Takes the events that wait (from the socket, or only those already read into the queue);
    // true when raw motion was among them.
    bool takeMotion(bool fromSocket);

    x11::OwnXcbConnection m_connection;
    unsigned int m_root = 0;
    quint8 m_opcode = 0;   // the XInput extension's major opcode, which its events carry
    QPoint m_last{-1, -1};
    bool m_pending = false;   // motion taken from the queue, not yet followed by a question
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
