// The GUI thread test for code that must only run on the thread of the
// application object (debug assertions).
#pragma once

// True on the thread of the QCoreApplication, and when there is none.
bool isGuiThread();
