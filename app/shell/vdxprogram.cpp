// The program's start, run and end.
#include "app/shell/vdxprogram.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <iostream>
#include <locale>

#include "app/core/vdxconfig.h"
#include "app/core/vdxexception.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxmetatypes.h"
#include "app/core/vdxpreferences.h"
#include "app/core/vdxsettings.h"
#include "app/shell/vdxinterimwindow.h"
#include "foundation/exception.h"

namespace {

// The report of an error that escaped the window and the event loop.
void report(const std::string& details) {
  std::cout << "*** Exception ***" << std::endl << details << std::endl;
}

}  // namespace

VDXProgram::VDXProgram(QApplication& application)
    : application_(application), sectionImageServer_(std::make_unique<VDXImageServer>()) {
  QCoreApplication::setOrganizationName(appOrganizationName);
  QCoreApplication::setApplicationName(appName);
  VDXSettings::settings.load();
  VDXPreferences::load();
  QObject::connect(&application_, &QApplication::lastWindowClosed, &application_,
                   &QCoreApplication::quit);
  std::locale::global(std::locale::classic());
  registerVeldraMetaTypes();
}

VDXProgram::~VDXProgram() {
  window_.reset();
  sectionImageServer_.reset();
  VDXSettings::settings.save();
  VDXPreferences::save();
}

QWidget& VDXProgram::openWindow(const QStringList& stackFiles) {
  // The root window takes this place; until then an interim window shows
  // the sections of the last stack opened.
  auto window = std::make_unique<VDXInterimWindow>(*sectionImageServer_);
  VDXInterimWindow& shown = *window;
  window_ = std::move(window);
  shown.show();
  for (const QString& file : stackFiles) shown.openStack(file);
  return shown;
}

void VDXProgram::useProgramSurfaceFormat() {
  QSurfaceFormat format;
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  format.setSamples(4);
  QSurfaceFormat::setDefaultFormat(format);
}

int VDXProgram::run(const QStringList& stackFiles) {
  try {
    openWindow(stackFiles);
    return application_.exec();
  } catch (const VDXException& e) {
    std::cout << "*** Exception ***" << std::endl << static_cast<const Exception&>(e);
  } catch (const Exception& e) {
    std::cout << "*** Exception ***" << std::endl << e;
  } catch (const std::exception& e) {
    report(e.what());
  } catch (...) {
    report("No details available");
  }
  return 1;
}
