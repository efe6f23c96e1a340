// The GUI thread test for code that must only run on the thread of the
// application object (debug assertions), and the way back to that thread
// for a worker object.
#pragma once

class QObject;

// True on the thread of the QCoreApplication, and when there is none.
bool isGuiThread();
// Called on a worker thread: an object that lives there moves back to the
// GUI thread, so that it may be destroyed there; an object of any other
// thread stays where it is.
void returnToGuiThread(QObject& object);
