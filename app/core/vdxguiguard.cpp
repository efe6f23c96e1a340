// The error boundary of the GUI.
#include "app/core/vdxguiguard.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>
#include <exception>
#include <string_view>

#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "foundation/exception.h"
#include "foundation/fileerror.h"

// Set when a deferred box is queued and cleared only after that box is closed, so errors that
// arrive while one is pending or on screen are dropped.
bool VDXGuiGuard::reportPending_ = false;

QString VDXGuiGuard::describeCurrentException() {
  try {
    // Rethrows the exception being handled so that the clauses below, tried in order, choose the
    // text by its type.
    throw;
  } catch (const FileError& e) {
    return VDXShownText::text(e.getWhat()) + QStringLiteral(": ") + VDXShownText::text(e.getFile());
  } catch (const Exception& e) {
    return VDXShownText::text(e.getWhat());
  } catch (const std::exception& e) {
    return VDXShownText::text(std::string_view(e.what()));
  } catch (...) {
    return QStringLiteral("No details available");
  }
}

void VDXGuiGuard::showError(QWidget* parent, const QString& text) {
  // The text may hold file and object names: shown as they are, never as
  // markup, and cut where too long to lay out.
  VDXPrompter::current().message(QMessageBox::Warning, parent, QStringLiteral("Error"),
                                 VDXShownText::text(text), QMessageBox::Ok, QMessageBox::NoButton,
                                 Qt::PlainText);
}

void VDXGuiGuard::showErrorLater(const QString& text) {
  // Without an application object there is no event loop to queue the box on, so the error is
  // dropped.
  if (reportPending_ || QCoreApplication::instance() == nullptr) return;
  reportPending_ = true;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [text] {
        showError(nullptr, text);
        // Cleared only after showError returns (after OK), so errors raised in the box's own
        // nested loop are dropped too.
        reportPending_ = false;
      },
      Qt::QueuedConnection);
}

QWidget* VDXGuiGuard::boxParent(QObject* receiver) {
  auto* const widget = qobject_cast<QWidget*>(receiver);
  // A receiver that is not a widget gives no parent, so the box then has none.
  return widget != nullptr ? widget->window() : nullptr;
}
