// The error boundary of the GUI.
#include "app/vdxguiguard.h"

#include <QMessageBox>
#include <exception>

#include "foundation/exception.h"
#include "foundation/fileerror.h"

// Rethrowing the exception being handled lets the catch clauses below classify it; they are tried
// in order, so a FileError is matched before the Exception clause.
QString VDXGuiGuard::describeCurrentException() {
  try {
    // With no exception being handled, a bare throw calls std::terminate, hence "call only inside
    // a handler".
    throw;
  } catch (const FileError& e) {
    return QString::fromStdString(e.getWhat() + ": " + e.getFile());
  } catch (const Exception& e) {
    return QString::fromStdString(e.getWhat());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    // Anything not derived from std::exception or the library's Exception types ends here.
    return QStringLiteral("No details available");
  }
}

void VDXGuiGuard::showError(QWidget* parent, const QString& text) {
  // Modal: returns only once OK is pressed or the box is closed.
  QMessageBox::warning(parent, QStringLiteral("Error"), text, QMessageBox::Ok);
}
