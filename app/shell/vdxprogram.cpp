// The program's start, run and end.
#include "app/shell/vdxprogram.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QSurfaceFormat>
#include <iostream>
#include <locale>

#include "app/core/vdxconfig.h"
#include "app/core/vdxexception.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxmetatypes.h"
#include "app/core/vdxpreferences.h"
#include "app/core/vdxsettings.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxrootsliceeditwidgetmediator.h"
#include "app/shell/vdxrootwindow.h"
#include "foundation/exception.h"

namespace {

// The report of an error that escaped the windows and the event loop.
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
  VDXRootSliceEditWidgetMediator::__imageServer = sectionImageServer_.get();
  VDXRootWindow::__uponQuitting = false;
}

VDXProgram::~VDXProgram() {
  // Views first: they let go of the stacks' sections and of the servers'
  // images; then the stacks with their panorama servers.
  QList<QPointer<VDXRootWindow>> windows;
  for (VDXRootWindow* const window : VDXRootWindow::windows()) windows.append(window);
  for (const QPointer<VDXRootWindow>& window : windows) delete window.data();
  VDXStackServer& stacks = VDXStackServer::stackServer;
  while (stacks.getNumStacks() > 0) stacks.removeStack(*stacks.getStack(stacks.getNumStacks() - 1));
  // The windows that closed with their stacks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  VDXRootSliceEditWidgetMediator::__imageServer = nullptr;
  sectionImageServer_.reset();
  VDXSettings::settings.save();
  VDXPreferences::save();
}

VDXRootWindow& VDXProgram::openWindow(const QStringList& stackFiles) {
  // Top-level, deleted on close, at the end of the event loop or by the
  // destructor.
  auto* const window = new VDXRootWindow;
  for (const QString& file : stackFiles) window->startupOpenStack(file);
  return *window;
}

void VDXProgram::useProgramSurfaceFormat() {
  QSurfaceFormat format;
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  format.setSamples(4);
  QSurfaceFormat::setDefaultFormat(format);
}

int VDXProgram::run(const QStringList& stackFiles) {
  return reportingErrors([&] {
    openWindow(stackFiles);
    return application_.exec();
  });
}

int VDXProgram::reportingErrors(const std::function<int()>& steps) {
  try {
    return steps();
  } catch (const VDXException& e) {
    std::cout << "*** Exception ***" << std::endl << static_cast<const Exception&>(e);
  } catch (const Exception& e) {
    std::cout << "*** Exception ***" << std::endl << e;
  } catch (const std::exception& e) {
    report(e.what());
  } catch (...) {
    report("No details available");
  }
  std::cout.flush();
  return 1;
}
