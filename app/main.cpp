// The program: starts the application, runs its event loop and keeps the
// settings and preferences from one run to the next.
#include <QApplication>
#include <QMainWindow>
#include <iostream>
#include <locale>

#include "app/vdxconfig.h"
#include "app/vdxexception.h"
#include "app/vdxpreferences.h"
#include "app/vdxsettings.h"

namespace {

// The report of an error that escaped the window and the event loop.
void report(const std::string& details) {
  std::cout << "*** Exception ***" << std::endl << details << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName(appOrganizationName);
  QCoreApplication::setApplicationName(appName);
  VDXSettings::settings.load();
  VDXPreferences::load();
  QObject::connect(&application, &QApplication::lastWindowClosed, &application,
                   &QCoreApplication::quit);
  // Qt has set the user's locale for C; numbers in files keep the point.
  std::locale::global(std::locale::classic());

  int status = 0;
  try {
    // The root window takes this place with the root window step; until
    // then the program opens an empty main window.
    QMainWindow window;
    window.setWindowTitle(appName);
    window.show();
    status = application.exec();
  } catch (const VDXException& e) {
    std::cout << "*** Exception ***" << std::endl << static_cast<const Exception&>(e);
    status = 1;
  } catch (const Exception& e) {
    std::cout << "*** Exception ***" << std::endl << e;
    status = 1;
  } catch (const std::exception& e) {
    report(e.what());
    status = 1;
  } catch (...) {
    report("No details available");
    status = 1;
  }
  VDXSettings::settings.save();
  VDXPreferences::save();
  return status;
}
